#!/bin/sh
# Runs a Windows program under Wine with the build's own prefix and no debug output.
#   wine-run.sh --init     make the prefix (once, before the tests)
#   wine-run.sh --stop     wait for the prefix's wineserver to end, and stop it
#   wine-run.sh PROGRAM [ARGS...]
set -e
: "${ZRECFIX_WINEPREFIX:=$PWD/wineprefix}"
export WINEPREFIX="$ZRECFIX_WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if command -v wine64 >/dev/null 2>&1; then wine=wine64
elif [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64
else wine=wine; fi
if [ -x /usr/lib/wine/wineserver64 ]; then server=/usr/lib/wine/wineserver64; else server=wineserver; fi
case "$1" in
  --init)
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot -i >/dev/null 2>&1 || true
    # The tests start at the designed 96 dpi, also after a run cut off while one of them had set
    # another density.
    "$wine" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
    exec "$server" -w ;;
  --stop) "$server" -k 2>/dev/null || true; exit 0 ;;
esac
exec "$wine" "$@"
