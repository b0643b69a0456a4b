#!/usr/bin/env python3
"""results.py OUT_DIR JSON_PATH: the one table of bench/run.sh.

OUT_DIR holds, per bench program NAME, NAME.json (Google Benchmark's --benchmark_out, when the
program wrote one), NAME.out (its console output) and NAME.rc (its exit status), plus machine.txt
(the machine line) and load.txt (the load average before and after the runs).

Every figure of FIGURES below is read from its program's JSON by benchmark and counter name (the
median aggregate when the run had repetitions, else the mean of the runs), converted to the unit
the table prints, set against its peer and checked against its aim. A program with JSON output
but no entry below gets one row per benchmark (its time), informational; a program that writes
no JSON (its own main) gets the lines of its "aims" section ("<text>  <value> <unit>  PASS|MISS").
The table goes to stdout and, with every figure and the machine, as JSON to JSON_PATH.

A new bench plugs in by adding rows here: (program, figure, ours, peer, unit, aim) where ours and
peer are (benchmark name, counter or None for the time) and aim is None, ("<", x), ("<=", x),
("==", x) on ours, or ("ratio<=", x) on ours / peer.
"""
import json
import math
import os
import re
import sys

# Units the table prints, in seconds.
UNIT = {"s": 1.0, "ms": 1e-3, "us": 1e-6, "ns": 1e-9}
# Counters Google Benchmark keeps in seconds (kIsRate | kInvert): ns_per_*, per_routine, per_start.
SECONDS_COUNTERS = re.compile(r"^(ns_per_.*|per_routine|per_start)$")


def tween(n, ours="BM_Engine_Update", peer="BM_Tweeny_Update", aim=None, what="tween update"):
    return ("bench_TweenBench", f"{what}, {n // 1000}k", (f"{ours}/{n}", "ns_per_update"),
            (f"{peer}/{n}", "ns_per_update"), "ns", aim)


def events(n):
    rows = [("bench_EventBench", f"event raise, {n} handler{'s' if n > 1 else ''}",
             (f"BM_EngineEvent/{n}", None), (f"BM_StdFunctionLoop/{n}", None), "ns",
             ("ratio<=", 1.1))]
    for peer in ("BM_SigcSignal", "BM_BoostSignals2"):
        rows.append(("bench_EventBench", f"event raise, {n} vs {peer[3:]}",
                     (f"BM_EngineEvent/{n}", None), (f"{peer}/{n}", None), "ns", None))
    return rows


def level(seed, lvl):
    run = f"BM_Level/seed:{seed}/level:{lvl}/manual_time"
    name = f"contest L{lvl} s{seed}"
    return [
        ("bench_LevelBench", f"{name} p99", (run, "contest_p99_us"), None, "us", ("<", 50)),
        ("bench_LevelBench", f"{name} max", (run, "contest_max_us"), None, "us", ("<", 200)),
        ("bench_LevelBench", f"{name} mean", (run, "us_per_contest_frame"), None, "us", ("<", 15)),
        ("bench_LevelBench", f"{name} bot share", (run, "bot_share"), None, "", None),
    ]


SAVE = "BM_SaveDirtyStats/manual_time"
RAW_MATCHED = "BM_RawTransaction/matched:1/manual_time"
REPORT = "BM_ReportOnFrame/iterations:50000/manual_time"
RAW_DEFAULT = "BM_RawTransaction/matched:0/manual_time"

FIGURES = [
    tween(1000, aim=("<", 8)),
    tween(10000),
    tween(100000, aim=("<", 8)),
    tween(1000, ours="BM_Engine_UpdateTransforms", what="transform tween update"),
    tween(100000, ours="BM_Engine_UpdateTransforms", what="transform tween update", aim=("<", 12)),
    ("bench_TweenBench", "UI tween update, 10k", ("BM_Engine_UpdateUi/10000", "ns_per_update"),
     None, "ns", None),
    ("bench_TweenBench", "sequence update, 1k", ("BM_Engine_Sequences", "ns_per_update"),
     ("BM_Tweeny_Sequences", "ns_per_update"), "ns", None),
    ("bench_TweenBench", "tween made, 10k", ("BM_Engine_Create/10000", "ns_per_create"),
     ("BM_Tweeny_Create/10000", "ns_per_create"), "ns", None),
    ("bench_TweenBench", "tween update allocations per frame, 100k",
     ("BM_Engine_Update/100000", "allocs_per_frame"), None, "", ("==", 0)),
    *events(1), *events(4), *events(16),
    ("bench_EventBench", "event raise allocations", ("BM_EngineEvent/16", "allocs_per_raise"), None,
     "", ("==", 0)),
    ("bench_FrameBench", "synthetic frame", ("BM_Frame", None), None, "us", ("<=", 22)),
    ("bench_FrameBench", "synthetic frame allocations", ("BM_Frame", "allocs_per_frame"), None, "",
     None),
    *[row for seed in (1, 2) for lvl in (1, 2, 3) for row in level(seed, lvl)],
    ("bench_StatsBench", "six-stat save p50", (SAVE, "p50_ns"), (RAW_MATCHED, "p50_ns"), "us",
     ("ratio<=", 2)),
    ("bench_StatsBench", "six-stat save p99", (SAVE, "p99_ns"), (RAW_MATCHED, "p99_ns"), "us",
     ("ratio<=", 2)),
    ("bench_StatsBench", "six-stat save p99 vs SQLite defaults", (SAVE, "p99_ns"),
     (RAW_DEFAULT, "p99_ns"), "us", None),
    ("bench_StatsBench", "six-stat save allocations", (SAVE, "allocs_per_save"),
     (RAW_MATCHED, "allocs_per_save"), "", None),
    ("bench_StatsBench", "checkpoints on the frame thread", (SAVE, "caller_checkpoints"), None, "",
     ("==", 0)),
    ("bench_ServiceBench", "frame while the service delays, max",
     ("BM_FramesWhileServiceDelays/iterations:1/manual_time", "max_us"), None, "us", None),
    ("bench_ServiceBench", "frame while the service delays, p99",
     ("BM_FramesWhileServiceDelays/iterations:1/manual_time", "p99_us"), None, "us", ("<", 400)),
    ("bench_RoutineBench", "routine frame, per resumed routine",
     ("BM_RunnerFrame_AllNextFrame", "per_routine"), ("BM_BareCoroutineResume", "per_routine"),
     "ns", None),
    *[("bench_ReportBench", f"one report on the frame {q}", (REPORT, f"{q}_ns"), None, "us",
       ("<", 5)) for q in ("p50", "p99")],
    ("bench_ReportBench", "report store calls on the frame thread",
     (REPORT, "frame_thread_store_calls"), None, "", ("==", 0)),
    *[("bench_ReportBench", f"{what} alone on the frame p50",
       (f"BM_ClientCallOnFrame/client:{i}/iterations:50000/manual_time", "p50_ns"), None, "us",
       None) for i, what in enumerate(("design event", "custom event"))],
    *[("bench_ReportBench", f"delivery to the stand-in, {name}",
       (f"BM_DeliverToStandIn/channel:{i}/iterations:1/manual_time", "events_per_s"), None,
       "events/s", None)
      for i, name in enumerate(("gameanalytics", "engineanalytics", "facebook", "appsflyer"))],
]
# The counters above are stored raw in these units (the rest are seconds, times or counts).
RAW_UNIT = {"us": re.compile(r"_us$"), "ns": re.compile(r"_ns$"), "ms": re.compile(r"_ms$")}


def load_runs(path):
    """benchmark name -> {"time": seconds, counter: value}, medians over repetitions."""
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return None
    runs, medians = {}, {}
    for b in data.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        scale = UNIT.get(b.get("time_unit", "ns"), 1e-9)
        values = {"time": b.get("real_time", math.nan) * scale}
        for key, value in b.items():
            if isinstance(value, (int, float)) and key not in (
                    "real_time", "cpu_time", "iterations", "repetitions", "repetition_index",
                    "threads", "family_index", "per_family_instance_index"):
                values[key] = float(value)
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = values
        else:
            runs.setdefault(name, []).append(values)
    result = {}
    for name, reps in runs.items():
        keys = set().union(*reps)
        result[name] = {k: sum(r.get(k, math.nan) for r in reps) / len(reps) for k in keys}
    result.update(medians)
    return result


def value_of(runs, ref, unit):
    """A figure in the table's unit; None when the program or name is missing."""
    if runs is None:
        return None
    bench, counter = ref
    run = runs.get(bench)
    if run is None:
        return None
    if counter is None:
        return run["time"] / UNIT[unit]
    if counter not in run:
        return None
    raw = run[counter]
    if SECONDS_COUNTERS.match(counter):
        return raw / UNIT[unit] if unit in UNIT else raw
    for stored, pattern in RAW_UNIT.items():
        if pattern.search(counter) and unit in UNIT:
            return raw * UNIT[stored] / UNIT[unit]
    return raw


def verdict(aim, ours, ratio):
    if aim is None:
        return ""
    if ours is None:
        return "missing"
    kind, limit = aim
    if kind == "ratio<=":
        if ratio is None:
            return "missing"
        return "met" if ratio <= limit else "missed"
    ok = {"<": ours < limit, "<=": ours <= limit, "==": ours == limit}[kind]
    return "met" if ok else "missed"


def aim_text(aim, unit):
    if aim is None:
        return ""
    kind, limit = aim
    if kind == "ratio<=":
        return f"<= {limit:g}x peer"
    return f"{kind} {limit:g} {unit}".rstrip()


def number(v):
    if v is None:
        return "-"
    if isinstance(v, str):
        return v
    if v == 0 or abs(v) >= 100:
        return f"{v:.0f}"
    return f"{v:.3g}" if abs(v) < 10 else f"{v:.1f}"


AIM_LINE = re.compile(r"^\s+(?P<text>\S.*?)\s{2,}(?P<value>-?[0-9.]+)\s*(?P<unit>\S*?)\s+"
                      r"(?P<verdict>PASS|MISS)\s*$")


def aims_of_output(path):
    """The "aims" section of a program that prints its own (no Google Benchmark JSON)."""
    rows, inside = [], False
    try:
        lines = open(path, errors="replace").read().splitlines()
    except OSError:
        return rows
    for line in lines:
        if line.strip() == "aims":
            inside = True
            continue
        m = AIM_LINE.match(line) if inside else None
        if m:
            rows.append((m["text"], float(m["value"]), m["unit"],
                         "met" if m["verdict"] == "PASS" else "missed"))
    return rows


def main(out_dir, json_path):
    programs = sorted(f[:-3] for f in os.listdir(out_dir) if f.endswith(".rc"))
    runs = {p: load_runs(os.path.join(out_dir, p + ".json")) for p in programs}
    exits = {p: open(os.path.join(out_dir, p + ".rc")).read().strip() for p in programs}
    rows = []
    known = {f[0] for f in FIGURES}
    for program, figure, ours_ref, peer_ref, unit, aim in FIGURES:
        if program not in runs:
            continue
        ours = value_of(runs[program], ours_ref, unit)
        peer = value_of(runs[program], peer_ref, unit) if peer_ref else None
        ratio = ours / peer if ours is not None and peer else None
        rows.append({"program": program, "figure": figure, "ours": ours,
                     "ours_name": "/".join(x for x in ours_ref if x), "peer": peer,
                     "peer_name": "/".join(x for x in peer_ref if x) if peer_ref else None,
                     "ratio": ratio, "unit": unit, "aim": aim_text(aim, unit),
                     "status": verdict(aim, ours, ratio)})
    for program in programs:
        if program in known and runs[program] is not None:
            continue
        if runs[program]:
            for name, values in sorted(runs[program].items()):
                rows.append({"program": program, "figure": name, "ours": values["time"] / 1e-6,
                             "ours_name": name, "peer": None, "peer_name": None, "ratio": None,
                             "unit": "us", "aim": "", "status": ""})
            continue
        aims = aims_of_output(os.path.join(out_dir, program + ".out"))
        for text, value, unit, status in aims:
            rows.append({"program": program, "figure": text, "ours": value, "ours_name": text,
                         "peer": None, "peer_name": None, "ratio": None, "unit": unit,
                         "aim": "as printed", "status": status})
        if not aims:
            rows.append({"program": program, "figure": "(no figures)", "ours": None,
                         "ours_name": None, "peer": None, "peer_name": None, "ratio": None,
                         "unit": "", "aim": "", "status": f"exit {exits[program]}"})

    headers = ("program", "figure", "ours", "peer", "ratio", "unit", "aim", "met/missed")
    table = [(r["program"].removeprefix("bench_"), r["figure"], number(r["ours"]),
              number(r["peer"]) + (f" ({r['peer_name'].split('/')[0][3:]})" if r["peer_name"]
                                   else ""),
              f"{r['ratio']:.2f}x" if r["ratio"] is not None else "-", r["unit"], r["aim"],
              r["status"]) for r in rows]
    widths = [max(len(h), *(len(t[i]) for t in table)) if table else len(h)
              for i, h in enumerate(headers)]
    print()
    print("  ".join(h.ljust(w) for h, w in zip(headers, widths)).rstrip())
    print("  ".join("-" * w for w in widths))
    for t in table:
        print("  ".join(c.ljust(w) for c, w in zip(t, widths)).rstrip())
    met = sum(r["status"] == "met" for r in rows)
    missed = sum(r["status"] in ("missed", "missing") for r in rows)
    print(f"\naims: {met} met, {missed} missed or missing")

    def text(name):
        try:
            return open(os.path.join(out_dir, name)).read().strip()
        except OSError:
            return ""

    os.makedirs(os.path.dirname(os.path.abspath(json_path)), exist_ok=True)
    with open(json_path, "w") as f:
        json.dump({"machine": text("machine.txt"), "load": text("load.txt").splitlines(),
                   "flags": text("flags.txt"), "exit_status": exits, "figures": rows}, f,
                  indent=1)
    print(f"written to {json_path}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: results.py OUT_DIR JSON_PATH")
    main(sys.argv[1], sys.argv[2])
