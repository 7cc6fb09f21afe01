#!/usr/bin/env bash
# Builds the kit and runs it on the bundled example skin (examples/skin) in a
# scratch copy, build/example-run/skin, so the repository stays untouched.
# On a fresh Debian machine, run as root: missing build tools are installed
# with apt-get first.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

# --- Build tools ---------------------------------------------------------------
missing=()
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v ninja >/dev/null 2>&1 || missing+=(ninja-build)
command -v g++ >/dev/null 2>&1 || missing+=(g++)
if [ "${#missing[@]}" -gt 0 ]; then
  echo "=== installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
    echo "example.sh: missing ${missing[*]}; install them (apt-get, as root) and run again" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- Build -----------------------------------------------------------------------
echo "=== build (programs preset: the programs alone, no tests)"
cmake --preset programs >/dev/null
cmake --build --preset programs
bin="$root/build/programs"

# --- Scratch copy of the example skin --------------------------------------------
run="$root/build/example-run"
skin="$run/skin"
rm -rf "$run"
mkdir -p "$run"
cp -R "$root/examples/skin" "$skin"

# --- Texture converter -------------------------------------------------------------
echo "=== texsplit in $skin"
(cd "$skin" && "$bin/texsplit/texsplit")
echo "=== texture files after texsplit"
(cd "$skin" && ls -l -- *.tga)

# --- Skin installer and remover -------------------------------------------------------
# An example game folder and registry under "$run", then skininstall in "$skin",
# and skinremove there to take the skin out again.
"$root/tools/example-install.sh" "$bin" "$run" "$skin"

# --- Several skins at once -------------------------------------------------------------
# A season pack: one folder per skin, made here from the example skin and a
# second skin (another name) from the same files. The README's commands, run
# in the folder that holds the pack: the textures of both, both skins in, and
# both out again (Vehicle.cfg is then as the game folder started).
pack="$run/season-pack"
mkdir -p "$pack"
cp -R "$root/examples/skin" "$pack/red_line"
cp -R "$root/examples/skin" "$pack/blue_line"
printf '[SKINAPPEND]\r\nName=Big Truck\r\nSkinName=Blue Line\r\nSkinDirName=blue line\r\n' >"$pack/blue_line/Skin.cfg"
export SKINKIT_REGISTRY="$run/registry.reg"
export PATH="$bin/texsplit:$bin/skininstall:$bin/skinremove:$PATH"
echo "=== several skins at once, in $run"
(cd "$run" && texsplit season-pack)
(cd "$run" && skininstall season-pack)
(cd "$run" && skinremove season-pack)
cmp "$run/game/Cfg/Vehicle.cfg" "$root/examples/game/Cfg/Vehicle.cfg"
echo "=== the pack went in and out again: Vehicle.cfg is as it started"

echo "=== example run finished: $skin"
