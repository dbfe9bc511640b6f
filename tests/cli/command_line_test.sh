#!/usr/bin/env bash
# Every refused command line exits 2 with a message on standard error that names the option, whichever
# check caught it; help and the version exit 0. Usage: command_line_test.sh QUIVER_BINARY
set -uo pipefail
quiver=$(realpath "$1")
assets=$(realpath "$(dirname "$0")/../../assets")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir -p one-language/Languages
cp "$assets/Languages/english.txt" one-language/Languages/
: >a-file

# expected exit | text the message must hold | arguments (eval'd, so quotes work)
cases=$(cat <<'TABLE'
0|quiver 3|--version
0|--headless|--help
0|--no-progress|simulate --help
2|--bogus|--bogus
2|stray|--headless stray
2|--seed|--seed 1.5
2|--seed|--seed 99999999999
2|--size|--size 1280x720junk
2|--size|--size 10x10
2|--seconds|--seconds inf
2|--seconds|--seconds -1
2|--skill|--skill nan
2|--skill|--skill 1.5
2|--skill|--skill inf
2|--input|--input .
2|--input|--input missing.txt
2|--screenshot|--screenshot 5
2|--screenshot|--screenshot 20:shot.png --seconds 10
2|--state-hash|--state-hash .
2|--state-hash|--state-hash missing/folder/hash.txt
2|--state-hash|--state-hash a-file/hash.txt
2|--data-dir|--data-dir ''
2|--data-dir|--data-dir a-file
2|--data-dir|--data-dir /dev/null
2|--data-dir|--data-dir a-file/below
2|--assets|--assets ''
2|--assets|--assets one-language
2|--assets|--assets missing
2|--service|--service adFillRate
2|--service|--service noSuchSetting=1
2|--service|--service =1
2|--service|--service adFillRate=x
2|--seed|simulate --seed -1
2|--seed|simulate --seed 18446744073709551616
2|--seed|simulate --seed 12abc
2|--skill|simulate --skill nan
2|--out|simulate --out ''
2|--out|simulate --out a-file
2|--out|simulate --out a-file/below/study
2|--jobs|simulate --jobs 0
2|--careers|simulate --careers many
2|--shard|simulate --shard 3/2
2|--relic-policy|simulate --relic-policy bad
2|--meta-policy|simulate --meta-policy lazy
2|--start-from|simulate --start-from missing
2|--merge|simulate --merge missing.jsonl
2|--bogus|simulate --bogus
2|--vary|simulate --vary nonsense
2|--compare|simulate --compare missing missing
TABLE
)
failures=0
while IFS='|' read -r code text args; do
  # The run itself: standard output and error apart, a fresh data directory so nothing real is touched.
  eval "env -u QUIVER_ASSETS XDG_DATA_HOME='$work/xdg' '$quiver' $args" >"$work/stdout" 2>"$work/stderr"
  got=$?
  where=$work/stderr
  [ "$code" = 0 ] && where=$work/stdout
  if [ "$got" != "$code" ]; then
    echo "FAIL: quiver $args exited $got, not $code: $(head -c 300 "$work/stderr")"
    failures=$((failures + 1))
  elif ! grep -qF -- "$text" "$where"; then
    echo "FAIL: quiver $args: the message does not name '$text': $(head -c 300 "$where")"
    failures=$((failures + 1))
  fi
done <<<"$cases"
# Where the assets come from is told once, and an --assets that holds them is taken without a word.
QUIVER_ASSETS=$work/missing "$quiver" --headless --seconds 0.5 --data-dir "$work/d1" >/dev/null 2>"$work/stderr"
count=$(grep -c "QUIVER_ASSETS" "$work/stderr" || true)
if [ "$count" != 1 ]; then
  echo "FAIL: a bad QUIVER_ASSETS was reported $count times: $(cat "$work/stderr")"
  failures=$((failures + 1))
fi
"$quiver" --assets "$assets" --headless --seconds 0.5 --data-dir "$work/d2" >/dev/null 2>"$work/stderr"
if grep -q "error\]" "$work/stderr"; then
  echo "FAIL: a good --assets logged an error: $(grep "error\]" "$work/stderr")"
  failures=$((failures + 1))
fi
[ "$failures" = 0 ] || exit 1
echo "every command line case exits as it should"
