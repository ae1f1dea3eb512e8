#!/bin/sh
# Runs Debian's package checker over the .deb as a Debian archive would. An error fails the test,
# and so does a warning: the package has none, and most of what our own build writes for it (the
# copyright file, the changelog, the manual page) lintian can only warn about. A warning meant to
# stay belongs in a lintian override shipped with the package, with its reason. Notes ("I:") are
# printed, so the log shows what is left.
#   deb-lintian-test.sh DEB
set -eu
deb=$1
if ! command -v lintian >/dev/null 2>&1; then
  echo "lintian is not installed; ./scripts/test installs it from Debian." >&2
  exit 1
fi
# lintian warns on standard error that it runs as root; that says nothing about the package.
status=0
lintian --fail-on error,warning --display-info --no-tag-display-limit "$deb" || status=$?
if [ "$status" -ne 0 ]; then
  echo "lintian reports an error or a warning on $deb (exit code $status)." >&2
  exit 1
fi
echo "lintian reports no error and no warning on $deb."
