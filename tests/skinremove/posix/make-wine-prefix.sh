#!/bin/sh
# Makes the win64 Wine prefix that the prefix tests of one test program share
# (a CTest fixture: making a prefix takes seconds). The game's installer is
# played by "wine reg add" in the 32-bit view; system.reg as Wine left it is
# kept beside it as system.reg.made, so each test starts from those bytes.
#
#   make-wine-prefix.sh FOLDER
set -eu
prefix=$1
if ! command -v wine >/dev/null 2>&1; then
    echo "make-wine-prefix.sh: wine is not installed; the prefix tests skip" >&2
    exit 0
fi
WINEPREFIX=$prefix
WINEARCH=win64
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES
if [ -e "$prefix" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$prefix"
fi
# Address randomization off for Wine's processes where the system allows it,
# as cmake/wine-run.sh does: a Wine without its preloader now and then cannot
# map its fixed areas otherwise, and making a prefix starts many processes.
fixed=
if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed="setarch $(uname -m) -R"
fi
$fixed wine reg add 'HKLM\Software\Tarnwick\Gravelmax' /v Installpath /d 'C:\Games\Gravelmax' /reg:32 >"$prefix.log" 2>&1 ||
    { cat "$prefix.log" >&2; exit 1; }
wineserver -w
# Wine links Desktop, Documents and the like to the user's home: plain
# folders of the prefix instead, so nothing run here reaches the home.
for link in "$prefix"/drive_c/users/*/*; do
    if [ -L "$link" ]; then
        rm -f "$link" && mkdir -p "$link"
    fi
done
cp "$prefix/system.reg" "$prefix/system.reg.made"
