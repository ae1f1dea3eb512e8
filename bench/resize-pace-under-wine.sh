#!/bin/sh
# The resize benchmark of the Windows window under Wine on a display of its own: builds the
# windows preset's benchmark, then runs it (see docs/PERFORMANCE.md).
#   bench/resize-pace-under-wine.sh [--lines N] [--runs R]
# It leaves no process behind: the Xvfb it starts and the prefix's wineserver are stopped at the end.
set -eu
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
cmake --build --preset windows --target zrecfix zrecfix_resize_pace
build=$PWD/build/windows
export ZRECFIX_WINEPREFIX="$build/wineprefix"
[ -d "$ZRECFIX_WINEPREFIX" ] || cmake/wine-run.sh --init
exec ui/win32/testing/run-under-xvfb.sh cmake/wine-run.sh "$build/zrecfix.exe" \
  "$build/bench/zrecfix_resize_pace.exe" "$@"
