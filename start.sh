#!/usr/bin/env bash
# Sets the machine up, builds the Windows programs and starts the generator
# under Wine, with dist/ as drive D: (where its first-start settings point)
# and our own Flash control and skin libraries registered in its prefix.
#
# With a display: the generator opens on it; the sample games wait in
# D:\Pelidrome\Games.
# Without one: the main job is done once through the real window on a
# virtual display (tools/tryout): the sample games are built in one batch and
# one of the players is started, then again with a skin; screenshots of the
# generator and the players are saved, and the run ends by itself, leaving
# nothing running.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build/win32" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" >/dev/null
cmake --build "$root/build/win32" -j "$(nproc)" --target dist tryout

bench="$root/tools/winebench/bench.sh"
state="$root/build/win32/winebench-app"
had_display=${DISPLAY:-}
"$bench" start "$state" "$root/dist" >/dev/null
trap '"$bench" stop "$state"' EXIT

# The players show their movies in our own Flash control.
"$bench" run "$state" regsvr32 /s 'D:\Pelidrome\Components\TivoldaFlash.ocx'

if [ -n "$had_display" ]; then
  "$bench" run "$state" "$root/dist/TivoldaGenerator.exe"
  exit 0
fi

shots="$root/build/screenshots"
mkdir -p "$shots"
rm -f "$shots"/*.bmp
prefix="$state/prefix"
shots_win=$(WINEPREFIX="$prefix" winepath -w "$shots" 2>/dev/null)
if ! "$bench" run "$state" "$root/build/win32/tools/tryout/tryout.exe" 'D:\TivoldaGenerator.exe' \
    'D:\Pelidrome\Games' "$shots_win" 'C:\tryout-flash-trace.txt' 2>/dev/null; then
  echo "start.sh: the try-out did not finish (see the step named above)" >&2
  exit 1
fi
for name in generator advertisement player player-skinned; do
  convert "$shots/$name.bmp" "$shots/$name.png" && rm -f "$shots/$name.bmp"
  echo "screenshot of the $name: $shots/$name.png"
done
