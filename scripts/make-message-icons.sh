#!/bin/sh
# Draws the message window's state icons (data/icons/dialog-*-N.png) at the
# sizes the window needs: 32 pixels, and 48 and 64 for screens scaled to
# 150 % and 200 %, so no size is ever an upscale. Drawn at 512 pixels and
# reduced, for smooth edges. Needs ImageMagick; run it when the drawing
# changes and commit the pictures.
set -eu
out=$(dirname "$0")/../data/icons
mkdir -p "$out"

# name, then what ImageMagick draws on the empty 512-pixel square.
draw() {
    name=$1
    shift
    big=$(mktemp --suffix=.png)
    convert -size 512x512 xc:none "$@" "$big"
    for size in 32 48 64; do
        convert "$big" -filter Lanczos -resize ${size}x${size} -strip "PNG32:$out/dialog-$name-$size.png"
    done
    rm -f "$big"
}

disc() { echo "circle 256,256 256,24"; }

draw error -fill '#c62828' -draw "$(disc)" \
    -stroke white -strokewidth 64 -draw 'line 170,170 342,342' -draw 'line 342,170 170,342'
draw question -fill '#1565c0' -draw "$(disc)" \
    -fill white -font DejaVu-Sans-Bold -pointsize 330 -gravity center -annotate +0+12 '?'
draw information -fill '#1565c0' -draw "$(disc)" \
    -fill white -draw 'circle 256,140 256,104' -draw 'roundrectangle 222,206 290,410 20,20'
draw warning -fill '#f9a825' -draw 'polygon 256,30 490,462 22,462' \
    -fill '#202020' -draw 'roundrectangle 230,170 282,350 20,20' -draw 'circle 256,404 256,374'
