#!/bin/sh
# Unpacks the Windows ZIP as a user would and starts the program where it lies, under Wine.
#   zip-smoke-test.sh CMAKE ZIP PLAIN_GUIDE PLAIN_CHANGES PLAIN_LICENSE WINE_RUN RUN_UNDER_XVFB TEST
# The ZIP must hold one folder with exactly zrecfix.exe, the console program zrecfixc.exe, the
# guide, the Russian list of changes and the licence, no DLL; the texts must be the ones this build wrote for Notepad (a UTF-8 byte
# order mark and CRLF line ends for the guide and the changes, CRLF for the licence). TEST then
# drives the unpacked program.
set -eu
cmake=$1 zip=$2 plain_guide=$3 plain_changes=$4 plain_license=$5 wine_run=$6 run_under_xvfb=$7
test=$8
guide_name=$(basename "$plain_guide") license_name=$(basename "$plain_license")
changes_name=$(basename "$plain_changes")

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
trap 'exit 1' INT TERM
(cd "$unpacked" && "$cmake" -E tar xf "$zip")

folder=$(basename "$zip" .zip)
expected=$(printf '%s\n' "$folder/$license_name" "$folder/$guide_name" "$folder/$changes_name" \
  "$folder/zrecfix.exe" "$folder/zrecfixc.exe" | LC_ALL=C sort)
found=$(cd "$unpacked" && find . -mindepth 1 ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$found" != "$expected" ]; then
  printf 'The ZIP should hold exactly:\n%s\nIt holds:\n%s\n' "$expected" "$found" >&2
  exit 1
fi

guide=$unpacked/$folder/$guide_name changes=$unpacked/$folder/$changes_name
for text in "$guide" "$changes"; do
  if [ "$(head -c 3 "$text" | od -An -tx1 | tr -d ' \n')" != efbbbf ]; then
    echo "$(basename "$text") does not begin with a UTF-8 byte order mark" >&2
    exit 1
  fi
done
for text in "$guide" "$changes" "$unpacked/$folder/$license_name"; do
  if ! awk '!/\r$/ { bare++ } END { exit bare > 0 }' "$text"; then
    echo "$(basename "$text") has a line that does not end in CRLF" >&2
    exit 1
  fi
done
# What the release document tests read is what ships.
cmp -s "$guide" "$plain_guide" || { echo "$guide_name is not the guide this build wrote" >&2; exit 1; }
cmp -s "$changes" "$plain_changes" ||
  { echo "$changes_name is not the list of changes this build wrote" >&2; exit 1; }
cmp -s "$unpacked/$folder/$license_name" "$plain_license" ||
  { echo "$license_name is not the licence this build wrote" >&2; exit 1; }

"$run_under_xvfb" "$wine_run" "$unpacked/$folder/zrecfix.exe" "$test"
