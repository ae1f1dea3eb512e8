# An X server of the caller's own (Xvfb) for scripts that show a real window. Other jobs may share
# the machine, so Xvfb picks a free display itself (-displayfd) instead of taking a fixed number.
# POSIX sh; source it, then:
#   start_own_display FILE [WIDTHxHEIGHT]  starts Xvfb (1024x768 unless told), waits until it
#       writes its display number to FILE, exports DISPLAY and sets xvfb_pid. Returns 1 when the
#       server did not start.
#   stop_own_display  stops that server by its process id (for an EXIT trap; safe to call twice).
# The server keeps its state when its last client goes (-noreset), so that each of the programs a
# script starts one after another meets the same server, not one starting over.

start_own_display() {
  Xvfb -displayfd 3 -screen 0 "${2:-1024x768}x24" -nolisten tcp -noreset 3>"$1" 2>/dev/null &
  xvfb_pid=$!
  own_display_tries=0
  while [ ! -s "$1" ]; do
    own_display_tries=$((own_display_tries + 1))
    if [ "$own_display_tries" -gt 300 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  DISPLAY=:$(head -n 1 "$1")
  export DISPLAY
}

stop_own_display() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}
