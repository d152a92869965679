#!/usr/bin/env bash
# Draws the two background pictures of the splash window and writes them to
# data/pictures/:
#   qvSplash1.png  the "photograph" shown at a display scale of exactly 100 %
#                  (soft gradients, a glow behind the skyline)
#   qvSplash2.png  the flat "bitmap" shown at every other scale (no gradients,
#                  so it stays clean when the window system scales it)
# Both are 450 x 270 pixels, the splash window's inner size at 96 DPI (and
# twice that as name@2x.png for high-resolution screens): a
# blueprint grid on deep blue, and on the right a construction site (a
# building in progress, scaffolding and a tower crane). The left half stays
# calm for the window's white labels.
#
# Usage: scripts/make-splash-pictures.sh [output directory]   (default data/pictures)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/data/pictures}

if command -v magick > /dev/null 2>&1; then
  im=(magick)
elif command -v convert > /dev/null 2>&1; then
  im=(convert)
else
  echo "make-splash-pictures.sh: ImageMagick (magick or convert) is needed" >&2
  exit 1
fi

W=450
H=270

# The blueprint grid: a thin line ($1) every 18 px, a stronger one ($2)
# every 90 px.
grid() {
  local x y
  echo "push graphic-context"
  echo "stroke '$1' stroke-width 1 fill none"
  for ((x = 0; x < W; x += 18)); do ((x % 90)) && echo "line $x.5,0 $x.5,$H"; done
  for ((y = 0; y < H; y += 18)); do ((y % 90)) && echo "line 0,$y.5 $W,$y.5"; done
  echo "stroke '$2'"
  for ((x = 0; x < W; x += 90)); do echo "line $x.5,0 $x.5,$H"; done
  for ((y = 0; y < H; y += 90)); do echo "line 0,$y.5 $W,$y.5"; done
  echo "pop graphic-context"
}

# The site: $1 colour of the buildings, $2 of the steel (crane, scaffold),
# $3 of the lit windows.
site() {
  local body=$1 steel=$2 lit=$3 x y
  cat << MVG
push graphic-context
fill '$body' stroke none
rectangle 250,170 300,$H
rectangle 296,120 352,$H
rectangle 390,150 450,$H
fill-opacity 0.55 rectangle 352,200 392,$H fill-opacity 1
MVG
  # lit windows of the finished building
  echo "fill '$lit'"
  for ((y = 132; y < 250; y += 16)); do
    for ((x = 304; x < 346; x += 12)); do
      [ $(((x + y) % 3)) -ne 0 ] && echo "rectangle $x,$y $((x + 5)),$((y + 8))"
    done
  done
  for ((y = 162; y < 250; y += 16)); do
    for ((x = 398; x < 446; x += 12)); do
      [ $(((x * y) % 5)) -lt 3 ] && echo "rectangle $x,$y $((x + 5)),$((y + 8))"
    done
  done
  # scaffold around the floors still being built (x 352..392)
  echo "fill none stroke '$steel' stroke-width 1.5"
  for ((y = 200; y <= H; y += 14)); do echo "line 352,$y 392,$y"; done
  for ((x = 352; x <= 392; x += 10)); do echo "line $x,200 $x,$H"; done
  echo "stroke-width 1 line 352,200 392,228 line 392,228 352,256"
  # tower crane: mast, jib, counter-jib, hook
  cat << MVG
stroke '$steel' stroke-width 2.5
line 372,40 372,200
stroke-width 1.2
MVG
  for ((y = 44; y < 200; y += 10)); do echo "line 367,$y 377,$((y + 10)) line 377,$y 367,$((y + 10))"; done
  cat << MVG
stroke-width 1.2 line 367,40 367,200 line 377,40 377,200
stroke-width 2 line 262,46 440,46 line 262,52 440,52 line 372,26 262,46 line 372,26 440,46
fill '$steel' rectangle 420,48 440,60 stroke none
fill none stroke '$steel' stroke-width 1 line 300,52 300,120
fill '$steel' stroke none rectangle 294,120 306,126
pop graphic-context
MVG
}

mkdir -p "$out"

# Each picture at 1x and, for screens at 150 % and more, at 2x (name@2x.png,
# 900 x 540): the same drawing at twice the resolution, not an upscale.
for s in 1 2; do
  suffix=$([ $s = 2 ] && echo @2x || true)
  # The photograph: gradients and a glow.
  "${im[@]}" -size $((W * s))x$((H * s)) gradient:'#1a3a5c-#0d2036' \
    \( -size $((700 * s))x$((700 * s)) radial-gradient:'#2d5c8a-black' -crop $((W * s))x$((H * s))+0+$((210 * s)) +repage \) \
    -compose screen -composite -compose over \
    -draw "scale $s,$s $(grid '#ffffff10' '#ffffff24')" \
    -draw "scale $s,$s $(site '#0b1a2b' '#d9a441' '#ffd98a')" \
    \( -size $((W * s))x$((70 * s)) gradient:'none-#06111e' \) -geometry +0+$((200 * s)) -composite \
    -colors 256 -strip -define png:compression-level=9 "PNG8:$out/qvSplash1$suffix.png"

  # The bitmap: flat colours only.
  "${im[@]}" -size $((W * s))x$((H * s)) "xc:#16324f" \
    -draw "scale $s,$s $(grid '#1d3d5e' '#264c73')" \
    -draw "scale $s,$s $(site '#0b1a2b' '#d9a441' '#ffd98a')" \
    -fill '#0b1a2b' -draw "scale $s,$s rectangle 0,256 $W,$H" \
    +dither -colors 64 -strip -define png:compression-level=9 "PNG8:$out/qvSplash2$suffix.png"
done

for f in qvSplash1.png qvSplash2.png qvSplash1@2x.png qvSplash2@2x.png; do
  printf '%-16s %s %7d bytes\n' "$f" "$(identify -format '%wx%h' "$out/$f")" "$(stat -c %s "$out/$f")"
done
