#!/usr/bin/env bash
# Renders the program's picture, gui/logo/voxira.svg, to the PNG files the program and the
# desktop use: voxira.png (125 x 100, the window icon and the about box) and the square icons
# voxira-N.png (the picture centred on a transparent square) that are installed in the
# desktop's icon theme. Run it after changing the SVG and commit the PNG files.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
logo="$root/gui/logo"

missing=()
command -v rsvg-convert >/dev/null || missing+=(librsvg2-bin)
command -v convert >/dev/null && convert -version 2>/dev/null | grep -q ImageMagick \
  || missing+=(imagemagick)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

rsvg-convert -w 125 -h 100 "$logo/voxira.svg" -o "$logo/voxira.png"
for size in 16 32 48 64 128 256; do
  inner=$((size * 100 / 125))
  rsvg-convert -w "$size" -h "$inner" "$logo/voxira.svg" -o "$logo/voxira-$size.tmp.png"
  convert "$logo/voxira-$size.tmp.png" -background none -gravity center \
    -extent "${size}x${size}" -strip "PNG32:$logo/voxira-$size.png"
  rm -f "$logo/voxira-$size.tmp.png"
done
echo "render-logo: wrote $(cd "$logo" && ls voxira*.png | tr '\n' ' ')"
