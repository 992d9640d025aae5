#!/usr/bin/env bash
# What a comparison leaves for a spreadsheet or a script, and how it stops:
# - the CSV files of A and B share one header, seeds and counts are exact
#   integers, a figure that does not apply is an empty cell, and
#   sessions.jsonl holds the same sessions;
# - the progress line is on stderr (none with --quiet);
# - SIGINT stops the workers, removes the scratch folder and exits 130.
# usage: stop_and_files.sh <stunt_game> <work-dir>
set -euo pipefail
game="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"
echo '{}' > "$work/a.json"
echo '{"Interstitial_time": 200}' > "$work/b.json"
python3 - "$here/../../config/player_model.json" "$work/player.json" <<'PY'
import json, sys
model = json.load(open(sys.argv[1]))
model["session_minutes"] = {"min": 1, "max": 4}
model["sessions_per_player"] = 2
json.dump(model, open(sys.argv[2], "w"))
PY

"$game" simulate --compare "$work/a.json" "$work/b.json" --sessions 16 --player "$work/player.json" \
  --seed 9007199254740993 --workers 2 --quiet --out "$work/files" > /dev/null 2> "$work/quiet.err"
if grep -q "sessions/s" "$work/quiet.err"; then
  echo "--quiet still printed progress"
  exit 1
fi
python3 - "$work/files" <<'PY'
import csv, json, re, sys
folder = sys.argv[1]
rows, headers = {}, {}
for run in "AB":
    with open(f"{folder}/{run}-sessions.csv", newline="") as f:
        table = list(csv.reader(f))
    headers[run], rows[run] = table[0], [dict(zip(table[0], r)) for r in table[1:]]
    assert all(len(r) == len(table[0]) for r in table), f"{run}: a row of another width"
assert headers["A"] == headers["B"], "A and B have different columns"
integer = re.compile(r"^[0-9]+$")
whole_columns = ["session", "player", "launch", "seed", "levels_tried", "interstitials", "rewarded", "app_open",
                 "banner_loads", "rewarded_views", "rewards_paid", "coins", "no_fills", "interval_breaches",
                 "offers_taken", "app_switches"]
whole_columns += [c for c in headers["A"] if c.startswith(("placement:", "coins:"))]
optional = {"shortest_interstitial_gap_s": "shortest_gap", "first_ad_s": "first_ad"}
empty_seen = set()
for run in "AB":
    records = [json.loads(line) for line in open(f"{folder}/{run}-sessions.jsonl")]
    assert [r["index"] for r in records] == [int(r["session"]) for r in rows[run]], f"{run}: JSON lines differ"
    for row, record in zip(rows[run], records):
        for column in whole_columns:
            assert integer.match(row[column]), f"{run} {column}: '{row[column]}' is not an exact integer"
        assert int(row["seed"]) == 9007199254740993 + int(row["player"]), f"{run}: seed {row['seed']}"
        assert record["seed"] == int(row["seed"])
        for column, key in optional.items():
            if record[key] < 0:
                assert row[column] == "", f"{run} {column}: '{row[column]}' for a missing value"
                empty_seen.add(column)
            else:
                assert abs(float(row[column]) - record[key]) < 1e-3, f"{run} {column}"
        assert "-1" not in row.values(), f"{run}: -1 in a cell"
assert "shortest_interstitial_gap_s" in empty_seen, "no session without two interstitials: the check saw nothing"
PY

# Stopped halfway: a long run, SIGINT once its progress shows.
"$game" simulate --compare "$work/a.json" "$work/b.json" --sessions 4000 --player "$work/player.json" --workers 2 \
  --out "$work/stop" > /dev/null 2> "$work/stop.err" &
pid=$!
for _ in $(seq 600); do
  grep -q "sessions/s" "$work/stop.err" && break
  sleep 0.1
done
grep -q "sessions/s" "$work/stop.err" || { echo "no progress line"; cat "$work/stop.err"; kill -9 "$pid"; exit 1; }
kill -INT "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" -ne 130 ]; then
  echo "exit $status after SIGINT, not 130"
  cat "$work/stop.err"
  exit 1
fi
if ls -a "$work/stop" | grep -q scratch; then
  echo "the scratch folder was left behind"
  exit 1
fi
if pgrep -f -- "--out $work/stop" > /dev/null; then
  echo "workers still running"
  exit 1
fi
grep -q "stopped; no report written" "$work/stop.err"
echo "CSV, JSON lines, progress and SIGINT hold"
