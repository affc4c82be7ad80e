#!/usr/bin/python3
"""Measures Korvane's console conversion against the tools a user would pick instead.

Called by bench/run after the build and the tables are ready. Every run is pinned to one
core set (all cores unless --cpu says otherwise), repeated, and its median wall time and median peak memory (GNU time's maximum
resident set size) are kept. Prints the tables and writes them into bench/RESULTS.md
between the markers, keeping whatever else that file says."""

import argparse
import datetime
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
TOOLS = os.path.join(ROOT, "build", "bench-tools")
BEGIN = "<!-- measured:begin -->"
END = "<!-- measured:end -->"

TABLES = {  # kind: (label, table extension, companion extension)
    "d3": ("dBase III + .dbt", ".dbf", ".dbt"),
    "vfp": ("Visual FoxPro + .fpt", ".dbf", ".fpt"),
    "px": ("Paradox 7 + .mb", ".db", ".mb"),
    "dw": ("dBase III, 100 fields + .dbt", ".dbf", ".dbt"),
    "pw": ("Paradox 7, 100 fields + .mb", ".db", ".mb"),
}
PARADOX_KINDS = ("px", "pw")
KORVANE_FORMATS = {"text": ".txt", "html": ".html", "excel": ".xls", "xml": ".xml",
                   "csv": ".csv", "xlsx": ".xlsx", "sqlite": ".sqlite"}
# The most each format's time may be, in multiples of the text export's on the 1M tables.
FORMAT_TIME_LIMITS = {"html": 1.5, "excel": 1.5, "xml": 1.5, "csv": 1.5, "xlsx": 1.5, "sqlite": 1.5}
# Text export against the fastest peer on the 1M tables: at least as fast, aiming at AIM_RATIO.
AIM_RATIO = 1.5
# Paradox: the pxlib dumper is slow, so the bar is both a multiple of it and a record rate.
PARADOX_PEER_RATIO = 50
PARADOX_RECORDS_PER_S = 2_000_000
# dBase csv against pgdbf (the like-for-like output): this many times faster by wall time,
# with no more CPU time than pgdbf.
CSV_PGDBF_RATIO = 1.5
# A conversion's memory must not grow with the table: the 10M table may peak at most this many
# MB above the 1M table of the same kind and format.
MEMORY_GROWTH_MB = 8
SIZE_LABELS = {"10k": "10,000", "1m": "1,000,000", "10m": "10,000,000"}


class Tool:
    """One way of turning a table into a file: a command line and what it delivers."""

    def __init__(self, name, fmt, kinds, command, complete, note=""):
        self.name, self.fmt, self.kinds = name, fmt, kinds
        self.command = command  # (table, companion, outdir) -> (argv, stdout file or None)
        self.complete = complete  # reads every field, memos included, decoded
        self.note = note

    @property
    def is_korvane(self):
        return self.name == "korvane"


def tools(korvane):
    def kv(fmt):
        return lambda t, c, o: ([korvane, "-c", "-e", "-q", "-i", t, "-o", o, "-f", fmt], None)

    out = [Tool("korvane", fmt, tuple(TABLES), kv(fmt), True) for fmt in KORVANE_FORMATS]
    out += [
        Tool("pgdbf", "sql", ("d3", "vfp", "dw"),
             lambda t, c, o: (["pgdbf", "-m", c, t], os.path.join(o, "out.sql")), True),
        Tool("ogr2ogr", "csv", ("d3", "vfp", "dw"),
             lambda t, c, o: (["ogr2ogr", "-f", "CSV", os.path.join(o, "out.csv"), t], None), False,
             "no memos; FoxPro I/Y/T/B fields come out as raw bytes"),
        Tool("dbfread", "csv", ("d3", "vfp", "dw"),
             lambda t, c, o: ([sys.executable, os.path.join(BENCH, "peers", "dbf2csv.py"), t,
                               os.path.join(o, "out.csv")], None), True),
        Tool("pxlib", "csv", PARADOX_KINDS,
             lambda t, c, o: ([os.path.join(TOOLS, "px2csv"), t], os.path.join(o, "out.csv")), False,
             "no blob file: Debian's pxlib 0.6.8 aborts opening any .mb, so memos stay empty"),
    ]
    return out


class Result:
    def __init__(self, tool, kind, size, records, input_bytes):
        self.tool, self.kind, self.size = tool, kind, size
        self.records, self.input_bytes = records, input_bytes
        self.walls, self.rss_kb, self.cpus, self.output_bytes = [], [], [], 0
        self.status = "ok"

    @property
    def wall(self):
        return statistics.median(self.walls) if self.walls else None

    @property
    def cpu(self):  # user + system seconds: steadier than wall time on a loaded machine
        return statistics.median(self.cpus) if self.cpus else None

    @property
    def peak_mb(self):
        return statistics.median(self.rss_kb) / 1024 if self.rss_kb else None

    @property
    def ok(self):
        return self.status == "ok" and self.walls

    def rate(self):
        return self.records / self.wall if self.ok and self.wall > 0 else None

    def mb_per_s(self):
        return self.input_bytes / 1e6 / self.wall if self.ok and self.wall > 0 else None


def run_once(argv, stdout_path, cpu, timeout, env):
    with tempfile.NamedTemporaryFile("r", suffix=".time") as tf:
        cmd = ["taskset", "-c", cpu, "/usr/bin/time", "-f", "%e %M %U %S", "-o", tf.name,
               "timeout", str(timeout)] + argv
        out = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
        start = time.perf_counter()
        try:
            proc = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=subprocess.PIPE, env=env)
        finally:
            if stdout_path:
                out.close()
        wall = time.perf_counter() - start
        text = tf.read().strip().splitlines()
    fields = text[-1].split() if text else []
    rss = int(fields[1]) if len(fields) > 1 else 0
    cpu_s = float(fields[2]) + float(fields[3]) if len(fields) > 3 else 0.0
    return proc.returncode, wall, rss, cpu_s, proc.stderr.decode(errors="replace")


def folder_bytes(folder):
    return sum(os.path.getsize(os.path.join(folder, f)) for f in os.listdir(folder))


def check_korvane_output(outdir, stem, fmt, records):
    path = os.path.join(outdir, stem + KORVANE_FORMATS[fmt])
    if not os.path.isfile(path) or os.path.getsize(path) == 0:
        return "no output file"
    if fmt == "text":
        with open(path, "rb") as f:
            lines = sum(chunk.count(b"\n") for chunk in iter(lambda: f.read(1 << 20), b""))
        if lines < records:
            return f"only {lines} lines"
    if fmt == "csv":
        with open(path, "rb") as f:
            lines = sum(chunk.count(b"\r\n") for chunk in iter(lambda: f.read(1 << 20), b""))
        if lines < records + 1:
            return f"only {lines} lines"
    if fmt == "sqlite":
        import sqlite3
        stored = sqlite3.connect(path).execute(
            "SELECT count(*) FROM \"%s\"" % stem.replace('"', '""')).fetchone()[0]
        if stored != records:
            return f"only {stored} rows"
    return "ok"


def measure(tool, kind, size, args, env, log):
    label, ext, comp_ext = TABLES[kind]
    stem = f"{kind}_{size}"
    table = os.path.join(args.tables, stem + ext)
    companion = os.path.join(args.tables, stem + comp_ext)
    records = int(open(os.path.join(args.tables, stem + ".manifest")).read()
                  .split("records=")[1].split()[0])
    res = Result(tool, kind, size, records, os.path.getsize(table) + os.path.getsize(companion))
    repeats = args.repeats
    for i in range(repeats):
        outdir = tempfile.mkdtemp(prefix="out-", dir=args.scratch)
        try:
            argv, stdout_path = tool.command(table, companion, outdir)
            rc, wall, rss, cpu_s, err = run_once(argv, stdout_path, args.cpu, args.timeout, env)
            if rc == 124:
                res.status = f"timeout after {args.timeout} s"
            elif rc != 0:
                res.status = f"exit code {rc}: {err.strip().splitlines()[-1][:80] if err.strip() else ''}"
            elif tool.is_korvane:
                res.status = check_korvane_output(outdir, stem, tool.fmt, records)
            if res.status != "ok":
                log(f"    {tool.name} {tool.fmt} {stem}: {res.status}")
                break
            res.walls.append(wall)
            res.rss_kb.append(rss)
            res.cpus.append(cpu_s)
            res.output_bytes = folder_bytes(outdir)
        finally:
            shutil.rmtree(outdir, ignore_errors=True)
        if i == 0 and wall > args.long_run:
            break  # one long run says enough and keeps the whole benchmark bounded
    if res.ok:
        log(f"  {tool.name:8} {tool.fmt:6} {stem:8} {res.wall:8.3f} s  {res.peak_mb:8.1f} MB"
            f"  ({len(res.walls)} runs)")
    return res


# ---------------------------------------------------------------- report

def fmt_num(v, digits=0):
    if v is None:
        return "—"
    return f"{v:,.{digits}f}"


def fastest(results, kind, size, complete_only):
    peers = [r for r in results if r.kind == kind and r.size == size and not r.tool.is_korvane
             and r.ok and (r.tool.complete or not complete_only)]
    return min(peers, key=lambda r: r.wall) if peers else None


def korvane_text(results, kind, size):
    return next((r for r in results if r.kind == kind and r.size == size and r.tool.is_korvane
                 and r.tool.fmt == "text"), None)


def ratio(a, b):
    return b.wall / a.wall if a and b and a.ok and b.ok and a.wall > 0 else None


def main_table(results, size):
    rows = ["| Tool | Table | Format | Records/s | MB/s of input | Peak memory (MB) | Memory / input | "
            "Korvane vs fastest peer | vs fastest complete peer | same by CPU time | Wall (s) | CPU (s) | Output (MB) | "
            "Runs | Status |",
            "|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|"]
    for kind in TABLES:
        peer = fastest(results, kind, size, False)
        full = fastest(results, kind, size, True)
        for r in (x for x in results if x.kind == kind and x.size == size):
            vs_peer = vs_full = vs_cpu = "—"
            if r.tool.is_korvane:
                vs_peer = fmt_num(ratio(r, peer), 2) + "x" if ratio(r, peer) else "—"
                vs_full = fmt_num(ratio(r, full), 2) + "x" if ratio(r, full) else "—"
                if peer and peer.ok and r.ok and r.cpu:
                    vs_cpu = f"{peer.cpu / r.cpu:.2f}x"
            mem_ratio = r.peak_mb * 1024 * 1024 / r.input_bytes if r.ok else None
            name = r.tool.name + ("" if r.tool.complete else " *")
            rows.append(f"| {name} | {kind}_{size} | {r.tool.fmt} | {fmt_num(r.rate())} | "
                        f"{fmt_num(r.mb_per_s(), 1)} | {fmt_num(r.peak_mb, 1)} | "
                        f"{fmt_num(mem_ratio, 2)} | {vs_peer} | {vs_full} | {vs_cpu} | {fmt_num(r.wall, 3)} | {fmt_num(r.cpu, 2)} | "
                        f"{fmt_num(r.output_bytes / 1e6 if r.ok else None, 1)} | {len(r.walls)} | {r.status} |")
    return rows


def flat_table(results, sizes):
    """Records/s at every size measured, and the marginal rate between neighbouring sizes
    (which leaves out the fixed start-up cost)."""
    head = "| Tool | Format | Table |"
    rule = "|---|---|---|"
    for size in sizes:
        head += f" Records/s at {size} | Peak MB at {size} |"
        rule += "---:|---:|"
    for a, b in zip(sizes, sizes[1:]):
        head += f" Marginal records/s ({a}→{b}) |"
        rule += "---:|"
    rows = [head, rule]
    for kind in TABLES:
        for first in (r for r in results if r.kind == kind and r.size == sizes[0]):
            runs = [next((r for r in results if r.kind == kind and r.size == size and r.tool is first.tool), None)
                    for size in sizes]
            line = f"| {first.tool.name} | {first.tool.fmt} | {kind} |"
            for r in runs:
                line += f" {fmt_num(r.rate() if r else None)} | {fmt_num(r.peak_mb if r and r.ok else None, 1)} |"
            for small, big in zip(runs, runs[1:]):
                marginal = None
                if small and big and small.ok and big.ok and big.wall > small.wall:
                    marginal = (big.records - small.records) / (big.wall - small.wall)
                line += f" {fmt_num(marginal)} |"
            rows.append(line)
    return rows


def korvane_run(results, kind, size, fmt):
    return next((x for x in results if x.kind == kind and x.size == size and x.tool.is_korvane
                 and x.tool.fmt == fmt), None)


def verdict(ok):
    return "holds" if ok else "MISSED"


def speed_targets(results, kind):
    lines = []
    text = korvane_text(results, kind, "1m")
    peer = fastest(results, kind, "1m", False)
    if not (text and text.ok and peer):
        return [f"- {kind}_1m text export: not measured ({text.status if text else 'no run'})"]
    r = ratio(text, peer)
    by_cpu = f"; by CPU time {peer.cpu / text.cpu:.2f}x" if text.cpu and peer.cpu else ""
    if kind in PARADOX_KINDS:
        rate = text.rate()
        lines.append(f"- {kind}_1m text export vs {peer.tool.name}: {r:.2f}x — "
                     f"{verdict(r >= PARADOX_PEER_RATIO)} (target ≥ {PARADOX_PEER_RATIO}x{by_cpu})")
        lines.append(f"- {kind}_1m text export: {rate:,.0f} records/s — "
                     f"{verdict(rate >= PARADOX_RECORDS_PER_S)} (target ≥ {PARADOX_RECORDS_PER_S:,})")
    else:
        aim = " (aim reached)" if r >= AIM_RATIO else ""
        lines.append(f"- {kind}_1m text export vs fastest peer ({peer.tool.name}): {r:.2f}x — "
                     f"{verdict(r >= 1)}{aim} (target ≥ 1x, aim {AIM_RATIO}x{by_cpu})")
        csv = korvane_run(results, kind, "1m", "csv")
        pgdbf = next((x for x in results if x.kind == kind and x.size == "1m" and x.tool.name == "pgdbf"
                      and x.ok), None)
        if csv and csv.ok and pgdbf and csv.cpu:
            w = ratio(csv, pgdbf)
            lines.append(f"- {kind}_1m csv export vs pgdbf: {w:.2f}x by wall time, CPU {csv.cpu:.2f} vs "
                         f"{pgdbf.cpu:.2f} s — {verdict(w >= CSV_PGDBF_RATIO and csv.cpu <= pgdbf.cpu)} "
                         f"(target ≥ {CSV_PGDBF_RATIO}x and no more CPU time)")
    return lines


def format_targets(results, kind):
    lines = []
    text = korvane_text(results, kind, "1m")
    for fmt, limit in FORMAT_TIME_LIMITS.items():
        r = korvane_run(results, kind, "1m", fmt)
        if r and r.ok and text and text.ok:
            f = r.wall / text.wall
            lines.append(f"- {kind}_1m {fmt}: {f:.2f}x the text export's time — "
                         f"{verdict(f <= limit)} (target ≤ {limit}x)")
        elif r:
            lines.append(f"- {kind}_1m {fmt}: not measured ({r.status})")
    return lines


def memory_targets(results, kind):
    lines = []
    for fmt in KORVANE_FORMATS:
        small, big = korvane_run(results, kind, "1m", fmt), korvane_run(results, kind, "10m", fmt)
        if small and big and small.ok and big.ok:
            grow = big.peak_mb - small.peak_mb
            lines.append(f"- {kind} {fmt} peak memory 10M vs 1M: {big.peak_mb:.0f} vs {small.peak_mb:.0f} MB "
                         f"({grow:+.0f} MB) — {verdict(grow <= MEMORY_GROWTH_MB)} "
                         f"(target ≤ +{MEMORY_GROWTH_MB} MB)")
    return lines


def targets(results):
    lines = []
    for kind in (k for k in TABLES if any(r.kind == k for r in results)):
        lines += speed_targets(results, kind)
        lines += format_targets(results, kind)
        lines += memory_targets(results, kind)
    return lines


def machine():
    model = "unknown CPU"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip()
    return model, os.cpu_count(), commit


def report(results, args, startup, load_before, load_after, seconds):
    model, cpus, commit = machine()
    out = [BEGIN, "",
           f"Measured {datetime.datetime.now():%Y-%m-%d %H:%M} at commit `{commit}` on {cpus} cores "
           f"({model}); every run on cores {args.cpu}, median of up to {args.repeats} runs "
           f"(a run longer than {args.long_run:.0f} s is not repeated). Load average before/after: "
           f"{load_before} / {load_after}; the whole measurement took {seconds / 60:.1f} min. "
           f"Korvane start-up alone (`korvane -c -e -q -v`): {startup * 1000:.0f} ms.", "",
           "Records/s and MB/s count the table plus its memo or blob file; peak memory is the "
           "maximum resident set size; CPU is user + system seconds, steadier than wall time when "
           "the machine is busy; a ratio above 1 means Korvane is faster. `*` marks a peer "
           "that skips part of the work (see notes), so the 'complete peer' column compares "
           "like with like.", "",
           ]
    sizes = [s for s in ("10m", "1m", "10k") if s in args.sizes.split(",")]
    for size in sizes:
        out += [f"### {SIZE_LABELS[size]} records", ""]
        out += main_table(results, size)
        out += [""]
    ordered = sizes[::-1]
    if len(ordered) > 1:
        out += [f"### Cost per record from {SIZE_LABELS[ordered[0]]} to {SIZE_LABELS[ordered[-1]]} records", "",
                "Marginal records/s leaves out the fixed start-up cost: the records added between two "
                "sizes divided by the difference of their wall times. A flat cost per record keeps it "
                "close to the larger table's rate; flat peak memory means a conversion does not hold "
                "the table.", ""]
        out += flat_table(results, ordered)
        out += [""]
    out += ["### Targets", ""]
    out += targets(results)
    out += ["", "### Peer notes", ""]
    for t in {r.tool.name: r.tool for r in results if r.tool.note}.values():
        out.append(f"- {t.name}: {t.note}")
    out += ["", END]
    return out


def write_results(lines, path):
    text = open(path).read() if os.path.exists(path) else ""
    block = "\n".join(lines)
    if BEGIN in text and END in text:
        text = text.split(BEGIN)[0] + block + text.split(END, 1)[1]
    else:
        text = (text or "# Benchmark results\n\n") + "\n" + block + "\n"
    with open(path, "w") as f:
        f.write(text)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--korvane", required=True)
    p.add_argument("--tables", default=os.path.join(BENCH, "tables"))
    p.add_argument("--scratch", default=os.path.join(ROOT, "build", "bench-scratch"))
    p.add_argument("--repeats", type=int, default=3)
    p.add_argument("--timeout", type=int, default=600)
    p.add_argument("--long-run", type=float, default=90.0)
    p.add_argument("--cpu", default=f"0-{os.cpu_count() - 1}",
                   help="cores every run may use, as taskset takes them (default: all)")
    p.add_argument("--kinds", default=",".join(TABLES))
    p.add_argument("--sizes", default="10k,1m,10m")
    p.add_argument("--only", default="", help="comma list of tool names to run")
    p.add_argument("--results", default=os.path.join(BENCH, "RESULTS.md"))
    p.add_argument("--json", default="", help="also write the medians here, for bench/compare")
    args = p.parse_args()

    os.makedirs(args.scratch, exist_ok=True)
    home = tempfile.mkdtemp(prefix="home-", dir=args.scratch)
    env = dict(os.environ, KORVANE_HOME=home, LC_ALL="C", NO_COLOR="1")
    log = lambda s: print(s, flush=True)
    load_before = open("/proc/loadavg").read().split()[0]
    started = time.perf_counter()
    _, startup, _, _, _ = run_once([args.korvane, "-c", "-e", "-q", "-v"], None, args.cpu, 60, env)

    kinds, sizes = args.kinds.split(","), args.sizes.split(",")
    only = set(filter(None, args.only.split(",")))
    results = []
    every_tool = tools(args.korvane)
    for size in sizes:
        for kind in kinds:
            if not os.path.exists(os.path.join(args.tables, f"{kind}_{size}.manifest")):
                continue  # the wide tables have no 10,000,000-record size
            log(f"{kind}_{size}:")
            for tool in every_tool:
                if kind in tool.kinds and (not only or tool.name in only):
                    results.append(measure(tool, kind, size, args, env, log))
    seconds = time.perf_counter() - started
    load_after = open("/proc/loadavg").read().split()[0]
    lines = report(results, args, startup, load_before, load_after, seconds)
    print("\n".join(lines[1:-1]))
    if args.results != "-":
        write_results(lines, args.results)
    if args.json:
        with open(args.json, "w") as f:
            json.dump([{"tool": r.tool.name, "format": r.tool.fmt, "table": f"{r.kind}_{r.size}",
                        "wall": r.wall, "cpu": r.cpu, "peak_mb": r.peak_mb, "status": r.status} for r in results], f)
    shutil.rmtree(home, ignore_errors=True)
    if args.results != "-":
        print(f"\nWritten to {args.results}")


if __name__ == "__main__":
    main()
