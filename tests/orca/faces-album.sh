# The portraits for the face screens, added to the session's album: seven photos under a what of their
# own (2012-06-15), 太郎 entered on Obama's portrait so that Obama's other faces are suggested as him,
# Biden and Collins nobody yet. Two photos of Obama and Biden wait in the album folder itself, where
# アルバム作成 opens, for the individual input and 顔から人を提案.
#   faces-album.sh ALBUM-FOLDER
set -euo pipefail
album=$1
faces=$(dirname "$0")/../data/faces
month="$album/00003/201206"
mkdir -p "$month"
serial=11
for photo in obama-3 obama-1 obama-2 biden-1 biden-2 obama-biden-1 collins-1; do
    cp "$faces/$photo.jpg" "$month/000$serial.JPG"
    serial=$((serial + 1))
done
cp "$faces/obama-biden-2.jpg" "$album/obama-biden-2.jpg"
cp "$faces/obama-2.jpg" "$album/obama-2.jpg"
python3 - "$album/zel.qmd" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("INSERT INTO 場所DB (ba_id, ba_name) VALUES (3, '家')")
persons = {11: '00001', 16: '00001'}
for serial in range(11, 18):
    c.execute("INSERT INTO 管理DB (Ka_yy, Ka_mm, Ka_dd, ka_baid, ka_syaid, ka_keisiki, ka_taitol, ka_ok, ka_nameid)"
              " VALUES (2012, 6, 15, 3, ?, 'JPG', '', '0', ?)", (serial, persons.get(serial, '')))
c.commit()
PY
