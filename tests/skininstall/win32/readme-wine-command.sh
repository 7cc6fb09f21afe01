#!/bin/sh
# The README's command for the Windows build under Wine, run as the README
# shows it: in the skin folder, "WINEPREFIX=<prefix> wine skininstall.exe",
# with a prefix of this test's own that Wine makes (the game's installer
# played by "wine reg add" in the 32-bit view). The console text is compared
# byte for byte (the credit line taken from the run, as the suites do), the
# skin's nine copies likewise, and Wine reads the marker back.
#
#   readme-wine-command.sh SKININSTALL.EXE README.md WORKFOLDER
set -eu
exe=$1
readme=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

command=$(grep -o 'WINEPREFIX=<prefix> wine skininstall.exe' "$readme" | head -n 1)
if [ -z "$command" ]; then
    echo "FAIL: the README no longer shows 'WINEPREFIX=<prefix> wine skininstall.exe'" >&2
    exit 1
fi

rm -rf "$work"
mkdir -p "$work/skin"
prefix=$work/prefix
sh "$here/../../skinremove/posix/make-wine-prefix.sh" "$prefix"
[ -f "$prefix/system.reg" ] || { echo "FAIL: no prefix was made" >&2; exit 1; }
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

game=$prefix/drive_c/Games/Gravelmax
mkdir -p "$game/Cfg"
printf '[Car0]\r\nName=Big Truck\r\nLongName=Big Truck Rally 1\r\nCheck=ch1\r\nCrash=crash1.wav\r\nEngine=V8 1\r\nTransmission=manual\r\nTransmissionValue=3.41\r\nColor=Blue\r\nDirName=blue\r\nFrontDifferentials=open\r\nRearDifferentials=locked\r\nFrontDifferValue=0.21\r\nRearDifferValue=0.71\r\nTires=mud\r\nTiresValue=0.91\r\nWeight=2410\r\nTorque=611\r\nPower=331\r\n' \
    >"$game/Cfg/Vehicle.cfg"
cp "$game/Cfg/Vehicle.cfg" "$work/Vehicle.cfg.before"
printf '[SKINAPPEND]\r\nName=Big Truck\r\nSkinName=Red Line\r\nSkinDirName=red line\r\n' >"$work/skin/Skin.cfg"
for f in t9.tex t10.tex t11.tex t9.tex.big.tga t10.tex.big.tga t11.tex.big.tga; do
    printf '%s\000\r\n\200\377 skin file' "$f" >"$work/skin/$f"
done
cp "$exe" "$work/skin/skininstall.exe"

cd "$work/skin"
eval "$(echo "$command" | sed "s|<prefix>|'$prefix'|")" >"$work/out" 2>"$work/err" || true

rule=---------------------------------------------------------
credit=$(sed -n 3p "$work/out" | tr -d '\r')
{
    printf '%s\r\n' "$rule" '---          Gravelmax Skin Installer v1.0b           ---' "$credit" "$rule" ''
    printf "SkinFile:\t'Skin.cfg'\t( Big Truck / Red Line )\r\n\r\n"
    printf "Gravelmax found:\t'C:\\\\Games\\\\Gravelmax'\r\n"
    printf "Cfg:\t\t'Vehicle.cfg' updated.\r\n\r\nInstall Files:\r\n"
    for f in t9.tex t10.tex t11.tex t9.tex.big.tga t10.tex.big.tga t11.tex.big.tga; do
        printf -- '--> single \\ %s\t\t[OK]\r\n' "$f"
    done
    for f in t9.tex t10.tex t11.tex; do
        printf -- '--> multi  \\ %s\t\t[OK]\r\n' "$f"
    done
    printf "\r\n---\t'Red Line' Skin installed!  ---\r\n\r\n"
} >"$work/expected"

status=0
case $credit in
    ---*---) [ ${#credit} -eq 57 ] || { echo "FAIL: credit line out of its frame: $credit" >&2; status=1; } ;;
    *) echo "FAIL: credit line out of its frame: $credit" >&2; status=1 ;;
esac
if ! cmp -s "$work/expected" "$work/out"; then
    echo "FAIL: the console text differs (expected, then printed):" >&2
    od -c "$work/expected" | head -40 >&2
    od -c "$work/out" | head -40 >&2
    cat "$work/err" >&2
    status=1
fi
for f in t9.tex t10.tex t11.tex t9.tex.big.tga t10.tex.big.tga t11.tex.big.tga; do
    cmp "$work/skin/$f" "$game/Car/Big_Truck/Single/txt/red_line/$f" >&2 || status=1
done
for f in t9.tex t10.tex t11.tex; do
    cmp "$work/skin/$f" "$game/Car/Big_Truck/Multi/txt/red_line/$f" >&2 || status=1
done
if cmp -s "$work/Vehicle.cfg.before" "$game/Cfg/Vehicle.cfg"; then
    echo "FAIL: Vehicle.cfg was not updated" >&2
    status=1
fi
WINEPREFIX=$prefix wineserver -w
if ! WINEPREFIX=$prefix wine reg query 'HKLM\Software\Tarnwick\Gravelmax' /v Brisqueval /reg:32 2>/dev/null |
    grep -q 'IGEN :)'; then
    echo "FAIL: Wine does not read the marker" >&2
    status=1
fi
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
[ $status -ne 0 ] || rm -rf "$work"
exit $status
