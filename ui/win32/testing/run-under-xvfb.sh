#!/bin/sh
# Runs a Windows test program under Wine on a display of its own.
#   run-under-xvfb.sh WINE_RUN PROGRAM TEST [ARGS...]
# WINE_RUN is the build's Wine runner; PROGRAM, the zrecfix.exe under test, reaches the test as a
# Windows path in ZRECFIX_PROGRAM. Xvfb picks a free display itself and is stopped by its process
# id at the end, after the prefix's wineserver, so no run leaves a process behind.
set -eu
. "$(dirname "$0")/../../../scripts/lib/own-display.sh"
wine_run=$1 program=$2
shift 2

display_file=$(mktemp)
cleanup() {
  "$wine_run" --stop
  stop_own_display
  rm -f "$display_file"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A wineserver left from an earlier test knows no display; start from none.
"$wine_run" --stop
start_own_display "$display_file" || { echo "Xvfb did not start" >&2; exit 1; }

# Wine shows the root of the Linux file system as drive Z:.
ZRECFIX_PROGRAM="Z:$(printf '%s' "$program" | tr / '\\')"
export ZRECFIX_PROGRAM

status=0
"$wine_run" "$@" || status=$?
exit "$status"
