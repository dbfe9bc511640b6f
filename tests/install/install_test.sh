#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what lands where, then plays headlessly from another
# folder with the source tree hidden (a private mount over it where the system allows one).
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/bin/quiver" ] || fail "no bin/quiver"
[ -f "$prefix/share/quiver/Languages/english.txt" ] || fail "no assets under share/quiver"
[ -f "$prefix/share/quiver/SpawnData.json" ] || fail "no spawn table under share/quiver"
[ -f "$prefix/share/applications/io.github.quiver.Quiver.desktop" ] || fail "no desktop entry"
[ -f "$prefix/share/metainfo/io.github.quiver.Quiver.metainfo.xml" ] || fail "no AppStream metadata"
for size in 16 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/quiver.png
  [ -s "$icon" ] || fail "no ${size}px icon"
  # The PNG header holds the width and height at bytes 16-23.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}px icon is $dims"
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$prefix/share/metainfo/io.github.quiver.Quiver.metainfo.xml" >/dev/null ||
    fail "the AppStream metadata does not validate"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/io.github.quiver.Quiver.desktop" || fail "bad desktop entry"
fi

mkdir -p "$work/elsewhere"
play="cd '$work/elsewhere' && env -u QUIVER_ASSETS '$prefix/bin/quiver' --headless --seed 1 --seconds 8 \
  --data-dir '$work/data' --screenshot '7.5:$work/menu.png'"
if unshare -m true 2>/dev/null && unshare -m sh -c "mount -t tmpfs none '$source' && $play" >"$work/out.txt" 2>&1; then
  echo "played with the source tree hidden"
else
  # No private mounts here: play anyway; the log below still says which assets were used.
  sh -c "$play" >"$work/out.txt" 2>&1 || { cat "$work/out.txt"; fail "the installed game did not play"; }
fi
grep -q "Assets from $prefix/share/quiver" "$work/data/quiver.log" || { cat "$work/data/quiver.log"; fail "assets not taken from the prefix"; }
[ "$(stat -c %s "$work/menu.png")" -gt 10000 ] || fail "the menu screenshot is empty"
if grep -q "Resource not found\|could not be opened" "$work/data/quiver.log"; then
  grep "Resource not found\|could not be opened" "$work/data/quiver.log" | head -5
  fail "the installed game misses files"
fi
echo "installed game played from $prefix"
