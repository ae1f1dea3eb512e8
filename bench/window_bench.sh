#!/bin/sh
# Times one "Проверить" through the Linux program's window over many small data files against
# `cat` of the same files, on the offscreen platform and on an X display of its own (Xvfb).
#   bench/window_bench.sh [BUILD_DIR] [BENCH_OPTIONS...]
# BUILD_DIR defaults to build/linux; BENCH_OPTIONS go to zrecfix_window_bench (--files 5000
# --records 64 --runs 5 --dir FOLDER by default). Xvfb picks a free display itself and is
# stopped by its process id at the end.
set -eu
. "$(dirname "$0")/../scripts/lib/own-display.sh"
build=${1:-build/linux}
[ $# -gt 0 ] && shift
bench="$build/bench/zrecfix_window_bench"
[ -x "$bench" ] || { echo "build $bench first (cmake --build --preset linux)" >&2; exit 1; }

echo "== offscreen"
QT_QPA_PLATFORM=offscreen "$bench" "$@"

display_file=$(mktemp)
cleanup() {
  stop_own_display
  rm -f "$display_file"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
start_own_display "$display_file" || { echo "Xvfb did not start" >&2; exit 1; }

echo "== xcb on Xvfb"
QT_QPA_PLATFORM=xcb "$bench" "$@"
