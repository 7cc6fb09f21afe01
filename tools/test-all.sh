#!/usr/bin/env bash
# Builds the kit and runs the whole test suite: the native build, the
# AddressSanitizer + UndefinedBehaviorSanitizer build, and the 64-bit Windows
# build (MinGW-w64), whose tests and release package check run under Wine in
# the kit's own Wine prefix build/wineprefix (never the user's), then the
# skin author's guide word for word (tools/guide-test.sh), and last a short
# fuzzing run of every reader (tools/fuzz.sh, 30 s a target).
#
# The Windows suite is not optional: when MinGW-w64, Wine or the GoogleTest
# sources are missing, this installs them if it runs as root with apt-get,
# and otherwise says what is missing and fails. strace is handled the same
# way: the installer's kill-point test runs the installer under it.
set -euo pipefail
cd "$(dirname "$0")/.."

windows_tools=(x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix
               x86_64-w64-mingw32-objdump wine wineboot wineserver strace)
windows_packages=(g++-mingw-w64-x86-64 wine64 wine googletest strace)

missing_windows_tools() {
  local tool missing=()
  for tool in "${windows_tools[@]}"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  [ -f /usr/src/googletest/googletest/CMakeLists.txt ] || missing+=(/usr/src/googletest)
  echo "${missing[*]}"
}

missing=$(missing_windows_tools)
if [ -n "$missing" ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "=== installing the Windows build tools (missing: $missing)"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${windows_packages[@]}" >/dev/null || true
  missing=$(missing_windows_tools)
fi
if [ -n "$missing" ]; then
  echo "test-all.sh: cannot run the Windows suite: missing $missing." >&2
  echo "test-all.sh: install the Debian packages ${windows_packages[*]} (as root) and run again." >&2
  exit 1
fi

# Runs a test preset. Under Wine a program may, very rarely, fail at once
# without a word, when CTest lists a test program's tests as well as when it
# runs one (cmake/wine-run.sh says why and keeps it rarer still): the failed
# tests get one more try, and those that pass only then are named, so a flaky
# test is seen, never hidden. When the listing failed, CTest ran nothing; it
# is started once more, and that is said too.
run_tests() {
  local preset=$1
  local failed_log=build/$preset/Testing/Temporary/LastTestsFailed.log
  rm -f "$failed_log"
  if ctest --preset "$preset"; then return 0; fi
  [ "$preset" = mingw ] || return 1
  if [ ! -f "$failed_log" ]; then
    echo "=== $preset: CTest ran no test (a program's tests could not be listed); starting it once more"
    if ctest --preset "$preset"; then
      echo "=== $preset: passed only when CTest was started a second time"
      return 0
    fi
    [ -f "$failed_log" ] || return 1
  fi
  local failed
  failed=$(cut -d: -f2- "$failed_log" | tr '\n' ' ')
  echo "=== $preset: trying the failed tests once more: $failed"
  ctest --preset "$preset" --rerun-failed || return 1
  echo "=== $preset: passed only on their second try: $failed"
}

for preset in native sanitize mingw; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  if [ "$preset" = mingw ]; then
    echo "=== mingw: preparing the Wine prefix build/wineprefix"
    cmake/wine-run.sh --init
    # Death tests on Windows run in fresh processes whose scratch folders
    # outlive them; start each suite with none left from the last.
    rm -rf build/wineprefix/drive_c/users/*/Temp/skinkit-tests
    # One Wine server for the whole suite, ended with it.
    cmake/wine-run.sh --server-start
    trap 'cmake/wine-run.sh --server-stop >/dev/null 2>&1 || true' EXIT
  fi
  echo "=== $preset: test"
  run_tests "$preset"
done

# The skin author's guide, word for word: natively, and the user guide under
# Wine from the release ZIP.
echo "=== guide: every command of README.md's guide and USER-GUIDE.txt"
./tools/guide-test.sh build/native build/mingw

# Every run fuzzes each reader a little (clang's libFuzzer, with the same
# sanitizers); tools/fuzz.sh runs them longer on request.
if ! command -v clang++ >/dev/null 2>&1 || [ ! -d /usr/lib/llvm-14/lib/clang ] ||
   ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "=== installing clang and its fuzzer runtime"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq clang libclang-rt-14-dev >/dev/null || true
  fi
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "test-all.sh: cannot fuzz: clang is missing; install the Debian packages clang libclang-rt-14-dev (as root) and run again." >&2
    exit 1
  fi
fi
echo "=== fuzz: each reader's target for 30 s"
./tools/fuzz.sh 30

echo "=== all suites passed"
