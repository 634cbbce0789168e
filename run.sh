#!/usr/bin/env bash
# Builds what is missing and starts one of the programs: ./run.sh [runpack|codegrid|codelist]
set -euo pipefail
cd "$(dirname "$0")"
program=${1:-runpack}
case "$program" in
  runpack|codegrid|codelist) ;;
  *) echo "usage: ./run.sh [runpack|codegrid|codelist]" >&2; exit 2 ;;
esac

# Before anything is installed or built: without a display the program could not show its window.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: $program is a window program and needs a desktop session." >&2
  echo "Without one, start it inside a virtual display (Debian packages xvfb and xauth):" >&2
  echo "  xvfb-run -a ./run.sh $program" >&2
  exit 1
fi

source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

# A first configure leaves out the tests and benchmarks, which need more than the programs do;
# a build folder that ./test.sh configured keeps its settings.
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build >/dev/null
else
  cmake -S . -B build -DBUILD_TESTS=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build build -j"$(nproc)" --target "$program"
exec "./build/bin/$program"
