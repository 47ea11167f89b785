#!/usr/bin/env bash
# Sets the machine up, builds both trees and runs every test:
#   native: portable code with AddressSanitizer and UBSan;
#   win32:  the Windows programs and their tests, under Wine.
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)

bash "$root/tools/setup.sh" || exit 1

build_tree() {  # name, cmake options...
  local name=$1; shift
  cmake -S "$root" -B "$root/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null &&
    cmake --build "$root/build/$name" -j "$jobs"
}

status=0
for tree in native win32; do
  echo "=== $tree tree ==="
  if [ "$tree" = native ]; then
    build_tree native -DTIVOLDA_SANITIZE=ON || { status=1; continue; }
  else
    build_tree win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" || { status=1; continue; }
  fi
  # The Windows tests drive real windows under Wine and wait for them on the
  # clock: more than eight at once only makes them wait on each other.
  test_jobs=$jobs
  if [ "$tree" = win32 ] && [ "$test_jobs" -gt 8 ]; then test_jobs=8; fi
  (cd "$root/build/$tree" && ctest --output-on-failure -j "$test_jobs" --timeout 900) || status=1
done
exit $status
