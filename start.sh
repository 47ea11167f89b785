#!/usr/bin/env bash
# Sets the machine up, builds the Windows programs and starts the generator
# under Wine. Without a display it runs on a virtual one, saves a screenshot,
# says where, and ends by itself.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build/win32" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" >/dev/null
cmake --build "$root/build/win32" -j "$(nproc)" --target dist

bench="$root/tools/winebench/bench.sh"
state="$root/build/win32/winebench-app"
had_display=${DISPLAY:-}
# dist/ is drive D: of the bench, where the generator's default paths point.
"$bench" start "$state" "$root/dist"
trap '"$bench" stop "$state"' EXIT
# The players show their movies in our Flash control.
"$bench" run "$state" regsvr32 /s 'D:\Pelidrome\Components\TivoldaFlash.ocx'

if [ -n "$had_display" ]; then
  "$bench" run "$state" "$root/dist/TivoldaGenerator.exe"
  exit 0
fi

"$bench" run "$state" "$root/dist/TivoldaGenerator.exe" &
display=$(sed -n 's/^DISPLAY=//p' "$state/env")
for _ in $(seq 1 100); do
  xwininfo -display "$display" -root -tree 2>/dev/null | grep -q 'Tivolda' && break
  sleep 0.2
done
sleep 1
shot="$root/build/screenshots/generator.png"
mkdir -p "$(dirname "$shot")"
"$bench" shot "$state" "$shot"
echo "screenshot of the generator: $shot"
