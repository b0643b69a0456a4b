#!/usr/bin/env python3
"""The checks of bench/soak.sh, over a ledger (JSON) that carries what was seen from run to run.

  soak.py check LEDGER STORE_COPY DATA_DIR RUN_OUTPUT HOW RC INTEGRITY
      after one run (HOW: kill, clean, term, int); updates the ledger, prints problems
  soak.py service LEDGER STATE_URL SERVICE_DB
      the service's figures against the ledger, one "progress lost ... sessions ..." line
  soak.py queued STORE_COPY   exit 0 when the client's store still holds undelivered work
  soak.py figures LEDGER      the store figures in one line (exit 1 when one is not 0)
  soak.py figure LEDGER NAME  one counter of the ledger
  soak.py fault URL JSON      POST /admin/fault
"""
import json
import re
import sqlite3
import sys
import urllib.request
from collections import Counter
from pathlib import Path

STATS = {"CurrencyAmount": 1, "PlayerLevel": 1, "FirstLevelCompleted": 4, "Vibration": 4,
         "LeaderboardLeagueTypeIndex": 1, "LeaderboardPosition": 1}
LEVEL_LINE = re.compile(r"^level (\d+) \S+ \S+ .* (won|lost) .*coins (\d+) wallet (\d+) league ")
COUNTERS = ("kill", "clean", "term", "int", "corrupt", "unreadable", "backwards", "torn",
            "signalUnhandled", "hung")


def load_ledger(path):
    if Path(path).exists():
        return json.loads(Path(path).read_text())
    ledger = {name: 0 for name in COUNTERS}
    ledger.update(level=0, wallet=0, progressLevel=0, sixSeen=False, gameStart=False,
                  expected={}, batchIds=[], entryIds=[], playedSeconds=0.0, runs=0)
    return ledger


def store_rows(store):
    """key -> (type, value) of the copied store, or None when it cannot be read."""
    try:
        with sqlite3.connect(f"file:{store}?mode=ro", uri=True) as db:
            return {k: (t, v) for k, t, v in db.execute("SELECT key, type, value FROM prefs")}
    except sqlite3.Error:
        return None


def ids_in(text, name):
    """Every value of a member called `name` anywhere in a JSON text."""
    found = []

    def walk(node):
        if isinstance(node, dict):
            for key, value in node.items():
                if key == name and isinstance(value, str) and value:
                    found.append(value)
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)
    try:
        walk(json.loads(text))
    except (TypeError, ValueError):
        pass
    return found


def problem(ledger, counter, text):
    ledger[counter] += 1
    print(f"soak: {counter}: {text}")


def check_stats(ledger, rows):
    present = [k for k in STATS if k in rows]
    for key in present:
        kind, value = rows[key]
        if kind != STATS[key] or not isinstance(value, int):
            problem(ledger, "unreadable", f"{key} holds type {kind} value {value!r}")
    if len(present) == len(STATS):
        ledger["sixSeen"] = True
    elif ledger["sixSeen"]:
        problem(ledger, "unreadable", f"missing {sorted(set(STATS) - set(present))}")


def integer(rows, key):
    value = rows.get(key, (0, 0))[1]
    return value if isinstance(value, int) else 0


def finalized_lines(ledger, rows, lines):
    """The level attempts the store took, as (level at its start, won): a prefix of the printed
    lines (wallets only grow, so the stored (level, wallet) names the last one), and possibly one
    more whose line a kill stopped (the save point is before the line). None when no such
    history gives the stored level and wallet."""
    level, wallet = integer(rows, "PlayerLevel"), integer(rows, "CurrencyAmount")
    states = [(ledger["level"], ledger["wallet"])]
    for start, won, _, after in lines:
        states.append((start + 1 if won else start, after))
    attempts = [(start, won) for start, won, _, _ in lines]
    for count in range(len(states) - 1, -1, -1):
        if states[count][1] == wallet and (states[count][0] == level or
                                           (count == 0 and ledger["level"] == 0)):
            return attempts[:count]
    last_level, last_wallet = states[-1]
    last_level = max(last_level, 1)
    if wallet > last_wallet and level in (last_level, last_level + 1):
        return attempts + [(last_level, level == last_level + 1)]
    return None


def check_progress(ledger, rows, lines, how):
    taken = finalized_lines(ledger, rows, lines)
    if taken is None:
        problem(ledger, "torn", f"store level {integer(rows, 'PlayerLevel')} wallet "
                f"{integer(rows, 'CurrencyAmount')} after lines {lines}")
        taken = []
    if how != "kill" and len(taken) != len(lines):
        problem(ledger, "signalUnhandled" if how in ("term", "int") else "torn",
                f"{how}: {len(lines)} levels printed, {len(taken)} stored")
    for start, won in taken:
        key = f"L{start:03d}/{1 if won else 0}"
        ledger["expected"][key] = ledger["expected"].get(key, 0) + 1


def check_backwards(ledger, rows):
    for name, key in (("level", "PlayerLevel"), ("wallet", "CurrencyAmount"),
                      ("progressLevel", "gmProgressLevel")):
        value = integer(rows, key)
        if value < ledger[name]:
            problem(ledger, "backwards", f"{key} {ledger[name]} -> {value}")
        ledger[name] = max(value, ledger[name])


def remember_ids(ledger, rows):
    batch = rows.get("gmProgressBatchId", (0, ""))[1]
    seen = set(ledger["batchIds"])
    if isinstance(batch, str) and batch and batch not in seen:
        ledger["batchIds"].append(batch)
    entries = set(ledger["entryIds"])
    for entry in ids_in(rows.get("gmSentImpressionData", (0, ""))[1], "id"):
        if entry not in entries:
            ledger["entryIds"].append(entry)
            entries.add(entry)


def parse_run(output):
    lines, summary = [], None
    for line in Path(output).read_text(errors="replace").splitlines():
        match = LEVEL_LINE.match(line)
        if match:
            lines.append((int(match[1]), match[2] == "won", int(match[3]), int(match[4])))
        elif line.startswith("summary "):
            summary = line
    return lines, summary


def check(ledger_path, store, data_dir, output, how, rc, integrity):
    ledger = load_ledger(ledger_path)
    ledger[how] += 1
    ledger["runs"] += 1
    lines, summary = parse_run(output)
    ledger["printed"] = ledger.get("printed", 0) + len(lines)
    expected_rc = {"kill": 137, "clean": 0, "term": 143, "int": 130}[how]
    if int(rc) != expected_rc:
        problem(ledger, "signalUnhandled" if how in ("term", "int") else "hung",
                f"{how} exited {rc}, not {expected_rc}")
    if how in ("term", "int") and summary is None:
        problem(ledger, "signalUnhandled", f"{how}: no summary line")
    if summary:
        played = re.search(r" game ([0-9.]+)s ", summary)
        ledger["playedSeconds"] += float(played[1]) if played else 0
    if list(Path(data_dir).glob("*.corrupt-*")):
        problem(ledger, "corrupt", "a store was moved aside")
    rows = None
    if Path(store).exists():
        if integrity.strip() != "ok":
            problem(ledger, "corrupt", f"integrity_check: {integrity.strip()[:200]}")
        rows = store_rows(store)
        if rows is None:
            problem(ledger, "unreadable", "the prefs table cannot be read")
    elif ledger["level"] > 0:
        problem(ledger, "corrupt", "the store is gone")
    if rows is not None:
        check_stats(ledger, rows)
        check_progress(ledger, rows, lines, how)
        check_backwards(ledger, rows)
        remember_ids(ledger, rows)
        ledger["gameStart"] = ledger["gameStart"] or integer(rows, "gmProgressGameStart") == 1
    Path(ledger_path).write_text(json.dumps(ledger))


def queued(store):
    rows = store_rows(store) or {}
    sent = rows.get("gmSentImpressionData", (0, ""))[1]
    # Progress is kept as rows ("<list>.count" and "<list>.<n>"); older stores as one text each.
    waiting = any(k in rows for k in ("gmPlayerProgress", "gmWaitingPlayerProgress",
                                      "gmPlayerProgress.count", "gmWaitingPlayerProgress.count",
                                      "gmProgressBatchId"))
    return waiting or bool(ids_in(sent, "k")) or bool(rows.get("gmUpdatedSessionDataKeys",
                                                                  (0, ""))[1])


def service_ids(db, sql):
    with sqlite3.connect(f"file:{db}?mode=ro", uri=True) as conn:
        return [row[0] for row in conn.execute(sql)]


def service(ledger_path, url, db):
    ledger = load_ledger(ledger_path)
    state = json.load(urllib.request.urlopen(url + "/admin/state", timeout=10))
    players = {install["playerId"] for install in state["installs"]}
    held = Counter()
    for step in state["progress"]:
        held[f"{step['stepName']}/{step['status']}"] += step["stepCount"]
    expected = Counter(ledger["expected"])
    if ledger["gameStart"]:
        expected["GameStart/1"] += 1
    lost = sum((expected - held).values())
    doubled = sum((held - expected).values())
    batches = Counter(service_ids(db, "SELECT batch_id FROM progress_batches"))
    doubled += sum(n - 1 for n in batches.values())
    lost_batches = [b for b in ledger["batchIds"] if b not in batches]
    entries = Counter(service_ids(db, "SELECT entry_id FROM sessions WHERE entry_id NOT NULL"))
    sessions_doubled = sum(n - 1 for n in entries.values())
    sessions_lost = sum(1 for e in ledger["entryIds"] if e not in entries)
    seconds = sum(s["duration"] for s in state["sessions"])
    if ledger["runs"] == ledger["clean"]:
        # Every run ended normally, so all its time was reported: each entry rounds to whole
        # seconds, and a run's clock may differ from its summary's by a rounding too.
        slack = 0.5 * len(state["sessions"]) + 0.5 * ledger["runs"]
        if seconds < ledger["playedSeconds"] - slack:
            print(f"soak: sessions hold {seconds} s of {ledger['playedSeconds']:.1f} s played")
            sessions_lost += 1
        elif seconds > ledger["playedSeconds"] + slack:
            print(f"soak: sessions hold {seconds} s, more than the {ledger['playedSeconds']:.1f} s "
                  "played")
            sessions_doubled += 1
    for key in sorted(set(expected) | set(held)):
        if expected[key] != held[key]:
            print(f"soak: progress {key}: client finalized {expected[key]}, service holds "
                  f"{held[key]}")
    if lost_batches:
        print(f"soak: batches the client held but the service does not: {lost_batches}")
    lost += len(lost_batches)
    print(f"soak: {len(players)} install(s), {sum(expected.values())} steps finalized, "
          f"{len(batches)} batches, {len(entries)} session entries ({len(ledger['entryIds'])} "
          f"seen queued), {seconds} s of sessions held, {ledger['playedSeconds']:.0f} s played "
          f"by the runs that finished")
    print(f"progress lost {lost} doubled {doubled}, sessions lost {sessions_lost} doubled "
          f"{sessions_doubled}")
    return lost + doubled + sessions_lost + sessions_doubled


def figures(ledger_path):
    ledger = load_ledger(ledger_path)
    names = ("corrupt", "unreadable", "backwards", "torn", "hung")
    print(", ".join(f"{name} {ledger[name]}" for name in names) +
          f" (clean exits {ledger['clean']}, SIGTERM {ledger['term']}, SIGINT {ledger['int']}, "
          f"signals not handled as a quit {ledger['signalUnhandled']})")
    return sum(ledger[name] for name in names + ("signalUnhandled",))


def fault(url, text):
    request = urllib.request.Request(url + "/admin/fault", data=text.encode(), method="POST",
                                     headers={"Content-Type": "application/json"})
    urllib.request.urlopen(request, timeout=10).read()


def main(argv):
    command = argv[1]
    if command == "check":
        check(*argv[2:9])
    elif command == "service":
        return 1 if service(*argv[2:5]) else 0
    elif command == "queued":
        return 0 if queued(argv[2]) else 1
    elif command == "fault":
        fault(argv[2], argv[3])
    elif command == "figures":
        return 1 if figures(argv[2]) else 0
    elif command == "figure":
        print(load_ledger(argv[2]).get(argv[3], 0))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
