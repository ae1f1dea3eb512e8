#!/bin/sh
# Runs a Windows test program under Wine on a display of its own.
#   run-under-xvfb.sh WINE_RUN PROGRAM TEST [ARGS...]
# WINE_RUN is the build's Wine runner; PROGRAM, the zrecfix.exe under test, reaches the test as a
# Windows path in ZRECFIX_PROGRAM. Xvfb picks a free display itself and is stopped by its process
# id at the end, after the prefix's wineserver, so no run leaves a process behind.
set -eu
wine_run=$1 program=$2
shift 2

display_file=$(mktemp)
cleanup() {
  "$wine_run" --stop
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -f "$display_file"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A wineserver left from an earlier test knows no display; start from none.
"$wine_run" --stop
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
DISPLAY=:$(head -n 1 "$display_file")
export DISPLAY

# Wine shows the root of the Linux file system as drive Z:.
ZRECFIX_PROGRAM="Z:$(printf '%s' "$program" | tr / '\\')"
export ZRECFIX_PROGRAM

status=0
"$wine_run" "$@" || status=$?
exit "$status"
