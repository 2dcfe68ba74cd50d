#!/usr/bin/env bash
# Draws the Quorvel mark (a ring with a tail: a "Q" reduced to its strokes) in the
# three logo colours and the application icons. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/../assets"
draw() {  # draw RING TAIL OUT
  convert -size 256x256 xc:none -fill none -stroke "$1" -strokewidth 30 -draw "circle 120,120 120,42" \
    -stroke "$2" -strokewidth 30 -draw "line 154,154 206,206" -draw "stroke-linecap round line 154,154 206,206" \
    -stroke none -fill "$1" -draw "circle 120,120 120,98" "$3"
}
draw "#0f766e" "#f97316" logos/quorvel-logo-colour.png
draw "#1f2222" "#1f2222" logos/quorvel-logo-dark.png
draw "#ffffff" "#ffffff" logos/quorvel-logo-white.png
convert logos/quorvel-logo-colour.png -resize 32x32 icons/32x32.png
convert logos/quorvel-logo-colour.png -resize 128x128 icons/128x128.png
cp logos/quorvel-logo-colour.png icons/128x128@2x.png
convert logos/quorvel-logo-colour.png -define icon:auto-resize=256,128,64,48,32,16 icons/icon.ico
# No icns writer on Linux: the macOS icon slot holds the PNG until a mac build exists.
cp icons/128x128@2x.png icons/icon.icns
