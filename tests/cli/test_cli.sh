#!/usr/bin/env bash
# Usage: test_cli.sh ORLAVO_CLI SAMPLE_ORL
set -u
cli=$1
sample=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs the tool, keeping its exit status, standard output and standard error.
run() {
  "$cli" "$@" >"$dir/out" 2>"$dir/err"
  status=$?
}

expect() { # status, exact standard error, description
  [ "$status" -eq "$1" ] || fail "$3: exit status $status, expected $1"
  [ "$(cat "$dir/err")" = "$2" ] || fail "$3: standard error was '$(cat "$dir/err")'"
}

# --help: usage on standard output, success.
run --help
expect 0 "" "--help"
head -n1 "$dir/out" | grep -q '^Usage: orlavo-cli requests FILE$' || fail "--help prints no usage"
grep -q '^       orlavo-cli indexnow check|preview|send FILE' "$dir/out" || fail "--help does not name indexnow"

# requests: 32 lines of number, tick, name and address, ticks from the file.
run requests "$sample"
expect 0 "" "requests"
[ "$(wc -l <"$dir/out")" -eq 32 ] || fail "requests printed $(wc -l <"$dir/out") lines"
[ "$(cut -f1 "$dir/out" | tr '\n' ' ')" = "$(seq -s ' ' 1 32) " ] || fail "requests: engine numbers"
[ "$(cut -f2 "$dir/out" | tr -d '\n')" = "10110000000000000000100000001000" ] || fail "requests: ticks"
awk -F'\t' 'NF != 4 || $3 == "" || $4 !~ /^http:\/\// { bad = 1 } END { exit bad }' "$dir/out" \
  || fail "requests: a line is not number, tick, name, address"
grep -q 'language=English&country=UK&channel=Games' "$dir/out" || fail "requests: Excite's picks missing"

# resave: a new file comes out as the sample; an existing one keeps its own lines.
run resave "$sample" "$dir/new.orl"
expect 0 "" "resave"
cmp -s "$sample" "$dir/new.orl" || fail "resave changed the sample's bytes"
printf '[Notes]\r\nby=hand\r\n' >"$dir/existing.orl"
run resave "$sample" "$dir/existing.orl"
expect 0 "" "resave onto an existing file"
head -c 18 "$dir/existing.orl" | cmp -s - <(printf '[Notes]\r\nby=hand\r\n') || fail "resave lost foreign lines"

# File errors: the program's own texts, exit status 1, the old file untouched.
run resave "$sample" "$dir/missing/out.orl"
expect 1 "Unable to write to \"$dir/missing/out.orl\"." "write error"
# The path stands apart from the sentence, even when empty or a dot.
run resave "$sample" ""
expect 1 'Unable to write to "".' "write to an empty path"
run resave "$sample" .
expect 1 'Unable to write to ".".' "write to a folder"
mkdir "$dir/folder.orl"
run requests "$dir/folder.orl"
expect 1 "Unable to read \"$dir/folder.orl\"." "read error"
[ ! -s "$dir/out" ] || fail "read error printed requests"
cp "$dir/new.orl" "$dir/keep.orl"
run resave "$dir/folder.orl" "$dir/keep.orl"
expect 1 "Unable to read \"$dir/folder.orl\"." "resave read error"
cmp -s "$sample" "$dir/keep.orl" || fail "a failed resave changed OUT"
truncate -s 100G "$dir/huge.orl"
run requests "$dir/huge.orl"
expect 1 "\"$dir/huge.orl\" is too large to be an Orlavo project file." "file too large"
[ ! -s "$dir/out" ] || fail "a file too large printed requests"
printf 'GIF89a\000\001' > "$dir/picture.orl"
run requests "$dir/picture.orl"
expect 1 "\"$dir/picture.orl\" is not an Orlavo project file." "not a project file"
[ ! -s "$dir/out" ] || fail "a file that is not a project printed requests"

# Output that cannot be written is a failure, never a success.
if [ -w /dev/full ]; then
  for args in "--help" "requests $sample"; do
    # shellcheck disable=SC2086
    "$cli" $args >/dev/full 2>"$dir/err"
    status=$?
    expect 1 "Unable to write to standard output." "'$args' onto a full disk"
  done
fi

# Wrong calls: usage on standard error, exit status 2.
for args in "" "requests" "resave $sample" "requests a b" "print $sample"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" -eq 2 ] || fail "'$args': exit status $status, expected 2"
  grep -q '^Usage: orlavo-cli' "$dir/err" || fail "'$args': no usage on standard error"
  [ ! -s "$dir/out" ] || fail "'$args': printed on standard output"
done

# history: the runs kept in the database; the first start moves the old file
# in and says so once, on standard error.
export XDG_DATA_HOME="$dir/data"
mkdir -p "$dir/data/orlavo2000"
printf '%s\r\n' \
  'Time,Project file,Engine number,Engine,Outcome,HTTP status,Duration (ms),Final address,Run,Kind,Detail,Title,Request,Site address' \
  '"2026-12-16T10:42:01+01:00","/p/site.orl","3","Engine 3","answered","200","1500","http://e3.test/ok","2026-12-16T10:42:00.000+01:00","run","","","",""' \
  '"2026-12-16T10:42:02+01:00","/p/site.orl","8","Engine 8","host not found","","20","","2026-12-16T10:42:00.000+01:00","run","","","",""' \
  '"2026-12-17T09:00:01+01:00","/p/other.orl","1","Engine 1","answered","200","10","","2026-12-17T09:00:00.000+01:00","run","","","",""' \
  >"$dir/data/orlavo2000/runs.csv"
run history
[ "$status" -eq 0 ] || fail "history: exit status $status"
[ "$(wc -l <"$dir/err")" -eq 1 ] && grep -q '^Records are now kept in ".*orlavo.db": moved 3 records from runs.csv' "$dir/err" \
  || fail "history: the move is not told in one line: '$(cat "$dir/err")'"
[ -f "$dir/data/orlavo2000/runs.csv.imported" ] && [ ! -e "$dir/data/orlavo2000/runs.csv" ] \
  || fail "history: runs.csv not set aside"
[ "$(cat "$dir/out")" = "$(printf '2026-12-17T09:00:00.000+01:00\t/p/other.orl\t1\t1\t0\t0\n2026-12-16T10:42:00.000+01:00\t/p/site.orl\t2\t1\t1\t0')" ] \
  || fail "history: listed '$(cat "$dir/out")'"
run history --project /p/site.orl --csv
expect 0 "" "history --csv"
[ "$(head -n1 "$dir/out")" = "$(printf 'Run,Project file,Engines,Answered,Failed,Not reached\r')" ] \
  && [ "$(wc -l <"$dir/out")" -eq 2 ] || fail "history --project --csv printed '$(cat "$dir/out")'"
run history --run 2026-12-16T10:42:00.000+01:00
expect 0 "" "history --run"
[ "$(cat "$dir/out")" = "$(printf '3\tEngine 3\tanswered 200\t1.5\thttp://e3.test/ok\n8\tEngine 8\thost not found\t0.0\t')" ] \
  || fail "history --run printed '$(cat "$dir/out")'"
run history --run nothing
expect 1 'No run "nothing" in the history.' "history --run of no run"
for args in "history --csv --csv" "history --run" "history extra"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" -eq 2 ] || fail "'$args': exit status $status, expected 2"
done

[ "$failures" -eq 0 ] && echo "orlavo-cli: all checks passed"
exit $((failures > 0))
