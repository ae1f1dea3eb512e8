#!/bin/sh
# Installs the .deb on this machine as a user would, starts the installed program on a display of
# its own (Xvfb) as the menu starts it and as "Open with" on a folder does, and offscreen, and
# removes the package again, also when a step fails.
#   deb-smoke-test.sh DEB VERSION
# Installing needs root; as anyone else, and where zrecfix is installed already (it is not ours to
# remove), the test is skipped with exit code 77.
set -eu
. "$(dirname "$0")/../scripts/lib/own-display.sh"
deb=$1 version=$2
caption='Корректор USB zrec-файлов'

if [ "$(id -u)" -ne 0 ]; then
  echo "Skipped: installing a package needs root."
  exit 77
fi
if dpkg-query -W -f='${Status}\n' zrecfix 2>/dev/null | grep -q ' installed$'; then
  echo "Skipped: a zrecfix package is installed on this machine already."
  exit 77
fi

fail() {
  echo "$*" >&2
  exit 1
}

# What the package says of itself and what it carries.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not version $version"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins qt6-translations-l10n libc6 \
    libstdc++6; do
  printf '%s\n' "$depends" | grep -q "\\b$needed\\b" || fail "the package does not depend on $needed"
done
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/zrecfix ./usr/share/applications/zrecfix.desktop \
    ./usr/share/icons/hicolor/48x48/apps/zrecfix.png ./usr/share/doc/zrecfix/user-guide.ru.md \
    ./usr/share/doc/zrecfix/changes.ru.md.gz \
    ./usr/share/man/man1/zrecfix.1.gz ./usr/share/man/ru/man1/zrecfix.1.gz; do
  printf '%s\n' "$contents" | grep -q " $file\$" || fail "the package lacks $file"
done
# The program is offered for folders ("Open with"), never made their default application.
if printf '%s\n' "$contents" | grep -Eq '(mimeapps|defaults)\.list$'; then
  fail "the package changes the default applications"
fi

# Another apt or dpkg at work (a daily update, say) holds the lock for a while: wait for it.
apt_wait='-o DPkg::Lock::Timeout=300'
work=$(mktemp -d)
program_pid= xvfb_pid=
cleanup() {
  status=$?
  [ -z "$program_pid" ] || { kill -KILL "$program_pid" 2>/dev/null || true; }
  stop_own_display
  DEBIAN_FRONTEND=noninteractive apt-get $apt_wait purge -y -q zrecfix >/dev/null 2>&1 ||
    { echo "could not remove the zrecfix package" >&2; status=1; }
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

DEBIAN_FRONTEND=noninteractive apt-get $apt_wait install -y -q --no-install-recommends "$deb" ||
  fail "apt-get could not install $deb"
for file in /usr/bin/zrecfix /usr/share/applications/zrecfix.desktop \
    /usr/share/doc/zrecfix/user-guide.ru.md /usr/share/doc/zrecfix/changes.ru.md.gz; do
  [ -e "$file" ] || fail "$file is not installed"
done
# "zrecfix --help" and both manual pages send the reader to the guide: it is where they say.
# named_guide: the first path under the package's documents in the text on standard input, with
# the manual pages' "\-" read as "-".
named_guide() {
  sed 's/\\-/-/g' | grep -o '/usr/share/doc/zrecfix/[^ )]*' | head -n 1
}
for guide in "$(zrecfix --help | named_guide)" \
    "$(zcat /usr/share/man/man1/zrecfix.1.gz | named_guide)" \
    "$(zcat /usr/share/man/ru/man1/zrecfix.1.gz | named_guide)"; do
  [ -n "$guide" ] && [ -f "$guide" ] || fail "the guide is not where --help or man says: \"$guide\""
done
for line in 'Exec=zrecfix %f' 'MimeType=inode/directory;'; do
  grep -qxF "$line" /usr/share/applications/zrecfix.desktop ||
    fail "the menu entry lacks the line $line"
done

# wait_for CONDITION...: polls the command until it succeeds; fails after a generous while.
wait_for() {
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -le 600 ] || return 1
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.1
  done
}
# catches_terminate PROGRAM: whether the started job runs PROGRAM and catches SIGTERM. Until
# its exec the job is a copy of this shell, which catches SIGTERM for its trap: a signal then
# would be taken by that copy and lost with the exec.
catches_terminate() {
  [ "$(readlink "/proc/$program_pid/exe" 2>/dev/null)" = "$1" ] || return 1
  caught=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$program_pid/status" 2>/dev/null)
  [ -n "$caught" ] && [ $(( (0x$caught >> 14) & 1 )) -eq 1 ]  # bit 14: SIGTERM (15)
}
# ended: whether the program has ended, reaped by this shell already or not yet.
ended() {
  [ ! -e "/proc/$program_pid" ] ||
    grep -q '^State:[[:space:]]*Z' "/proc/$program_pid/status" 2>/dev/null
}
# window_titled TITLE: whether a window with exactly that title is shown.
window_titled() {
  xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\""
}
# program_window: prints the id of the program's shown window, nothing while there is none.
program_window() {
  xdotool search --all --onlyvisible --pid "$program_pid" --name . 2>/dev/null | head -n 1
}
# report_is TEXT: whether the program's report holds exactly TEXT, as a user would copy it: a
# click in the report, Ctrl+A, Ctrl+C, and the clipboard read back.
report_is() {
  window=$(program_window)
  [ -n "$window" ] || return 1
  xdotool mousemove --window "$window" 100 50 click 1 key ctrl+a ctrl+c 2>/dev/null || return 1
  [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}
# stop_program: SIGTERM closes the window as its close box does; the program must end with 0.
stop_program() {
  kill -TERM "$program_pid"
  wait_for ended || fail "the program did not end within a minute of SIGTERM"
  status=0
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" -eq 0 ] || fail "the program ended with exit code $status"
}

# On a display: the program as the menu entry starts it.
start_own_display "$work/display" || fail "Xvfb did not start"
QT_QPA_PLATFORM=xcb /usr/bin/zrecfix &
program_pid=$!
wait_for window_titled "$caption" ||
  fail "the installed program showed no window \"$caption\""
stop_program

# On a display: the program as "Open with" on a folder starts it, found through PATH, from
# elsewhere. The folder's Data is checked, and the caption names it.
stick="$work/Флешка с данными"
mkdir "$stick" "$stick/Data"
: >"$stick/Data/00001-010124-120000.zrec"
(cd / && QT_QPA_PLATFORM=xcb exec zrecfix "$stick") &
program_pid=$!
wait_for window_titled "$stick/Data — $caption" ||
  fail "the program started on a folder showed no window \"$stick/Data — $caption\""
window=$(program_window)
# A click on "Проверить", which stands 268 to 293 pixels down, its centre 156 pixels across.
xdotool mousemove --window "$window" 156 280 click 1
wait_for report_is '00001-010124-120000.zrec…ok' ||
  fail "the program started on a folder did not report on its Data folder"
stop_program
# As over SSH: no display, the report on standard output, the outcome in the exit status.
status=0
out=$(env -u DISPLAY QT_QPA_PLATFORM=xcb zrecfix --check "$stick") || status=$?
[ "$out" = '00001-010124-120000.zrec…ok' ] && [ "$status" -eq 0 ] ||
  fail "zrecfix --check without a display printed \"$out\" and ended with $status"
rm -r "$stick"

# Offscreen: a copy beside a Data folder, as the user guide tells.
mkdir "$work/stick" "$work/stick/Data"
cp /usr/bin/zrecfix "$work/stick/"
unset DISPLAY
QT_QPA_PLATFORM=offscreen "$work/stick/zrecfix" &
program_pid=$!
wait_for catches_terminate "$work/stick/zrecfix" ||
  fail "the copied program did not come up offscreen"
stop_program
echo "The package installs, its program starts on a display and offscreen, and it is removed."
