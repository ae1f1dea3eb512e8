#!/bin/sh
# Tries the Debian changelog writer: the date line of each entry against GNU date's own RFC 2822
# form over a table of dates (leap days, turns of month, year and century), items that are too
# long or not items at all refused, and the changelog made from CHANGELOG.md read back by
# dpkg-parsechangelog with the project's version first.
#   debian-changelog-test.sh CMAKE WRITER CHANGELOG_MD VERSION MAINTAINER
set -eu
cmake=$1 writer=$2 changelog_md=$3 version=$4 maintainer=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
failures=0
fail() {
  echo "$*" >&2
  failures=$((failures + 1))
}

# write SOURCE: the Debian changelog of SOURCE into $work/changelog; fails as the writer fails.
write() {
  "$cmake" -DSOURCE="$1" -DTARGET="$work/changelog" -DPACKAGE=zrecfix "-DMAINTAINER=$maintainer" \
    -P "$writer" >"$work/log" 2>&1
}

for stamp in "2026-12-18 17:50" "2026-12-18 11:21" "2000-02-29 00:00" "2000-03-01 23:59" \
    "2100-02-28 12:00" "2100-03-01 12:00" "2024-02-29 08:30" "2023-12-31 23:59" \
    "2024-01-01 00:00" "1999-01-31 06:05" "2038-01-19 03:14"; do
  printf '# Changes\n\n## 1.2.3 — %s UTC\n\n- An item\n  and its next line.\n' "$stamp" \
    >"$work/CHANGELOG.md"
  if ! write "$work/CHANGELOG.md"; then
    fail "the writer refused a changelog dated $stamp: $(cat "$work/log")"
    continue
  fi
  expected=$(LC_ALL=C date -u -R -d "$stamp UTC")
  got=$(sed -n 's/^ -- .*>  //p' "$work/changelog")
  [ "$got" = "$expected" ] || fail "$stamp: the writer says \"$got\", GNU date \"$expected\""
done

long=$(printf '%078d' 0)
for refused in "- $long" "Some paragraph in a version" "### A subheading"; do
  printf '## 1.2.3 — 2026-12-18 17:50 UTC\n\n%s\n' "$refused" >"$work/CHANGELOG.md"
  ! write "$work/CHANGELOG.md" || fail "the writer took the line \"$refused\""
done

if write "$changelog_md"; then
  parsed=$(dpkg-parsechangelog -l "$work/changelog" --show-field Version 2>"$work/warnings")
  [ "$parsed" = "$version" ] || fail "the newest entry is \"$parsed\", not $version"
  [ ! -s "$work/warnings" ] || fail "dpkg-parsechangelog warns: $(cat "$work/warnings")"
  entries=$(dpkg-parsechangelog -l "$work/changelog" --format rfc822 --all | grep -c "^Version:")
  headings=$(grep -c '^## ' "$changelog_md")
  [ "$entries" -eq "$headings" ] || fail "$entries entries from $headings versions"
else
  fail "the writer refused $changelog_md: $(cat "$work/log")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "The Debian changelog writer agrees with GNU date and dpkg-parsechangelog."
