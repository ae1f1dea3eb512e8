#!/bin/sh
# Times one "Проверить" through the Linux program's window over many small data files against
# `cat` of the same files, on the offscreen platform and on an X display of its own (Xvfb).
#   bench/window_bench.sh [BUILD_DIR] [BENCH_OPTIONS...]
# BUILD_DIR defaults to build/linux; BENCH_OPTIONS go to zrecfix_window_bench (--files 5000
# --records 64 --runs 5 --dir FOLDER by default). Xvfb picks a free display itself and is
# stopped by its process id at the end.
set -eu
build=${1:-build/linux}
[ $# -gt 0 ] && shift
bench="$build/bench/zrecfix_window_bench"
[ -x "$bench" ] || { echo "build $bench first (cmake --build --preset linux)" >&2; exit 1; }

echo "== offscreen"
QT_QPA_PLATFORM=offscreen "$bench" "$@"

display_file=$(mktemp)
cleanup() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -f "$display_file"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
tries=0
while [ ! -s "$display_file" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 300 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.1
done

echo "== xcb on Xvfb"
DISPLAY=:$(head -n 1 "$display_file") QT_QPA_PLATFORM=xcb "$bench" "$@"
