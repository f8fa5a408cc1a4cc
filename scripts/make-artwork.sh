#!/usr/bin/env bash
# Draws the program icon and the offers page's advert animation with ImageMagick
# and writes them to resources/. The outputs are committed; run this again only
# when the artwork changes.
set -euo pipefail

out="$(cd "$(dirname "$0")/.." && pwd)/resources"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# PNGs without time stamps, so that a rerun gives the same bytes.
png=(-define png:exclude-chunk=date,time,tIME)

# ---------------------------------------------------------------- icon ---
# A globe with a bold arrow leaving it: the site goes out to the web.
# Drawn anti-aliased on a 256 grid. $1 output, $2 width of the globe's lines,
# $3 width of the outlines.
draw_icon() {
  local file=$1 lines=$2 outline=$3
  convert -size 256x256 xc:none \
    -fill '#1d5fd0' -stroke '#0a2a6e' -strokewidth "$outline" \
    -draw "circle 108,150 108,54" \
    -fill none -stroke '#9fd0ff' -strokewidth "$lines" \
    -draw "ellipse 108,150 40,92 0,360" \
    -draw "line 20,150 196,150" \
    -draw "line 108,60 108,240" \
    -fill '#ffcc00' -stroke '#6b2400' -strokewidth "$outline" \
    -draw "stroke-linejoin round translate 56,214 rotate -45 polygon 0,-20 140,-20 140,-56 226,0 140,56 140,20 0,20" \
    "$file"
}

draw_icon "$work/master.png" 9 10
for size in 256 128 64 48 32; do
  convert "$work/master.png" -filter Lanczos -resize "${size}x${size}" "${png[@]}" "$out/icon-$size.png"
done

# The icon file: 32 and 16 pixels in 16 colours and 32 pixels in 256 colours.
# The 16-colour images are drawn on a 16-pixel grid in colours of the classic
# palette without anti-aliasing, one-pixel outlines at either size; the
# 16-pixel one leaves out the meridian, which would only blur it.
# $1 output, $2 size (16 or 32), then the globe, outline, line, arrow and
# arrow-edge colours.
vga_colours=('#0000ff' '#000080' '#00ffff' '#ffff00' '#800000')
draw_pixel_icon() {
  local file=$1 size=$2 globe=$3 edge=$4 grid=$5 arrow=$6 arrow_edge=$7
  local s=$((size / 16))
  local w
  w=$(awk "BEGIN { print 1 / $s }")
  local meridian=()
  [ "$size" -ge 32 ] && meridian=(-draw "scale $s,$s ellipse 7,8.5 3,5.8 0,360")
  convert -size "${size}x${size}" xc:none +antialias \
    -fill "$globe" -stroke "$edge" -strokewidth "$w" -draw "scale $s,$s circle 7,8.5 7,2" \
    -fill none -stroke "$grid" \
    -draw "scale $s,$s line 7,3 7,14" -draw "scale $s,$s line 1.5,8.5 12.5,8.5" "${meridian[@]}" \
    -fill "$arrow" -stroke "$arrow_edge" -strokewidth "$w" \
    -draw "scale $s,$s translate 2.5,14 rotate -45 polygon 0,-1.4 9.5,-1.4 9.5,-4 15.5,0 9.5,4 9.5,1.4 0,1.4" \
    "$file"
}
draw_pixel_icon "$work/ico-32.png" 32 "${vga_colours[@]}"
draw_pixel_icon "$work/ico-16.png" 16 "${vga_colours[@]}"
# A reduced master blurs at 16 pixels; the desktop's 16-pixel icon is the
# pixel drawing in the master's colours.
draw_pixel_icon "$work/icon-16.png" 16 '#1d5fd0' '#0a2a6e' '#9fd0ff' '#ffcc00' '#6b2400'
convert "$work/icon-16.png" "${png[@]}" "$out/icon-16.png"
# One command, so that every image keeps its palette on the way into the file.
convert \
  \( "$work/ico-32.png" -type PaletteMatte \) \
  \( "$work/ico-16.png" -type PaletteMatte \) \
  \( "$out/icon-32.png" -channel A -threshold 50% +channel +dither -colors 255 \) \
  "$out/icon.ico"

# ------------------------------------------------------------- advert ---
# 125 x 125, eight frames: your site, the merchants join it, one network,
# "join", sales flow in as coins, they reach you, "sign up".
font=DejaVu-Sans-Bold
navy='#0b2a66'
cx=62 cy=52
outer=("62,18" "91,35" "91,69" "62,86" "33,69" "33,35")

# Coordinates of a point the fraction $3/$4 of the way from node $1 to the centre.
toward_centre() {
  local x=${1%,*} y=${1#*,}
  echo "$(( x + (cx - x) * $2 / $3 )),$(( y + (cy - y) * $2 / $3 ))"
}

# $1 file, $2 caption, $3 number of merchants shown (0, 3 or 6), $4 coin step
# (0 none, 1 or 2 thirds along the links), $5 "glow": the centre is paid, $6 banner.
frame() {
  local file=$1 caption=$2 merchants=$3 coins=$4 glow=$5 banner=$6
  local args=(-size 125x125 "xc:$navy"
              -fill none -stroke '#2c5aa8' -strokewidth 1 -draw "rectangle 1,1 123,123")
  local i shown=()
  case $merchants in
    3) shown=(0 2 4) ;;
    6) shown=(0 1 2 3 4 5) ;;
  esac
  if [ "$merchants" -eq 6 ]; then
    local ring="${outer[*]}"
    args+=(-stroke '#35609f' -strokewidth 2 -fill none -draw "polygon $ring")
  fi
  for i in "${shown[@]}"; do
    args+=(-stroke '#8fb8f0' -strokewidth 2 -draw "line ${outer[$i]} $cx,$cy")
  done
  if [ "$glow" = glow ]; then
    args+=(-stroke none -fill '#ffe680' -draw "circle $cx,$cy $cx,$((cy - 19))"
           -fill "$navy" -draw "circle $cx,$cy $cx,$((cy - 16))")
  fi
  # Your site: a yellow disc with a small page on it, or a dollar once paid.
  args+=(-stroke '#6b2400' -strokewidth 2 -fill '#ffcc00' -draw "circle $cx,$cy $cx,$((cy - 13))")
  if [ "$glow" = glow ]; then
    args+=(-stroke none -fill '#6b2400' -font "$font" -pointsize 18 -gravity center
           -annotate "+$((cx - 62))+$((cy - 62 + 1))" '$' -gravity northwest)
  else
    args+=(-stroke none -fill white -draw "rectangle $((cx - 5)),$((cy - 7)) $((cx + 5)),$((cy + 7))"
           -stroke '#1d5fd0' -strokewidth 1
           -draw "line $((cx - 3)),$((cy - 3)) $((cx + 3)),$((cy - 3))"
           -draw "line $((cx - 3)),$cy $((cx + 3)),$cy"
           -draw "line $((cx - 3)),$((cy + 3)) $((cx + 1)),$((cy + 3))")
  fi
  # Merchants: white shop discs with a red awning.
  for i in "${shown[@]}"; do
    local x=${outer[$i]%,*} y=${outer[$i]#*,}
    args+=(-stroke '#0a2a6e' -strokewidth 1 -fill white -draw "circle $x,$y $x,$((y - 9))"
           -stroke none -fill '#d02020' -draw "rectangle $((x - 5)),$((y - 4)) $((x + 5)),$((y - 1))"
           -fill '#1d5fd0' -draw "rectangle $((x - 4)),$y $((x + 4)),$((y + 4))")
  done
  if [ "$coins" -gt 0 ]; then
    for i in "${shown[@]}"; do
      local at
      at=$(toward_centre "${outer[$i]}" "$coins" 3)
      local x=${at%,*} y=${at#*,}
      args+=(-stroke '#6b2400' -strokewidth 1 -fill '#ffd700' -draw "circle $x,$y $x,$((y - 4))"
             -stroke none -fill '#6b2400' -font "$font" -pointsize 7
             -draw "text $((x - 2)),$((y + 3)) '\$'")
    done
  fi
  if [ -n "$banner" ]; then
    args+=(-stroke '#6b2400' -strokewidth 2 -fill '#ffcc00'
           -draw "roundrectangle 14,34 110,70 6,6"
           -stroke none -fill "$navy" -font "$font" -pointsize 17 -gravity north
           -annotate +0+41 "$banner" -gravity northwest)
  fi
  # The caption strip.
  args+=(-stroke none -fill '#ffcc00' -draw "rectangle 2,100 122,122"
         -fill "$navy" -font "$font" -pointsize 11 -gravity south -annotate +0+5 "$caption")
  convert "${args[@]}" "$file"
}

frame "$work/f1.png" "YOUR SITE"     0 0 none ""
frame "$work/f2.png" "+ MERCHANTS"   3 0 none ""
frame "$work/f3.png" "ONE NETWORK"   6 0 none ""
frame "$work/f4.png" "ONE NETWORK"   6 0 none "JOIN IN"
frame "$work/f5.png" "EVERY SALE..." 6 1 none ""
frame "$work/f6.png" "EVERY SALE..." 6 2 none ""
frame "$work/f7.png" "...PAYS YOU"   6 0 glow ""
frame "$work/f8.png" "CLICK HERE"    6 0 glow "SIGN UP"

# Delays in hundredths of a second: three quick steps, then a pause, twice.
convert -loop 0 \
  -delay 50 "$work/f1.png" "$work/f2.png" "$work/f3.png" -delay 100 "$work/f4.png" \
  -delay 50 "$work/f5.png" "$work/f6.png" "$work/f7.png" -delay 100 "$work/f8.png" \
  +dither -layers OptimizeFrame "$out/advert.gif"

echo "make-artwork: wrote icon.ico, icon-*.png and advert.gif to $out"
