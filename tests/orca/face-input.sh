# The individual input's faces and 顔から人を提案, from アルバム作成. Run with face-input-album.sh as
# the set-up. Each face says whose face it is (or 候補なし); its menu's items; the persons the menu and
# the face person dialog add; the small faces joining the row while a face has the keyboard; the
# proposals' photo and person rows with their ticks, Space toggling a tick.
source "$(dirname "${BASH_SOURCE[0]}")/create-first-tile.sh"
step "Return (the individual input), at once Shift+Tab x6 (to the faces, the far face maybe not found yet)"
key Return
xdotool search --sync --onlyvisible --name 'アルバム個別入力' >/dev/null
pause 1
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
shot input-face
step "waiting on the row while the small faces are looked for"
pause 20
shot input-small
step "Shift+Tab to 顔 1"
keyto shift+Tab "顔 1: 太郎 の候補"
step "Shift+Tab to 選べる人 (★: 顔からの候補)"
keyto shift+Tab "選べる人"
step "Down"
key Down
step "Up"
key Up
step "Tab to 顔 1"
keyto Tab "顔 1: 太郎 の候補"
pause 2
shot input-first
step "Space (its menu, on its first item)"
key space
pause 2
shot input-menu
step "Down"
key Down
step "Down"
key Down
step "Escape (back on 顔 1)"
key Escape
pause 2
step "Space, Return (「太郎」にする; 顔 1 is said again, 登場人物)"
key space
pause 2
key Return
pause 3
shot input-accepted
step "Shift+Tab to 個別登場人(物) (太郎 in it)"
keyto shift+Tab "個別登場人(物)"
step "Down"
key Down
step "Tab to 顔 1"
keyto Tab "顔 1: 太郎（登場人物）"
step "Space (別の人…, 「太郎」にする being done), Return"
key space
pause 2
key Return
pause 4
shot input-dialog
step "Down"
key Down
step "Up"
key Up
step "Down, Return (choose the second)"
key Down
pause 1
key Return
pause 4
# No window manager: the keyboard goes back to the input by hand.
refocus アルバム個別入力
shot input-other
step "Tab to the far face, Space (別の人…), Down (名前を付けない), Return"
keyto Tab "顔 2: 候補なし"
key space
pause 2
key Down
pause 1
key Return
pause 3
shot input-end
step "Shift+Tab to 全員を外す, Space (the photo's persons taken off again, for 顔から人を提案)"
keyto shift+Tab "全員を外す"
key space
pause 2
step "Escape (back to アルバム作成)"
key Escape
pause 4
refocus アルバム作成
shot create-back
step "Tab (回す), Return"
key Tab
pause 1
key Return
pause 2
shot create-turn-menu
step "Escape"
key Escape
pause 2
step "Tab (複写), Space"
key Tab
pause 1
key space
pause 2
shot create-marked
step "Shift+Tab x4 (顔から人を提案)"
for _ in 1 2 3 4; do
    key shift+Tab
    pause 1
done
shot create-proposals-button
step "Space (顔から人を提案)"
key space
pause 20
shot proposals-open
step "Down (the first person)"
key Down
step "Space (untick)"
key space
step "Space (tick)"
key space
step "Down"
key Down
step "Up x2 (the photo row)"
key Up Up
step "Space (the photo row)"
key space
pause 2
shot proposals-toggled
step "Tab (加える)"
key Tab
step "Tab (キャンセル), Space"
key Tab space
pause 3
refocus アルバム作成
step "Escape"
key Escape
