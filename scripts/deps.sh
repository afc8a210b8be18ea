#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, only those missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libcurl4-openssl-dev ca-certificates
  libsndfile1-dev libsdl2-dev libstb-dev libtag1-dev libpng-dev libturbojpeg0-dev libfftw3-dev
  fonts-dejavu-core fonts-wqy-microhei zlib1g-dev
  libcpp-httplib-dev nlohmann-json3-dev rapidjson-dev
  clang xvfb xauth xdotool  # xdotool: scripts/record_playthrough.sh and the windowed run test
  aubio-tools  # bench/analysis times its beat tracker program as a reference
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
    echo "deps: these Debian packages are missing and this user cannot install them:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
# The package lists may be stale or absent on a new machine.
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
