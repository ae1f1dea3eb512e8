#!/bin/sh
# The processor-time benchmark of the Windows program under Wine on a display of its own: builds
# the windows preset's program and benchmark, then runs it (see docs/PERFORMANCE.md).
#   bench/command-cpu-under-wine.sh [--files N] [--megabytes M] [--runs R]
# It leaves no process behind: the Xvfb it starts and the prefix's wineserver are stopped at the end.
set -eu
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
cmake --build --preset windows --target zrecfix zrecfix_command_cpu
build=$PWD/build/windows
export ZRECFIX_WINEPREFIX="$build/wineprefix"
[ -d "$ZRECFIX_WINEPREFIX" ] || cmake/wine-run.sh --init
exec ui/win32/testing/run-under-xvfb.sh cmake/wine-run.sh "$build/zrecfix.exe" \
  "$build/bench/zrecfix_command_cpu.exe" "$@"
