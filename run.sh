#!/usr/bin/env bash
# Builds what is missing and starts one of the programs: ./run.sh [runpack|codegrid|codelist]
set -euo pipefail
cd "$(dirname "$0")"
program=${1:-runpack}
case "$program" in
  runpack|codegrid|codelist) ;;
  *) echo "usage: ./run.sh [runpack|codegrid|codelist]" >&2; exit 2 ;;
esac

source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target "$program"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: $program is a window program and needs a desktop session." >&2
  echo "Without one, start it inside a virtual display:" >&2
  echo "  xvfb-run -a ./build/bin/$program   (Debian packages xvfb and xauth)" >&2
  exit 1
fi
exec "./build/bin/$program"
