/* Writes a Paradox table with pxlib, an independent Paradox writer: one alpha field of
 * RECORDSIZE bytes, the records read from standard input, protected with PASSWORD unless it
 * is "-". Usage: pxlib_write TABLE PASSWORD RECORDSIZE < records */
#include <paradox.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const int recordSize = atoi(argv[3]);
    if (recordSize <= 0 || recordSize > 255) return 2;
    pxdoc_t* doc = PX_new();
    pxfield_t* field = malloc(sizeof(pxfield_t));
    char* record = malloc((size_t)recordSize);
    if (doc == NULL || field == NULL || record == NULL) return 1;
    field->px_fname = strdup("A");
    field->px_ftype = pxfAlpha;
    field->px_flen = recordSize;
    field->px_fdc = 0;
    if (PX_create_file(doc, field, 1, argv[1], pxfFileTypNonIndexDB) < 0) return 1;
    if (strcmp(argv[2], "-") != 0 && PX_set_parameter(doc, "password", argv[2]) < 0) return 1;
    while (fread(record, 1, (size_t)recordSize, stdin) == (size_t)recordSize)
        if (PX_put_record(doc, record) < 0) return 1;
    PX_close(doc);
    PX_delete(doc);
    return 0;
}
