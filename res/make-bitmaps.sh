#!/usr/bin/env bash
# Draws the program's bitmaps with ImageMagick: the start-up picture (bitmap 105, 416 x 345,
# 16 colours), the program icon (128), the credit-bar picture (183) and the toolbar buttons
# (16 x 15, one file per command id). Run it after changing a picture; the PNGs are kept in git.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
JP=/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
JPM=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf

# Start-up picture: sky, a road running into the distance, a vehicle mast, the names.
$IM -size 416x345 gradient:'#3060c0'-'#c0e0ff' \
  -fill '#406040' -draw 'rectangle 0,230 416,345' \
  -fill '#505050' -draw 'polygon 170,230 246,230 380,345 36,345' \
  -stroke '#f0f0f0' -strokewidth 3 -draw 'line 208,240 208,262' -draw 'line 208,280 208,310' -draw 'line 208,325 208,345' \
  -stroke none -fill '#202020' -draw 'rectangle 300,150 304,232' \
  -fill '#f0f0f0' -draw 'circle 302,146 302,138' \
  -fill '#c04040' -draw 'polygon 304,160 340,168 304,176' \
  -font "$JP" -fill white -stroke '#102040' -strokewidth 1 -pointsize 44 -annotate +40+80 'ソルビク' \
  -stroke none -pointsize 22 -annotate +44+118 'ＰＣカメラ版' \
  -pointsize 16 -fill '#f0f0f0' -annotate +44+150 '道路気象観測システム' \
  -pointsize 13 -fill '#102040' -annotate +300+336 'Veltor' \
  -colors 16 PNG8:splash.png

# Program icon: a thermometer over a road.
$IM -size 32x32 xc:'#4070c0' -fill '#505050' -draw 'polygon 10,20 22,20 31,31 1,31' \
  -fill white -draw 'rectangle 14,3 18,20' -fill '#c04040' -draw 'circle 16,23 16,19' -draw 'rectangle 15,10 17,20' \
  -colors 16 PNG8:icon128.png

# Credit-bar picture (50 x 30).
$IM -size 50x30 xc:'#e0e8f0' -fill '#4070c0' -draw 'rectangle 0,0 49,3' -font "$JP" -pointsize 12 -fill '#102040' \
  -annotate +3+21 'Veltor' -colors 16 PNG8:credit183.png

# Toolbar buttons: a short glyph in a colour per group.
button() {  # id colour text [pointsize]
  $IM -size 16x15 xc:'#d8d8d8' -font "$JPM" -pointsize "${4:-11}" -fill "$2" -gravity center -annotate +0+0 "$3" \
    -colors 16 PNG8:"toolbar/$1.png"
}
button 32776 '#008000' '接'
button 32777 '#c00000' '切'
button 32774 '#0040c0' 'モ'
button 32828 '#0040c0' 'カ'
button 32786 '#c00000' '●'
button 32787 '#000000' '■'
button 32833 '#804000' 'KP' 8
button 32852 '#804000' '視'
button 57601 '#806000' 'F'
button 32792 '#0040c0' '表'
button 32836 '#806000' 'KF' 8
button 32837 '#0040c0' 'KD' 8
button 32838 '#0040c0' 'KG' 8
button 32839 '#600080' '▶'
button 32840 '#600080' '□'
button 32842 '#600080' '◀'
button 32844 '#600080' '‖'
button 32845 '#008000' '▶'
button 32846 '#000000' '■'
button 32849 '#600080' '▷'
button 32819 '#c08000' '鍵'
button 57609 '#000000' '印'
button 32780 '#008000' '収'
button 32813 '#008000' '自'
button 32801 '#0040c0' 'グ'
button 32800 '#0040c0' '日'
button 32824 '#0040c0' '換'
button 57664 '#000080' '?'
