#!/usr/bin/env bash
# The installer and remover half of the example run, called by tools/example.sh:
#
#   tools/example-install.sh BUILD_DIR RUN_DIR SKIN_DIR
#
# BUILD_DIR is the native build (it holds skininstall/skininstall,
# skinremove/skinremove and tools/fffpack), RUN_DIR the scratch folder of the run, SKIN_DIR the skin
# folder in it (Skin.cfg and the skin files, already through texsplit).
#
# It makes an example game folder, RUN_DIR/game, from examples/game: the vehicle
# configuration Cfg/Vehicle.cfg (four invented cars) and one archive, Game.cod,
# packed with fffpack, which then lists it and extracts an entry from it, as a
# skin author takes the game's own files out. The registry stand-in, RUN_DIR/registry.reg, names that
# folder as the game's installation (SKINKIT_REGISTRY points skininstall at
# it). Then skininstall runs in SKIN_DIR, and the script shows what changed:
# the installed skin files, the vehicle configuration against its backup, and
# the registry. A second run shows the installer refusing a skin that is
# already listed. Last, skinremove takes the skin out again: Cfg/Vehicle.cfg
# is byte for byte the file the game folder started with (it is already in the
# game's normal form), and the skin's two folders are gone.
set -euo pipefail
if [ "$#" -ne 3 ]; then
  echo "usage: $0 BUILD_DIR RUN_DIR SKIN_DIR" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(cd "$1" && pwd)"
run="$(cd "$2" && pwd)"
skin="$(cd "$3" && pwd)"
installer="$bin/skininstall/skininstall"
remover="$bin/skinremove/skinremove"
fffpack="$bin/tools/fffpack"
for tool in "$installer" "$remover" "$fffpack"; do
  [ -x "$tool" ] || { echo "example-install.sh: $tool is not built" >&2; exit 1; }
done

# Runs one of the kit's programs in the skin folder; the example stops unless
# it ends with exit code 0.
run_in_skin() {
  local name rc
  name="$(basename "$1")"
  echo "=== $name in $skin"
  set +e
  (cd "$skin" && "$1")
  rc=$?
  set -e
  echo "=== $name exit code: $rc"
  [ "$rc" -eq 0 ] || exit 1
}

# --- Example game folder -------------------------------------------------------------
game="$run/game"
rm -rf "$game"
mkdir -p "$game/Cfg"
# The game's configuration files use CR LF line ends.
sed 's/\r*$/\r/' "$root/examples/game/Cfg/Vehicle.cfg" >"$game/Cfg/Vehicle.cfg"
cp "$game/Cfg/Vehicle.cfg" "$run/Vehicle.cfg.before-install"
"$fffpack" pack "$game/Game.cod" --as Text/English.txt "$root/examples/game/Text/English.txt"
echo "=== example game folder: $game"
(cd "$game" && find . -type f -printf '%P  (%s bytes)\n' | sort)
echo "=== fffpack list Game.cod: what the archive holds"
"$fffpack" list "$game/Game.cod"
echo "=== fffpack extract Game.cod text\\english.txt into $run/extracted (found as the game finds it)"
rm -rf "$run/extracted"
"$fffpack" extract "$game/Game.cod" -C "$run/extracted" 'text\english.txt'

# --- Registry stand-in -----------------------------------------------------------------
registry="$run/registry.reg"
escaped="$(printf '%s' "$game" | sed 's/\\/\\\\/g; s/"/\\"/g')"
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Tarnwick\\Gravelmax]\r\n"Installpath"="%s"\r\n\r\n' \
  "$escaped" >"$registry"
export SKINKIT_REGISTRY="$registry"
echo "=== registry ($registry)"
cat "$registry"

# --- Skin installer --------------------------------------------------------------------
echo "=== Skin.cfg in $skin"
cat "$skin/Skin.cfg"
run_in_skin "$installer"

echo "=== installed skin files below $game/Car"
(cd "$game" && find Car -type f -printf '%p  (%s bytes)\n' | sort)
echo "=== Cfg/Vehicle.cfg against its backup Cfg/Vehicle.old"
diff -u --strip-trailing-cr --label Cfg/Vehicle.old --label Cfg/Vehicle.cfg \
  "$game/Cfg/Vehicle.old" "$game/Cfg/Vehicle.cfg" || true
echo "=== registry after the run"
cat "$registry"

echo "=== skininstall again: the skin is listed already, so nothing changes"
cp "$game/Cfg/Vehicle.cfg" "$run/Vehicle.cfg.after-first-run"
(cd "$skin" && "$installer")
if cmp -s "$run/Vehicle.cfg.after-first-run" "$game/Cfg/Vehicle.cfg"; then
  echo "=== Cfg/Vehicle.cfg unchanged"
else
  echo "example-install.sh: the second run changed Cfg/Vehicle.cfg" >&2
  exit 1
fi

# --- Skin remover ----------------------------------------------------------------------
run_in_skin "$remover"
echo "=== what is left below $game/Car: the car's folders stay, the skin's are gone"
(cd "$game" && find Car -printf '%p%y\n' | sed 's/d$/\//; s/f$//' | sort)
echo "=== Cfg/Vehicle.cfg against the file the game folder started with"
if cmp "$run/Vehicle.cfg.before-install" "$game/Cfg/Vehicle.cfg"; then
  echo "=== Cfg/Vehicle.cfg is back as it was, byte for byte"
else
  diff -u --strip-trailing-cr --label before-install --label Cfg/Vehicle.cfg \
    "$run/Vehicle.cfg.before-install" "$game/Cfg/Vehicle.cfg" || true
  echo "example-install.sh: skinremove did not give Cfg/Vehicle.cfg back" >&2
  exit 1
fi
