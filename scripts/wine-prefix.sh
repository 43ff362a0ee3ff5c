#!/usr/bin/env bash
# Makes a fresh Wine prefix for running the Windows build.
#
#   scripts/wine-prefix.sh DIR    removes DIR if present and makes a new prefix there
#
# The prefix is set up the way the tests need it: no Mono and no Gecko (they
# would be offered for download on first start), and windows that Wine leaves
# unmanaged, so that closing one does not wait for a window manager that a
# bare Xvfb does not have. Run the program in it with the environment that
# `scripts/wine-prefix.sh --env DIR` prints.
set -u

wine_env() {
    printf 'WINEPREFIX=%q\n' "$1"
    echo 'WINEDEBUG=-all'
    echo 'WINEDLLOVERRIDES=mscoree,mshtml='
    echo 'WINEARCH=win64'
}

if [ "${1:-}" = --env ]; then
    [ $# -eq 2 ] || { echo "usage: wine-prefix.sh --env DIR" >&2; exit 2; }
    wine_env "$2"
    exit 0
fi
[ $# -eq 1 ] || { echo "usage: wine-prefix.sh DIR | --env DIR" >&2; exit 2; }

dir=$1
case "$dir" in
/*) ;;
*) dir=$PWD/$dir ;;
esac
# A stray HOME prefix must never be touched by accident.
if [ "$dir" = "${HOME:-/nonexistent}/.wine" ]; then
    echo "wine-prefix.sh: refusing to recreate $dir" >&2
    exit 2
fi

while IFS= read -r line; do export "${line?}"; done < <(wine_env "$dir")
# wineboot has no window to show; keep it off any display of the caller.
unset DISPLAY

# Only an empty folder or an earlier prefix is ever removed.
if [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ] && [ ! -f "$dir/system.reg" ]; then
    echo "wine-prefix.sh: $dir is neither empty nor a Wine prefix" >&2
    exit 2
fi

# A previous server for this prefix would keep the old files open.
[ -d "$dir" ] && timeout 30 wineserver -k >/dev/null 2>&1
rm -rf "$dir"
mkdir -p "$(dirname "$dir")"

if ! timeout 180 wine wineboot --init >/dev/null 2>&1; then
    echo "wine-prefix.sh: wineboot failed in $dir" >&2
    exit 1
fi
timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    >/dev/null 2>&1 || { echo "wine-prefix.sh: could not set Managed=N" >&2; exit 1; }
# Write the registry to disk and let the server go before the prefix is used.
timeout 60 wineserver -w
if [ ! -f "$dir/system.reg" ] || ! grep -q '"Managed"="N"' "$dir/user.reg"; then
    echo "wine-prefix.sh: prefix in $dir is incomplete" >&2
    exit 1
fi
exit 0
