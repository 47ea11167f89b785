#!/usr/bin/env bash
# The Windows test bench: a private Wine prefix, a virtual X display when none
# is set, and a persistent wineserver, all kept in one state folder.
#
#   bench.sh start DIR [DRIVE_D]  make the prefix if needed, start display and server
#   bench.sh run DIR PROGRAM ARGS  run a Windows program in the bench (CTest's emulator)
#   bench.sh shot DIR FILE.png     screenshot of the bench's display
#   bench.sh stop DIR              end what start started, nothing else
#
# WINEBENCH_SOUND=0 runs without the silent sound device (no sound card at all).
set -euo pipefail

cmd=${1:?usage: bench.sh start|run|shot|stop DIR ...}
dir=${2:?usage: bench.sh $cmd DIR ...}
shift 2
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

export WINEPREFIX="$dir/prefix"
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No browser engine and no .NET runtime: no installer pop-ups, and the web
# browser control is created silently, showing nothing.
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
# Wine takes its ANSI code page from the locale: 936 for zh_CN.
export LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8
if [ "${WINEBENCH_SOUND:-1}" != 0 ]; then
  export ALSA_CONFIG_PATH="$dir/asound.conf"
fi

env_file="$dir/env"

make_prefix() {
  [ -f "$WINEPREFIX/.bench-ready" ] && return 0
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  # Wine draws its own window frames (there is no window manager).
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  wineserver -w
  touch "$WINEPREFIX/.bench-ready"
}

write_sound_config() {
  # A silent device for a machine without a sound card.
  cat > "$dir/asound.conf" <<'ALSA'
pcm.!default { type null }
ctl.!default { type hw card 0 }
ALSA
}

start_display() {
  if [ -n "${DISPLAY:-}" ]; then
    echo "DISPLAY=$DISPLAY" >> "$env_file"
    return 0
  fi
  local fifo="$dir/displayfd" n
  rm -f "$fifo"; mkfifo "$fifo"
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" \
    >"$dir/xvfb.log" 2>&1 < /dev/null &
  echo "XVFB_PID=$!" >> "$env_file"
  read -r -t 20 n < "$fifo" || { echo "bench: Xvfb did not start (see $dir/xvfb.log)" >&2; exit 1; }
  rm -f "$fifo"
  echo "DISPLAY=:$n" >> "$env_file"
}

load_env() {
  if [ -f "$env_file" ]; then
    local line
    while IFS= read -r line; do
      case "$line" in DISPLAY=*) export DISPLAY="${line#DISPLAY=}" ;; esac
    done < "$env_file"
  fi
}

case "$cmd" in
  start)
    drive_d=${1:-}
    [ -f "$env_file" ] && "$0" stop "$dir"
    : > "$env_file"
    write_sound_config
    start_display
    load_env
    make_prefix
    if [ -n "$drive_d" ]; then
      mkdir -p "$drive_d"
      ln -sfn "$(cd "$drive_d" && pwd)" "$WINEPREFIX/dosdevices/d:"
    fi
    # Detached from the caller's output: CTest waits for every holder of a
    # test's output pipe to end. The first program also starts Wine's own
    # services, which stay for the server's life; start them here, detached.
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot </dev/null >/dev/null 2>&1
    echo "WINESERVER=started" >> "$env_file"
    echo "bench ready: prefix $WINEPREFIX, display $DISPLAY"
    ;;
  run)
    load_env
    [ -f "$WINEPREFIX/.bench-ready" ] || make_prefix
    [ -n "${DISPLAY:-}" ] || { echo "bench: no display; run 'bench.sh start $dir' first" >&2; exit 1; }
    exec wine "$@"
    ;;
  shot)
    load_env
    out=${1:?usage: bench.sh shot DIR FILE.png}
    import -display "$DISPLAY" -window root "$out"
    ;;
  stop)
    if [ -f "$env_file" ]; then
      if grep -q '^WINESERVER=started' "$env_file"; then wineserver -k 2>/dev/null || true; fi
      pid=$(sed -n 's/^XVFB_PID=//p' "$env_file")
      if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
      rm -f "$env_file"
    fi
    ;;
  *) echo "bench: unknown command $cmd" >&2; exit 2 ;;
esac
