#!/usr/bin/env bash
# Draws the eight animation clips of the progress window and writes them to
# data/clips/. The files carry the names the applications ask for
# (qvCopy.Avi, ...), but their content is an animated GIF, which QMovie
# recognises from the data whatever the suffix.
#
# Every frame is vector drawing (ImageMagick MVG) on a 285 x 45 canvas, the
# size of the animation strip of the progress window at 96 DPI (and twice
# that as name@2x.Avi for high-resolution screens). The frames are
# drawn on the window colour #f0f0f0, which then becomes transparent: the
# anti-aliased edges are blended towards that light grey, so the clips look
# clean both on the grey dialog and on a white one.
#
# Usage: scripts/make-clips.sh [output directory]   (default data/clips)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/data/clips}

if command -v magick > /dev/null 2>&1; then
  im=(magick)
elif command -v convert > /dev/null 2>&1; then
  im=(convert)
else
  echo "make-clips.sh: ImageMagick (magick or convert) is needed" >&2
  exit 1
fi

W=285
H=45
BG='#f0f0f0'
DELAY=10 # hundredths of a second per frame

# Palette: manila folders, white sheets with grey lines, one blue accent.
FOLDER_BACK='#dca545'
FOLDER_FRONT='#f5c766'
FOLDER_EDGE='#b27d26'
SHEET_EDGE='#8c98a8'
SHEET_FOLD='#dfe5ec'
LINE='#bcc5d0'
INK='#3d4b5e'
BLUE='#2f7fd8'
BLUE_LIGHT='#d3e4f8'
METAL='#7d8a9c'
METAL_LIGHT='#a3aebd'
METAL_DARK='#4f5b6c'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# awk does the geometry; every helper prints MVG text.
calc() { awk "BEGIN { printf \"%.2f\", $* }"; }

# --- shapes -----------------------------------------------------------------

# Back of a manila folder (with its tab) whose left edge is at x=$1.
folder_back() {
  local x=$1
  cat << EOF
push graphic-context
fill '$FOLDER_BACK' stroke '$FOLDER_EDGE' stroke-width 1
roundrectangle $((x)).5,12.5 $((x + 17)).5,19.5 2,2
roundrectangle $((x)).5,16.5 $((x + 44)).5,43.5 2,2
pop graphic-context
EOF
}

# Front flap of the folder; whatever is drawn before it sits inside.
folder_front() {
  local x=$1
  cat << EOF
push graphic-context
fill '$FOLDER_FRONT' stroke '$FOLDER_EDGE' stroke-width 1
polygon $((x)).5,43.5 $((x + 44)).5,43.5 $((x + 46)).5,25.5 $((x - 2)).5,25.5
stroke '#fbe0a2' line $((x)).5,26.5 $((x + 43)).5,26.5
pop graphic-context
EOF
}

# A sheet (18 x 23) centred on ($1,$2), turned by $3 degrees, scaled by
# $4. $5 is "new" (blue heading, white paper) or "old" (cream paper, no
# accent); $6 is its opacity.
sheet() {
  local cx=$1 cy=$2 ang=${3:-0} s=${4:-1} kind=${5:-new} op=${6:-1}
  local paper='#ffffff' head=$BLUE lines=$LINE
  if [ "$kind" = old ]; then
    paper='#f7f0dc' head='#c4b48f' lines='#d3c7a8'
  fi
  cat << EOF
push graphic-context
translate $cx,$cy rotate $ang scale $s,$s
fill-opacity $op stroke-opacity $op
fill '$paper' stroke '$SHEET_EDGE' stroke-width 1
polygon -9.5,-11.5 3.5,-11.5 8.5,-6.5 8.5,11.5 -9.5,11.5
fill '$SHEET_FOLD' polygon 3.5,-11.5 3.5,-6.5 8.5,-6.5
stroke '$head' stroke-width 2 line -6,-7 1,-7
stroke '$lines' stroke-width 1 line -6.5,-2.5 5.5,-2.5 line -6.5,0.5 5.5,0.5 line -6.5,3.5 5.5,3.5 line -6.5,6.5 1.5,6.5
pop graphic-context
EOF
}

# Prints one "cx cy angle scale" line per frame of a sheet's trip between two
# containers: $5 frames up out of the source at x=$1 (resting centre y=$3),
# $6 frames along a flat arc whose ends are at y=$4, $7 frames down into the
# target at x=$2. While flying the sheet leans into its direction by up to $8
# degrees; $9 (optional) is the turn it has made by the end and ${10} the scale
# it ends with (a crumpling sheet).
trip() {
  awk -v a="$1" -v b="$2" -v lo="$3" -v hi="$4" -v r="$5" -v f="$6" -v d="$7" \
    -v lean="$8" -v spin="${9:-0}" -v s1="${10:-1}" 'BEGIN {
    pi = atan2(0, -1)
    n = r + f + d
    for (i = 1; i <= n; i++) {
      if (i <= r) {
        x = a; y = lo - (lo - hi) * i / r; ang = 0; k = 0
      } else if (i <= r + f) {
        t = (i - r) / (f + 1); e = t * t * (3 - 2 * t)
        x = a + (b - a) * e; y = hi - 1.5 * sin(pi * t); ang = lean * sin(pi * t); k = t
      } else {
        x = b; y = hi + (lo - hi) * (i - r - f) / d; ang = 0; k = 1
      }
      printf "%.2f %.2f %.2f %.3f\n", x, y, ang + spin * k, 1 + (s1 - 1) * k
    }
  }'
}

# --- frames and clips ---------------------------------------------------------

frames=()

# Renders one frame from the MVG text in $1.
frame() {
  local f
  f=$work/frame$(printf %03d ${#frames[@]}).png
  "${im[@]}" -size $((W * S))x$((H * S)) "xc:$BG" -draw "scale $S,$S $1" "$f"
  frames+=("$f")
}

# Assembles the frames drawn so far into the clip $1 (at 2x: name@2x.Avi)
# and starts a new clip.
clip() {
  local name=$1
  [ "$S" = 2 ] && name=${1%.*}@2x.${1##*.}
  "${im[@]}" -delay $DELAY -loop 0 -dispose Background "${frames[@]}" \
    -transparent "$BG" -layers Optimize "gif:$out/$name"
  rm -f "${frames[@]}"
  frames=()
  printf '%-16s %2d frames %6d bytes\n' "$name" "$(identify "gif:$out/$name" | wc -l)" "$(stat -c %s "$out/$name")"
}

FL=36  # left folder
FR=205 # right folder
HOME_Y=26 # centre y of a sheet resting in a folder
LIFT_Y=13 # centre y of a sheet just clear of a folder's front

# Copy: a duplicate leaves the left folder, whose own sheet stays.
# Move: the sheet itself leaves, and the left folder is left empty.
# Overwrite: a new sheet replaces the old one in the right folder.
folders_trip() {
  local name=$1 mode=$2 path cx cy ang s i old_y old_x old_ang old_op
  # the old sheet's way out of the right folder: "dx y angle opacity"
  local fall=("4 12 10 1" "18 12 35 0.8" "32 20 60 0.5" "42 30 85 0.25")
  mapfile -t path < <(trip $((FL + 22)) $((FR + 22)) $HOME_Y $LIFT_Y 2 8 2 14)
  local n=${#path[@]}
  for ((i = -1; i <= n + 1; i++)); do
    local m
    m=$(folder_back $FL)$'\n'$(folder_back $FR)
    # what rests in the folders
    if [ "$mode" != move ] || [ $i -lt 0 ]; then
      m+=$'\n'$(sheet $((FL + 22)) $HOME_Y)
    fi
    local gone=""
    if [ "$mode" = over ]; then
      # the old sheet jumps out of the folder and falls away, fading, just
      # before the new one comes down in its place
      if [ $i -lt $((n - 5)) ]; then
        m+=$'\n'$(sheet $((FR + 22)) $HOME_Y 0 1 old)
      elif [ $i -eq $((n - 5)) ]; then
        m+=$'\n'$(sheet $((FR + 22)) 19 0 1 old)
      elif ((i < n)); then
        read -r old_x old_y old_ang old_op <<< "${fall[i - n + 4]}"
        gone=$(sheet $((FR + 22 + old_x)) "$old_y" "$old_ang" 1 old "$old_op")
      fi
    fi
    local flying=""
    if ((i >= 0 && i < n)); then
      read -r cx cy ang s <<< "${path[$i]}"
      flying=$(sheet "$cx" "$cy" "$ang" "$s")
    elif ((i >= n)); then
      m+=$'\n'$(sheet $((FR + 22)) $HOME_Y)
    fi
    # a sheet above the folders' fronts is drawn over them; on its way in or
    # out the front hides its lower part
    if [ -n "$flying" ] && [ "${cy%.*}" -gt $((LIFT_Y + 1)) ]; then
      m+=$'\n'$flying
      flying=""
    fi
    m+=$'\n'$(folder_front $FL)$'\n'$(folder_front $FR)
    [ -n "$gone" ] && m+=$'\n'$gone
    [ -n "$flying" ] && m+=$'\n'$flying
    frame "$m"
  done
  clip "$name"
}

# Waste bin whose left edge is at x=$1; drawn over whatever falls into it.
bin() {
  local x=$1
  cat << EOF
push graphic-context
fill '$METAL_DARK' stroke none
roundrectangle $((x + 2)).5,15.5 $((x + 32)).5,19.5 2,2
fill '$METAL' stroke '$METAL_DARK' stroke-width 1
polygon $((x + 3)).5,18.5 $((x + 31)).5,18.5 $((x + 28)).5,42.5 $((x + 6)).5,42.5
stroke '$METAL_LIGHT' stroke-width 2
line $((x + 11)),22.5 $((x + 12)),39.5
line $((x + 17)),22.5 $((x + 17)),39.5
line $((x + 23)),22.5 $((x + 22)),39.5
fill '$METAL_LIGHT' stroke '$METAL_DARK' stroke-width 1
roundrectangle $((x)).5,15.5 $((x + 34)).5,18.5 1.5,1.5
pop graphic-context
EOF
}

clip_delete() {
  local path cx cy ang s i n bx=$((FR + 3))
  # up out of the folder, over, and tumbling down into the bin, crumpling
  mapfile -t path < <(trip $((FL + 22)) $((bx + 17)) $HOME_Y $LIFT_Y 2 8 0 0 300 0.55)
  path+=("$((bx + 17)) 20 330 0.55" "$((bx + 17)) 30 350 0.55")
  n=${#path[@]}
  for ((i = -1; i <= n + 1; i++)); do
    local m
    m=$(folder_back $FL)
    [ $i -lt 0 ] && m+=$'\n'$(sheet $((FL + 22)) $HOME_Y)
    if ((i >= 0 && i < n)); then
      read -r cx cy ang s <<< "${path[$i]}"
      # in the last frames of the trip the sheet sinks behind the bin
      [ $i -ge $((n - 2)) ] && m+=$'\n'$(sheet "$cx" "$cy" "$ang" "$s")$'\n'$(bin $bx)
      [ $i -lt $((n - 2)) ] && m+=$'\n'$(bin $bx)$'\n'$(sheet "$cx" "$cy" "$ang" "$s")
    else
      m+=$'\n'$(bin $bx)
    fi
    m+=$'\n'$(folder_front $FL)
    frame "$m"
  done
  clip qvDel.Avi
}

# A pencil with its tip at ($1,$2), leaning up to the right.
pencil() {
  cat << EOF
push graphic-context
translate $1,$2 rotate -35
stroke none
fill '#f1d19c' polygon 0,0 8,-3 8,3
fill '$INK' polygon 0,0 3,-1.2 3,1.2
fill '$BLUE' rectangle 8,-3 24,3
fill '#5c9ae4' rectangle 8,-3 24,-1
fill '#b9c1cc' rectangle 24,-3 26.5,3
fill '#ee8c8c' roundrectangle 26,-3 30,3 1.5,1.5
pop graphic-context
EOF
}

# A portrait page in the middle of the strip, left edge at x=$1.
page() {
  local x=$1
  cat << EOF
push graphic-context
fill '#ffffff' stroke '$SHEET_EDGE' stroke-width 1
polygon $((x)).5,3.5 $((x + 30)).5,3.5 $((x + 38)).5,11.5 $((x + 38)).5,42.5 $((x)).5,42.5
fill '$SHEET_FOLD' polygon $((x + 30)).5,3.5 $((x + 30)).5,11.5 $((x + 38)).5,11.5
stroke '$BLUE' stroke-width 2 line $((x + 6)),10 $((x + 22)),10
pop graphic-context
EOF
}

# Handwriting on line y=$3 from x=$1 to x=$2: a small wave.
scribble() {
  awk -v x0="$1" -v x1="$2" -v y="$3" 'BEGIN {
    printf "push graphic-context\nfill none stroke \"'"$INK"'\" stroke-width 1.2 stroke-linecap round stroke-linejoin round\npolyline"
    split("0 -1.6 0.4 -1 0.8 0.2 -1.3 0.6", w, " ")
    j = 0
    for (x = x0; x < x1; x += 1.5) printf " %.2f,%.2f", x, y + w[(j++ % 8) + 1]
    printf " %.2f,%.2f\npop graphic-context\n", x1, y
  }'
}

clip_work() {
  local px=123 rows=(17 23 29 35) ends=(150 153 148 140) i r f x y m
  local per=3
  for ((i = 0; i < ${#rows[@]} * per + 2; i++)); do
    m=$(page $px)
    for ((r = 0; r < ${#rows[@]}; r++)); do
      local x0=$((px + 6)) x1=$((px + 6))
      f=$((i - r * per + 1))
      if [ $f -gt $per ]; then
        x1=${ends[$r]}
      elif [ $f -gt 0 ]; then
        x1=$(calc "$x0 + (${ends[$r]} - $x0) * $f / $per")
        x=$x1
        y=${rows[$r]}
      fi
      [ "$x1" != "$x0" ] && m+=$'\n'$(scribble $x0 "$x1" "${rows[$r]}")
    done
    if [ $i -lt $((${#rows[@]} * per)) ]; then
      m+=$'\n'$(pencil "$x" "$y")
    else
      # lifted off the page, back towards the start
      m+=$'\n'$(pencil $((px + 30 - (i - ${#rows[@]} * per) * 10)) 40)
    fi
    frame "$m"
  done
  clip qvWork.Avi
}

# One row of a list whose left edge is at x=$1: top y=$2, text $3 px long; $4
# = new draws the inserted row, blue with a plus.
list_row() {
  local x=$1 y=$2 len=$3 kind=${4:-plain}
  if [ "$kind" = new ]; then
    cat << EOF
push graphic-context
fill '$BLUE' stroke none roundrectangle $x,$(calc "$y - 1") $(calc "$x + 84"),$(calc "$y + 6") 2,2
fill '#ffffff' rectangle $(calc "$x + 4.5"),$y $(calc "$x + 6.5"),$(calc "$y + 5")
rectangle $(calc "$x + 3"),$(calc "$y + 1.5") $(calc "$x + 8"),$(calc "$y + 3.5")
fill '$BLUE_LIGHT' rectangle $(calc "$x + 12"),$(calc "$y + 1") $(calc "$x + 12 + $len"),$(calc "$y + 4")
pop graphic-context
EOF
  else
    cat << EOF
push graphic-context
stroke none fill '#9aa6b5' rectangle $(calc "$x + 3"),$y $(calc "$x + 8"),$(calc "$y + 5")
fill '$LINE' rectangle $(calc "$x + 12"),$(calc "$y + 1") $(calc "$x + 12 + $len"),$(calc "$y + 4")
pop graphic-context
EOF
  fi
}

clip_insert() {
  local lx=140 i m gap newx
  local n=14
  for ((i = 0; i < n; i++)); do
    # the gap opens over frames 1..3, the new row slides in over frames 1..9
    gap=$(awk -v i=$i 'BEGIN { t = i / 3; if (t < 0) t = 0; if (t > 1) t = 1; printf "%.2f", 7 * t * t * (3 - 2 * t) }')
    newx=$(awk -v i=$i -v a=18 -v b=$((lx + 2)) 'BEGIN { t = (i - 1) / 8; if (t < 0) t = 0; if (t > 1) t = 1; printf "%.2f", a + (b - a) * t * t * (3 - 2 * t) }')
    m="push graphic-context
fill '#ffffff' stroke '$SHEET_EDGE' stroke-width 1
roundrectangle $lx.5,1.5 $((lx + 89)).5,43.5 2,2
pop graphic-context"
    m+=$'\n'$(list_row $lx 6 62)$'\n'$(list_row $lx 13 48)
    m+=$'\n'$(list_row $lx "$(calc "20 + $gap")" 56)$'\n'$(list_row $lx "$(calc "27 + $gap")" 40)
    [ $i -ge 1 ] && m+=$'\n'$(list_row "$newx" 20 52 new)
    frame "$m"
  done
  clip qvIns.Avi
}

clip_print() {
  local i m k n=13 feed
  for ((i = 0; i < n; i++)); do
    # the page comes out 2 px a frame, then hangs there for a moment
    k=$((i * 2))
    [ $k -gt 18 ] && k=18
    feed=$(calc "3.5 + $k / 3")
    m="push graphic-context
fill '#ffffff' stroke '$SHEET_EDGE' stroke-width 1
rectangle 124.5,$feed 160.5,20.5
stroke '$LINE' line 128.5,$(calc "$feed + 3") 150.5,$(calc "$feed + 3")
fill '$METAL' stroke '$METAL_DARK'
roundrectangle 108.5,12.5 176.5,35.5 3,3
fill '$METAL_LIGHT' stroke none
roundrectangle 110,14 175,19 2,2
fill '#2b333f' rectangle 119,26 166,29
fill '$METAL_DARK' rectangle 112,33 173,35
pop graphic-context"
    # status light
    if [ $((i % 4)) -lt 2 ] && [ $k -lt 18 ]; then
      m+=$'\n'"fill '#7cc0ff' stroke none circle 169,22 169,24"
    else
      m+=$'\n'"fill '$BLUE' stroke none circle 169,22 169,24"
    fi
    if [ $k -gt 0 ]; then
      # the page's top edge leaves the printer first, so its heading and
      # lines are measured back from the lower edge
      local bottom=$((27 + k))
      m+=$'\n'"push graphic-context
fill '#ffffff' stroke '$SHEET_EDGE' stroke-width 1
rectangle 124.5,27.5 160.5,$bottom.5"
      local d
      for d in 4 8 11 14 17; do
        [ $d -ge $k ] && continue
        if [ $d = 4 ]; then
          m+=$'\n'"stroke '$BLUE' line 129.5,$((bottom - d)).5 143.5,$((bottom - d)).5"
        else
          m+=$'\n'"stroke '$LINE' line 129.5,$((bottom - d)).5 $((155 - d % 3 * 5)).5,$((bottom - d)).5"
        fi
      done
      m+=$'\n'"pop graphic-context"
      # the slot's lip in front of the page
      m+=$'\n'"fill '#2b333f' stroke none rectangle 119,26 166,27.5"
    fi
    frame "$m"
  done
  clip qvPrint.Avi
}

# The words of the list searched, one "row x0 x1" each; the word found is the
# second of the third row.
FIND_WORDS=(
  "11 82 100" "11 104 130" "11 134 150" "11 154 176" "11 180 204"
  "19 82 108" "19 112 124" "19 128 160" "19 164 186"
  "27 82 96" "27 100 126" "27 130 146" "27 150 178" "27 182 200"
  "35 82 112" "35 116 140" "35 144 168"
)

# The list's text as "x0 y0 x1 y1 colour" rectangles; with $1 = 1 the word
# found is highlighted.
find_rects() {
  local w r x0 x1
  for w in "${FIND_WORDS[@]}"; do
    read -r r x0 x1 <<< "$w"
    if [ "$1" = 1 ] && [ "$r $x0" = "27 100" ]; then
      echo "$((x0 - 3)) $((r - 3)) $((x1 + 3)) $((r + 5)) $BLUE_LIGHT"
      echo "$x0 $r $x1 $((r + 2)) $BLUE"
    else
      echo "$x0 $r $x1 $((r + 2)) $LINE"
    fi
  done
}

# Magnifying glass centred on ($1,$2) over the list; the lens shows the text
# under it enlarged ($3 as for find_rects). Each enlarged rectangle is cut to
# the lens as a polygon, since this is plain vector drawing without masks.
magnifier() {
  local x=$1 y=$2 r=10
  echo "push graphic-context"
  echo "fill '#ffffff' stroke none circle $x,$y $((x + r)),$y"
  find_rects "$3" | awk -v cx="$x" -v cy="$y" -v R=$((r - 1)) -v k=1.7 '{
    x0 = cx + ($1 - cx) * k; y0 = cy + ($2 - cy) * k
    x1 = cx + ($3 - cx) * k; y1 = cy + ($4 - cy) * k
    if (y0 < cy - R) y0 = cy - R
    if (y1 > cy + R) y1 = cy + R
    if (y0 >= y1) next
    n = 0
    for (i = 0; i <= 8; i++) {          # left edge, downwards
      yy = y0 + (y1 - y0) * i / 8; h = sqrt(R * R - (yy - cy) ^ 2)
      l = (x0 > cx - h) ? x0 : cx - h; r = (x1 < cx + h) ? x1 : cx + h
      if (l >= r) continue
      L[n] = sprintf("%.2f,%.2f", l, yy); Rt[n] = sprintf("%.2f,%.2f", r, yy); n++
    }
    if (n < 2) next
    printf "fill \"%s\" polygon", $5
    for (i = 0; i < n; i++) printf " %s", L[i]
    for (i = n - 1; i >= 0; i--) printf " %s", Rt[i]
    printf "\n"
  }'
  cat << EOF
fill '#cfe3fa' fill-opacity 0.25 stroke '$INK' stroke-width 2.5
circle $x,$y $((x + r)),$y
fill none stroke '#ffffff' stroke-width 1.5 stroke-opacity 0.9 stroke-linecap round
arc $((x - 7)),$((y - 7)) $((x + 7)),$((y + 7)) 200,250
stroke '$INK' stroke-width 4 stroke-linecap round
line $((x + 8)),$((y + 8)) $((x + 14)),$((y + 14))
pop graphic-context
EOF
}

clip_find() {
  local i m x y found=0
  # where the glass is in each frame: along the first row, back along the
  # second, and it stops over the word found
  local path=(
    "90 12" "112 12" "134 12" "156 12" "178 12" "196 14"
    "178 19" "152 20" "128 21" "108 24" "113 27"
    "113 27" "113 27" "113 27"
  )
  for ((i = 0; i < ${#path[@]}; i++)); do
    [ $i -ge 10 ] && found=1
    m="push graphic-context
fill '#ffffff' stroke '$SHEET_EDGE' stroke-width 1
roundrectangle 74.5,3.5 211.5,41.5 2,2
pop graphic-context"
    m+=$'\n'$(find_rects $found | awk '{ printf "fill \"%s\" stroke none rectangle %s,%s %s,%s\n", $5, $1, $2, $3, $4 }')
    read -r x y <<< "${path[$i]}"
    m+=$'\n'$(magnifier "$x" "$y" $found)
    frame "$m"
  done
  clip qvFind.Avi
}

mkdir -p "$out"
# Every clip at 1x and, for screens at 150 % and more, at 2x (name@2x.Avi,
# 570 x 90): the same drawing at twice the resolution, not an upscale.
for S in 1 2; do
  folders_trip qvMove.Avi move
  clip_delete
  clip_work
  clip_insert
  folders_trip qvCopy.Avi copy
  clip_print
  clip_find
  folders_trip qvOver.Avi over
done
