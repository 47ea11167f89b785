#!/usr/bin/env bash
# Makes a fresh Debian machine ready to build and test: the MinGW-w64 i686
# cross compilers, Wine (32- and 64-bit), a virtual X display, the Chinese
# locale and fonts (with the faces and FreeType that the native tree's
# device text uses), ImageMagick, the native tree's picture libraries
# (libjpeg-turbo, libpng, giflib), its MP3 decoder (libmpg123), the MP3
# encoder the sound tests and the sample movies make their sounds with
# (lame) and the JPEG encoder of the sample movies' pictures (cjpeg). Safe to
# run again: it only installs what is missing.
set -euo pipefail

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then exec sudo -E bash "$0" "$@"; fi
    echo "setup.sh: run as root (or install sudo)" >&2
    exit 1
  fi
}

packages=(
  build-essential cmake ninja-build pkg-config googletest libgtest-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-tools
  wine wine32:i386 wine64 libwine:i386 fonts-wine
  xvfb xauth x11-utils
  locales fonts-wqy-microhei fonts-liberation2 fonts-dejavu-core fontconfig libfreetype-dev
  imagemagick libjpeg-turbo-progs
  libasound2-plugins:i386 libasound2:i386
  python3
  zlib1g-dev libz-mingw-w64-dev
  libturbojpeg0-dev libpng-dev libgif-dev
  libmpg123-dev lame
)

missing() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

need_root "$@"

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi

todo=$(missing)
if [ -n "$todo" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $todo
fi

# The Chinese locale: Wine takes its ANSI code page (936) from it.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi

echo "setup.sh: machine ready"
