#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the headless runs need; skips what is present.
set -euo pipefail
PKGS=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfluidsynth-dev timgm6mb-soundfont
  libbox2d-dev nlohmann-json3-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev
  libspdlog-dev libfmt-dev libcli11-dev libfontconfig-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei python3
  appstream appstream-util desktop-file-utils  # the install test validates the metadata with these
)
# Extra packages a caller needs only for its own build (clang for the sanitizer and fuzz builds).
read -r -a extra <<<"${QUIVER_DEPS_EXTRA:-}"
PKGS+=("${extra[@]}")
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
