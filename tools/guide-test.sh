#!/usr/bin/env bash
# Runs the skin author's guide word for word (README.md and docs/USER-GUIDE.txt)
# and fails where the guide and the programs part:
#
#   tools/guide-test.sh [--gui] BUILD_DIR [MINGW_BUILD_DIR]
#
# BUILD_DIR is a native build of the programs (build/programs or build/native),
# MINGW_BUILD_DIR a MinGW-w64 build (build/mingw): with it, the user guide's
# commands also run under Wine from the release ZIP. --gui also tries the
# export table's GIMP and Krita rows (they need the Debian packages gimp,
# krita, xvfb and xauth, which this does not install; some five minutes). What
# is checked:
# tools/guide-test.py. Every program the guide uses must be built, and the
# export programs of the guide's table installed: as root this installs the
# missing ones with apt-get, otherwise it names them and fails.
set -euo pipefail
args=("$@")
[ "${1:-}" = --gui ] && args=("${@:2}")
if [ "${#args[@]}" -lt 1 ] || [ "${#args[@]}" -gt 2 ]; then
  echo "usage: $0 [--gui] BUILD_DIR [MINGW_BUILD_DIR]" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"

# The export table's programs, as /usr/bin holds them (the test runs them with
# PATH=/usr/bin:/bin, as Debian installs them), and their packages.
export_tools=(convert gm ffmpeg pngtopam pamtotga)
export_packages=(imagemagick graphicsmagick ffmpeg netpbm python3-pil)
missing_export_tools() {
  local tool missing=()
  for tool in "${export_tools[@]}"; do
    [ -x "/usr/bin/$tool" ] || missing+=("$tool")
  done
  /usr/bin/python3 -c 'import PIL' >/dev/null 2>&1 || missing+=(python3-pil)
  echo "${missing[*]}"
}
missing=$(missing_export_tools)
if [ -n "$missing" ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "=== guide test: installing the export programs (missing: $missing)"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${export_packages[@]}" >/dev/null || true
  missing=$(missing_export_tools)
fi
if [ -n "$missing" ]; then
  echo "guide-test.sh: the guide's export table needs $missing; install the Debian packages ${export_packages[*]} (as root) and run again." >&2
  exit 1
fi

exec /usr/bin/python3 "$root/tools/guide-test.py" "$@"
