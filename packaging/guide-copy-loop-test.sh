#!/bin/sh
# guide-copy-loop-test.sh STICK GUIDE
# Runs the user guide's commands for copying a stick that cannot be copied whole, as the guide
# prints them (only their first line, the cd onto the user's stick, is made here), against a
# stand-in stick of our own (STICK, a FUSE file system) that fails part-way: once with one worn
# file, then again on the same stick in good health, then on a stick pulled out in the middle of
# a file. Each time the copy must hold only whole files, byte for byte those of the stick, and
# every file left out must be named. Both sh and bash run the commands. Exit 77 where /dev/fuse
# cannot be used.
set -eu

stick_program=$1
guide=$2

if [ ! -w /dev/fuse ] || ! command -v fusermount3 >/dev/null 2>&1; then
  echo "skipped: /dev/fuse cannot be used here"
  exit 77
fi

work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then
    fusermount3 -u -z "$work/mount" 2>/dev/null || true
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The block of commands that follows the guide's line 'cd "/media/$USER/ИМЯ-ФЛЕШКИ/Data"', up
# to the first line that is not indented as a code block; the cd itself is left out.
awk '
  found && !/^        / { exit }
  found { print substr($0, 9) }
  $0 == "        cd \"/media/$USER/ИМЯ-ФЛЕШКИ/Data\"" { found = 1 }
' "$guide" >"$work/commands.sh"
[ -s "$work/commands.sh" ] || fail "the guide's copy commands were not found in $guide"

names="00001-010124-120000.zrec 00002-010124-130000.zrec 00003-010124-140000.zrec"
mkdir -p "$work/backing/Data" "$work/mount"
for name in $names; do
  head -c 300000 /dev/urandom >"$work/backing/Data/$name"
done

# The server's own messages (and its unmount helper's "not mounted" once it has ended) are kept
# apart and shown only if the mount fails.
mount_stick() {
  "$stick_program" "$@" "$work/backing" "$work/mount" 2>>"$work/server-errors" &
  server=$!
  tries=0
  until mountpoint -q "$work/mount"; do
    tries=$((tries + 1))
    [ "$tries" -lt 1000 ] || fail "the stick did not mount: $(cat "$work/server-errors")"
    kill -0 "$server" 2>/dev/null || fail "the stick's server ended: $(cat "$work/server-errors")"
    sleep 0.01
  done
}

unmount_stick() {
  fusermount3 -u "$work/mount"
  wait "$server" || true
  server=""
}

# run_commands SHELL HOME: the guide's commands in the stick's Data folder, as the user HOME.
run_commands() {
  (cd "$work/mount/Data" && HOME=$2 "$1" "$work/commands.sh") >"$work/said" 2>"$work/errors" ||
    fail "$1: the commands themselves failed: $(cat "$work/errors")"
}

# expect_copy HOME NAME...: the copy holds exactly these files, each equal to the stick's.
expect_copy() {
  copy="$1/копия-флешки/Data"
  shift
  held=$(cd "$copy" && ls -A | sort | tr '\n' ' ')
  wanted=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  [ "$held" = "$wanted" ] || fail "the copy holds '$held', not '$wanted'"
  for name in "$@"; do
    cmp -s "$copy/$name" "$work/backing/Data/$name" || fail "$name in the copy differs"
  done
}

# expect_said LINE...: the commands wrote exactly these lines.
expect_said() {
  if [ "$#" -eq 0 ]; then
    [ ! -s "$work/said" ] || fail "said '$(cat "$work/said")', expected nothing"
  else
    printf '%s\n' "$@" >"$work/wanted"
    cmp -s "$work/said" "$work/wanted" || fail "said '$(cat "$work/said")', not '$*'"
  fi
}

for shell in sh bash; do
  home="$work/home-$shell"
  mkdir -p "$home"

  # One worn area in the middle file: the others are copied, that one is named and left out.
  mount_stick --bad-spot=/Data/00002-010124-130000.zrec:150000
  run_commands "$shell" "$home"
  unmount_stick
  expect_copy "$home" 00001-010124-120000.zrec 00003-010124-140000.zrec
  expect_said "не скопирован: 00002-010124-130000.zrec"

  # The same commands again once the stick reads: only the missing file is copied.
  mount_stick
  run_commands "$shell" "$home"
  unmount_stick
  expect_copy "$home" $names
  expect_said

  # Pulled out in the middle of the second file: the first is whole, the rest named.
  rm -rf "$home/копия-флешки"
  mount_stick --eio-after=450000
  run_commands "$shell" "$home"
  unmount_stick
  expect_copy "$home" 00001-010124-120000.zrec
  expect_said "не скопирован: 00002-010124-130000.zrec" "не скопирован: 00003-010124-140000.zrec"
done
echo "the guide's copy commands leave only whole files"
