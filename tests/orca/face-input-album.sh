# The faces album (faces-album.sh) and, where アルバム作成 opens, a 12-MP photo with a near face of
# about 300 pixels (Obama, suggested as 太郎) and a far one of about 40 (Biden), which the individual
# input finds only after it opens (on this plain ground within a few seconds). The portraits are made
# smaller with ImageMagick's filter before they are laid on: a 40-pixel face sampled without averaging
# is never found. 00- sorts it onto the first tile.
#   face-input-album.sh ALBUM-FOLDER
set -euo pipefail
album=$1
here=$(dirname "$0")
bash "$here/faces-album.sh" "$album"
faces=$here/../data/faces
# The faces' boxes in the portraits, as the analysis finds them: obama-1 224 pixels at (317,119),
# biden-1 156 at (185,99). Each is scaled to its width and placed with its box's corner at the spot.
place() { # file box-x box-y box-width portrait-w portrait-h face-width x y
    python3 -c 'import sys
bx, by, bw, w, h, face, x, y = map(int, sys.argv[1:])
s = face / bw
print(f"{round(w * s)}x{round(h * s)}! +{round(x - bx * s)}+{round(y - by * s)}")' "${@:2}"
}
read -r obamaSize obamaAt <<<"$(place obama-1 317 119 224 800 1000 300 600 900)"
read -r bidenSize bidenAt <<<"$(place biden-1 185 99 156 440 1000 40 3200 1300)"
convert -size 4000x3000 xc:'rgb(110,120,100)' \
    \( "$faces/obama-1.jpg" -filter Lanczos -resize "$obamaSize" \) -geometry "$obamaAt" -composite \
    \( "$faces/biden-1.jpg" -filter Lanczos -resize "$bidenSize" \) -geometry "$bidenAt" -composite \
    -quality 92 "$album/00-near-far.jpg"
