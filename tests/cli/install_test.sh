#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as a packager and a player would: what lands
# where, the validators, a stripped program, the version; then plays the installed game headlessly from a
# folder holding a config/services.json of its own (which must be ignored) and from /, with the source
# tree and the build hidden (private mounts over them where the system allows), and wants a log without
# errors. Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
share=$prefix/share
[ -x "$prefix/bin/quiver" ] || fail "no bin/quiver"
for f in quiver/Languages/english.txt quiver/SpawnData.json quiver/config/services.json \
         applications/io.github.quiver.Quiver.desktop metainfo/io.github.quiver.Quiver.metainfo.xml \
         man/man6/quiver.6 doc/Quiver/LICENSE; do
  [ -s "$share/$f" ] || fail "no share/$f"
done
for size in 16 32 48 64 128 256 512; do
  icon=$share/icons/hicolor/${size}x${size}/apps/quiver.png
  [ -s "$icon" ] || fail "no ${size}px icon"
  # The PNG header holds the width and height at bytes 16-23.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}px icon is $dims"
done
if readelf -S "$prefix/bin/quiver" | grep -q '\.debug_info\|\.symtab'; then fail "the installed program is not stripped"; fi
"$prefix/bin/quiver" --version | grep -q "^quiver [0-9]" || fail "--version prints no version"
metainfo=$share/metainfo/io.github.quiver.Quiver.metainfo.xml
desktop=$share/applications/io.github.quiver.Quiver.desktop
grep -q '@QUIVER_VERSION@' "$metainfo" "$share/man/man6/quiver.6" && fail "the version was not filled in"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$metainfo" >"$work/v.txt" 2>&1 || { cat "$work/v.txt"; fail "appstreamcli refuses the metadata"; }
fi
if command -v appstream-util >/dev/null; then
  appstream-util validate --nonet "$metainfo" >"$work/v.txt" 2>&1 || { cat "$work/v.txt"; fail "appstream-util refuses the metadata"; }
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "bad desktop entry"
fi
grep -q '^StartupWMClass=io.github.quiver.Quiver$' "$desktop" || fail "the desktop entry names no window class"
if command -v groff >/dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$share/man/man6/quiver.6" 2>&1)
  [ -z "$warnings" ] || fail "the man page warns: $warnings"
fi

# A folder whose own settings would send the game's requests elsewhere and break its leaderboard.
mkdir -p "$work/elsewhere/config" "$work/home"
printf '{"remoteConfigUrl": "http://127.0.0.1:9/hijack.json", "leaderboardId": "bad"}\n' \
  >"$work/elsewhere/config/services.json"
play() {  # play FOLDER DATA_HOME SHOT
  # A clean environment but for the sanitizers' options (the sanitizer build runs this test too).
  echo "cd '$1' && env -i PATH='$PATH' HOME='$work/home' XDG_DATA_HOME='$2' XDG_CONFIG_HOME='$work/config-home' \
    ASAN_OPTIONS='${ASAN_OPTIONS:-}' UBSAN_OPTIONS='${UBSAN_OPTIONS:-}' LSAN_OPTIONS='${LSAN_OPTIONS:-}' \
    '$prefix/bin/quiver' --headless --seed 1 --seconds 8 --screenshot '7.5:$3'"
}
hidden=no
for where in "$work/elsewhere" /; do
  data=$work/data-$(basename "$where")
  shot=$work/menu-$(basename "$where").png
  cmd=$(play "$where" "$data" "$shot")
  if unshare -m true 2>/dev/null &&
     unshare -m sh -c "mount -t tmpfs none '$build' && mount -t tmpfs none '$source' && $cmd" >"$work/out.txt" 2>&1; then
    hidden=yes
  else
    # No private mounts here: play anyway; the log below still says which files were used.
    sh -c "$cmd" >"$work/out.txt" 2>&1 || { cat "$work/out.txt"; fail "the installed game did not play from $where"; }
  fi
  log=$data/quiver/quiver.log
  [ -f "$log" ] || { cat "$work/out.txt"; fail "no log in the data folder under XDG_DATA_HOME"; }
  grep -q "Assets from $prefix/share/quiver" "$log" || { cat "$log"; fail "assets not taken from the prefix"; }
  [ "$(stat -c %s "$shot")" -gt 10000 ] || fail "the menu screenshot from $where is empty"
  if grep -q '\[error\]\|\[warning\]\|\[critical\]' "$log"; then
    grep '\[error\]\|\[warning\]\|\[critical\]' "$log" | head -5
    fail "the installed game logged errors or warnings when started from $where"
  fi
  grep -q "Remote configuration: no address is set" "$log" || { cat "$log"; fail "the working folder's config/ was read"; }
done
echo "installed game played from $prefix (source and build hidden: $hidden)"

# A program with no assets anywhere says so and exits 1 instead of showing raw text keys.
# (Only where no copy is installed in the configured prefix, which the program would rightly find.)
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
if [ ! -e "$configured/share/quiver" ]; then
  mkdir -p "$work/lonely/bin"
  cp "$prefix/bin/quiver" "$work/lonely/bin/"
  set +e
  (cd / && env -u QUIVER_ASSETS "$work/lonely/bin/quiver" --headless --seconds 1 --data-dir "$work/lonely/data") \
    >/dev/null 2>"$work/err.txt"
  code=$?
  set -e
  [ "$code" = 1 ] || fail "a game without assets exited $code, not 1"
  grep -q "assets were not found" "$work/err.txt" || fail "a game without assets does not say so"
  set +e
  (cd / && env -u QUIVER_ASSETS "$work/lonely/bin/quiver" --size 10x10 --data-dir "$work/lonely/data") >/dev/null 2>&1
  code=$?
  set -e
  [ "$code" = 2 ] || fail "a bad command line without assets exited $code, not 2: usage comes first"
fi
