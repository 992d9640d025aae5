#!/usr/bin/env bash
# What the real program says and returns when its save cannot be used as asked:
# a save in use by another copy (2, naming it), SIGINT and SIGTERM mid-script
# (130 and 143, the frame committed), a save that cannot be written (3).
# usage: save_exit_codes.sh <stunt_game> <work-dir>
set -uo pipefail
game="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Runs the game in the background with a script; sets $pid.
start() {
  local save="$1" script="$2" out="$3"
  shift 3
  "$game" --script "$script" --save "$save" --quiet "$@" >"$out.out" 2>"$out.err" &
  pid=$!
}
wait_for_store() {  # until the game holds its save (its lock names it)
  local save="$1"
  for _ in $(seq 1 200); do
    [[ -s "$save/prefs.db.lock" && -s "$save/prefs.db" ]] && return 0
    sleep 0.05
  done
  return 1
}

cat >"$work/linger.scenario" <<'SCRIPT'
set pref marker int 7
until scene "Nowhere" within 60
SCRIPT
cat >"$work/check.scenario" <<'SCRIPT'
expect pref marker == 7
SCRIPT
cat >"$work/seed.scenario" <<'SCRIPT'
set pref kept int 5
wait 0.1
SCRIPT
cat >"$work/check-both.scenario" <<'SCRIPT'
expect pref marker == 7
expect pref kept == 5
SCRIPT

# A second program on a save in use.
start "$work/shared" "$work/linger.scenario" "$work/owner" --realtime
owner=$pid
wait_for_store "$work/shared" || fail "the first program never opened its save"
sleep 0.3
"$game" --script "$work/check.scenario" --save "$work/shared" --quiet >"$work/second.out" 2>"$work/second.err"
rc=$?
[[ $rc == 2 ]] || fail "a second program on a save in use exited $rc, not 2"
grep -q "is in use by another copy of the game (process $owner)" "$work/second.err" ||
  fail "the second program did not name the owner: $(cat "$work/second.err")"
"$game" --script "$work/check.scenario" --save "$work/shared" --quiet --read-only-save >/dev/null 2>&1
rc=$?
[[ $rc == 0 ]] || fail "--read-only-save on a save in use exited $rc, not 0"
kill -TERM "$owner"
wait "$owner"
rc=$?
[[ $rc == 143 ]] || fail "SIGTERM mid-script exited $rc, not 143"
grep -q "interrupted by SIGTERM, the save is committed" "$work/owner.out" || fail "no interrupted line: $(cat "$work/owner.out")"
grep -q "script failed" "$work/owner.out" "$work/owner.err" && fail "SIGTERM was reported as a failed script"
"$game" --script "$work/check.scenario" --save "$work/shared" --quiet >/dev/null 2>&1 ||
  fail "the frame before SIGTERM was not committed"

# SIGINT in the middle of a line that waits for a condition.
start "$work/second-save" "$work/linger.scenario" "$work/interrupted" --realtime
interrupted=$pid
wait_for_store "$work/second-save" || fail "the program never opened its save"
sleep 0.3
kill -INT "$interrupted"
wait "$interrupted"
rc=$?
[[ $rc == 130 ]] || fail "SIGINT mid-script exited $rc, not 130: $(cat "$work/interrupted.err")"
grep -q "interrupted by SIGINT, the save is committed" "$work/interrupted.out" ||
  fail "no interrupted line: $(cat "$work/interrupted.out")"
"$game" --script "$work/check.scenario" --save "$work/second-save" --quiet >/dev/null 2>&1 ||
  fail "the frame before SIGINT was not committed"

# A save that cannot be written for a while: the game plays on, tries again
# every few seconds, and saves everything once it can.
"$game" --script "$work/seed.scenario" --save "$work/blocked" --quiet >/dev/null 2>&1 || fail "the seed run failed"
cp -p "$work/blocked/prefs.db" "$work/blocked.before"
mkdir "$work/blocked/prefs.db-wal"
start "$work/blocked" "$work/linger.scenario" "$work/blocked" --realtime
blocked=$pid
sleep 1
grep -q "cannot save (.*); the game goes on from the save as it was" "$work/blocked.err" ||
  fail "no word on stderr of the save that cannot be written: $(cat "$work/blocked.err")"
cmp -s "$work/blocked/prefs.db" "$work/blocked.before" || fail "the save that could not be written was changed"
rmdir "$work/blocked/prefs.db-wal"
sleep 4
kill -TERM "$blocked"
wait "$blocked"
rc=$?
[[ $rc == 143 ]] || fail "a save that became writable again still ended with $rc, not 143: $(cat "$work/blocked.err")"
ls "$work/blocked" | grep -q damaged && fail "a save that could not be written was moved aside"
"$game" --script "$work/check-both.scenario" --save "$work/blocked" --quiet >/dev/null 2>&1 ||
  fail "the save as it was, and the changes made while the save could not be written were not written back"

# A fresh save on a file system too small to hold it: exit 3 naming the save.
if unshare -m true 2>/dev/null; then
  mkdir -p "$work/tiny"
  unshare -m bash -c "mount -t tmpfs -o size=64k tmpfs '$work/tiny' &&
    head -c 61440 /dev/zero >'$work/tiny/filler' 2>/dev/null;
    '$game' --script '$work/linger.scenario' --save '$work/tiny/save' --quiet >'$work/tiny.out' 2>'$work/tiny.err'
    echo \$? >'$work/tiny.rc'"
  rc=$(cat "$work/tiny.rc")
  [[ $rc == 3 ]] || fail "a run that could not save exited $rc, not 3: $(cat "$work/tiny.err")"
  grep -q "the save $work/tiny/save/prefs.db could not be written (.*); [0-9]* changes\? of this run are lost" "$work/tiny.err" ||
    fail "no line naming the save and what was lost: $(cat "$work/tiny.err")"
else
  echo "SKIP: cannot make a private mount here for the full file system case"
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures failed"
  exit 1
fi
echo "save exit codes: all held"
