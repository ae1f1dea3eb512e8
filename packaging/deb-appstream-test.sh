#!/bin/sh
# Checks the AppStream file the .deb carries with AppStream's own validator, as software centres
# and Debian's archive read it: an error or a warning fails the test; its notes are printed.
# The newest release it lists must be the package's version, and every release has its notes in
# Russian too. The package also carries the Russian list of changes those notes come from.
#   deb-appstream-test.sh DEB VERSION CHANGES_RU
set -eu
deb=$1 version=$2 changes_ru=$3
if ! command -v appstreamcli >/dev/null 2>&1; then
  echo "appstreamcli is not installed; ./scripts/test installs it from Debian." >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
metainfo=$work/usr/share/metainfo/invalid.example.zrecfix.metainfo.xml
[ -f "$metainfo" ] || { echo "the package lacks ${metainfo#"$work"}" >&2; exit 1; }
# --no-net: the validator would otherwise fetch what the file links to. One note stays: the ID's
# top-level domain, "invalid", is unknown to it (see the file's comment).
appstreamcli validate --no-net --pedantic --explain "$metainfo" ||
  { echo "appstreamcli finds an error or a warning in the AppStream file" >&2; exit 1; }
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1)
[ "$newest" = "<release version=\"$version\"" ] ||
  { echo "the newest release of the AppStream file is not $version: $newest" >&2; exit 1; }
# The desktop file it names is the one the package installs.
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ -f "$work/usr/share/applications/$launchable" ] ||
  { echo "the AppStream file launches $launchable, which the package lacks" >&2; exit 1; }
# Each release's description: its English items, then its Russian ones.
releases=$(grep -c '<release ' "$metainfo")
russian=$(awk '/<release /{ru=0} /<li xml:lang="ru">/{ru=1} /<\/release>/{n+=ru} END{print n+0}' \
  "$metainfo")
[ "$releases" -gt 0 ] && [ "$russian" -eq "$releases" ] ||
  { echo "$russian of the $releases releases of the AppStream file have Russian notes" >&2; exit 1; }

# The Russian list of changes, compressed as Debian asks, as docs/changes.ru.md has it.
changes=$work/usr/share/doc/zrecfix/changes.ru.md.gz
[ -f "$changes" ] || { echo "the package lacks ${changes#"$work"}" >&2; exit 1; }
gzip -t "$changes" || { echo "${changes#"$work"} is not a whole gzip file" >&2; exit 1; }
gzip -dc "$changes" | cmp -s - "$changes_ru" ||
  { echo "${changes#"$work"} is not docs/changes.ru.md" >&2; exit 1; }
newest_ru=$(grep -m 1 '^## ' "$changes_ru" | cut -d ' ' -f 2)
[ "$newest_ru" = "$version" ] ||
  { echo "the newest section of the Russian list of changes is $newest_ru, not $version" >&2; exit 1; }
echo "appstreamcli finds no error and no warning in the AppStream file, whose releases all have"
echo "Russian notes; the package carries the Russian list of changes."
