# The faces album (faces-album.sh) and, where アルバム作成 opens, a large group photo for the individual
# input: Biden and Obama large at the left, three small faces far back at the right bottom, which the
# input finds a moment after it opens. 00- sorts it onto the first tile.
#   face-input-album.sh ALBUM-FOLDER
set -euo pipefail
album=$1
here=$(dirname "$0")
bash "$here/faces-album.sh" "$album"
faces=$here/../data/faces
convert -size 4000x3000 xc:'rgb(110,120,100)' \
    \( "$faces/obama-biden-2.jpg" -resize 2400x \) -geometry +100+200 -composite \
    \( "$faces/collins-1.jpg" -resize x260 \) -geometry +2900+2400 -composite \
    \( "$faces/biden-1.jpg" -resize x260 \) -geometry +3300+2400 -composite \
    \( "$faces/obama-3.jpg" -resize x260 \) -geometry +3600+2400 -composite \
    -quality 90 "$album/00-group.jpg"
