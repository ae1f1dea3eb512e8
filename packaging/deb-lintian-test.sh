#!/bin/sh
# Runs Debian's package checker over the .deb as a Debian archive would. Any tag fails the test,
# the notes ("I:") and the pedantic ones ("P:") too: most of what our own build writes for the
# package (the copyright file, the changelog, the manual page, the hardening) lintian can only
# judge there. A tag meant to stay belongs in the override file shipped with the package
# (packaging/lintian/zrecfix), with its reason. Then the binary is checked for what Debian's
# build flags give it.
#   deb-lintian-test.sh DEB
set -eu
deb=$1
if ! command -v lintian >/dev/null 2>&1; then
  echo "lintian is not installed; ./scripts/test installs it from Debian." >&2
  exit 1
fi
# lintian warns on standard error that it runs as root; that says nothing about the package.
status=0
# (Shown overrides would count as tags of their own, so they are counted apart below.)
lintian --fail-on error,warning,info,pedantic --display-info --pedantic --tag-display-limit 0 \
  "$deb" || status=$?
if [ "$status" -ne 0 ]; then
  echo "lintian reports a tag on $deb that the package does not override (exit code $status)." >&2
  exit 1
fi
echo "lintian reports no tag on $deb but the overridden ones:"
lintian --show-overrides --display-info --pedantic "$deb" | grep '^O:' || true

fail() {
  echo "$*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
program=$work/usr/bin/zrecfix
readelf -W -S "$program" | grep -q ' \.comment ' && fail "the program has a .comment section"
readelf -W -l "$program" | grep -q 'GNU_RELRO' || fail "the program has no read-only relocations"
readelf -W -d "$program" | grep -Eq '\(FLAGS_1\).*\bNOW\b' || fail "the program is not bound now"
symbols=$(readelf -W --dyn-syms "$program")
printf '%s\n' "$symbols" | grep -q '__stack_chk_fail' || fail "the program has no stack protector"
printf '%s\n' "$symbols" | grep -Eq '__[a-z0-9_]+_(chk|2)@' || fail "the program has no fortified call"
echo "The program has no .comment section and is built with Debian's hardening flags."
