/* px2csv [-b] TABLE.db — writes a Paradox table as CSV to standard output.
 *
 * A baseline for the benchmark, built on pxlib's public API only: what a user would
 * write to get a Paradox table out without Korvane. Values as pxlib hands them over;
 * text is copied without recoding.
 *
 * -b attaches the blob file (TABLE.mb). Debian 12's pxlib 0.6.8 aborts with a stack
 * overflow as soon as it opens any blob file (fixed upstream only in 2025), so by
 * default the blob file is left out: memos stored in it come out empty and pxlib's
 * complaint about each is counted, not printed. */

#include <paradox.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static long complaints = 0;

static void quiet_errors(pxdoc_t *p, int level, const char *msg, void *data) {
  (void)p;
  (void)data;
  if (level == PX_Warning) return;
  if (complaints++ < 3) fprintf(stderr, "px2csv: %s\n", msg);
}

static void put_text(FILE *out, const char *s, int len) {
  int needs_quotes = 0;
  for (int i = 0; i < len; ++i)
    if (s[i] == ',' || s[i] == '"' || s[i] == '\n' || s[i] == '\r') needs_quotes = 1;
  if (!needs_quotes) {
    fwrite(s, 1, (size_t)len, out);
    return;
  }
  putc('"', out);
  for (int i = 0; i < len; ++i) {
    if (s[i] == '"') putc('"', out);
    putc(s[i], out);
  }
  putc('"', out);
}

static void put_formatted(pxdoc_t *doc, FILE *out, char *s) {
  if (!s) return;
  fputs(s, out);
  doc->free(doc, s);
}

static void put_value(pxdoc_t *doc, FILE *out, const pxval_t *v) {
  if (v->isnull) return;
  switch (v->type) {
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
      fprintf(out, "%ld", v->value.lval);
      break;
    case pxfLogical:
      fputs(v->value.lval ? "true" : "false", out);
      break;
    case pxfDate:
      put_formatted(doc, out, PX_date2string(doc, v->value.lval, "Y-m-d"));
      break;
    case pxfTime:
      put_formatted(doc, out, PX_time2string(doc, v->value.lval, "H:i:s"));
      break;
    case pxfTimestamp:
      put_formatted(doc, out, PX_timestamp2string(doc, v->value.dval, "Y-m-d H:i:s"));
      break;
    case pxfCurrency:
      fprintf(out, "%.2f", v->value.dval);
      break;
    case pxfNumber:
      fprintf(out, "%.15g", v->value.dval);
      break;
    default:
      if (v->value.str.val) put_text(out, v->value.str.val, v->value.str.len);
      break;
  }
}

static void free_record(pxdoc_t *doc, pxval_t **values, int n) {
  for (int i = 0; i < n; ++i) {
    pxval_t *v = values[i];
    if (!v) continue;
    int is_text = !(v->type == pxfShort || v->type == pxfLong || v->type == pxfAutoInc ||
                    v->type == pxfLogical || v->type == pxfDate || v->type == pxfTime ||
                    v->type == pxfTimestamp || v->type == pxfCurrency || v->type == pxfNumber);
    if (is_text && !v->isnull && v->value.str.val) doc->free(doc, v->value.str.val);
    FREE_PXVAL(doc, v);
  }
  doc->free(doc, values);
}

int main(int argc, char **argv) {
  int with_blobs = argc > 2 && strcmp(argv[1], "-b") == 0;
  if (with_blobs) ++argv, --argc;
  if (argc != 2) {
    fprintf(stderr, "usage: px2csv [-b] TABLE.db\n");
    return 2;
  }
  PX_boot();
  pxdoc_t *doc = PX_new3(quiet_errors, NULL, NULL, NULL, NULL);
  if (!doc || PX_open_file(doc, argv[1]) < 0) {
    fprintf(stderr, "px2csv: cannot open %s\n", argv[1]);
    return 1;
  }
  if (with_blobs) {
    char blob_path[4096];
    snprintf(blob_path, sizeof blob_path, "%s", argv[1]);
    size_t len = strlen(blob_path);
    if (len > 3) strcpy(blob_path + len - 3, ".mb");
    if (PX_set_blob_file(doc, blob_path) < 0) fprintf(stderr, "px2csv: cannot open %s\n", blob_path);
  }

  static char out_buffer[1 << 20];
  setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  const int fields = PX_get_num_fields(doc);
  const int records = PX_get_num_records(doc);
  for (int i = 0; i < fields; ++i) {
    if (i) putc(',', stdout);
    fputs(PX_get_field(doc, i)->px_fname, stdout);
  }
  putc('\n', stdout);
  int failed = 0;
  for (int r = 0; r < records; ++r) {
    pxval_t **values = PX_retrieve_record(doc, r);
    if (!values) {
      ++failed;
      continue;
    }
    for (int i = 0; i < fields; ++i) {
      if (i) putc(',', stdout);
      put_value(doc, stdout, values[i]);
    }
    putc('\n', stdout);
    free_record(doc, values, fields);
  }
  fflush(stdout);
  PX_close(doc);
  PX_delete(doc);
  PX_shutdown();
  if (complaints > 3) fprintf(stderr, "px2csv: %ld complaints in all\n", complaints);
  if (failed) {
    fprintf(stderr, "px2csv: %d records could not be read\n", failed);
    return 1;
  }
  return 0;
}
