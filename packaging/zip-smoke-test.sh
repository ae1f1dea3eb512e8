#!/bin/sh
# Unpacks the Windows ZIP as a user would and starts the program where it lies, under Wine.
#   zip-smoke-test.sh CMAKE ZIP GUIDE_SOURCE GUIDE_NAME WINE_RUN RUN_UNDER_XVFB TEST
# The ZIP must hold one folder with exactly zrecfix.exe and the guide, no DLL; the guide must be
# the Markdown source with a UTF-8 byte order mark and CRLF line ends, as Notepad wants it. TEST
# then drives the unpacked program.
set -eu
cmake=$1 zip=$2 guide_source=$3 guide_name=$4 wine_run=$5 run_under_xvfb=$6 test=$7

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
trap 'exit 1' INT TERM
(cd "$unpacked" && "$cmake" -E tar xf "$zip")

folder=$(basename "$zip" .zip)
expected=$(printf '%s\n' "$folder/$guide_name" "$folder/zrecfix.exe")
found=$(cd "$unpacked" && find . -mindepth 1 ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$found" != "$expected" ]; then
  printf 'The ZIP should hold exactly:\n%s\nIt holds:\n%s\n' "$expected" "$found" >&2
  exit 1
fi

guide=$unpacked/$folder/$guide_name
if [ "$(head -c 3 "$guide" | od -An -tx1 | tr -d ' \n')" != efbbbf ]; then
  echo "$guide_name does not begin with a UTF-8 byte order mark" >&2
  exit 1
fi
if ! tail -c +4 "$guide" | awk '!/\r$/ { bare++ } END { exit bare > 0 }'; then
  echo "$guide_name has a line that does not end in CRLF" >&2
  exit 1
fi
if ! tail -c +4 "$guide" | tr -d '\r' | cmp -s - "$guide_source"; then
  echo "$guide_name says something else than $guide_source" >&2
  exit 1
fi

"$run_under_xvfb" "$wine_run" "$unpacked/$folder/zrecfix.exe" "$test"
