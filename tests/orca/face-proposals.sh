# 顔から人を提案 alone, from アルバム作成. Run with face-input-album.sh as the set-up. The photo rows and
# the person rows ("似ている度 NN %") say their names and ticks; Space on a row is followed by its new tick.
source "$(dirname "${BASH_SOURCE[0]}")/create-first-tile.sh"
step "Tab x2 (複写), Space"
key Tab
pause 1
key Tab
pause 1
key space
pause 2
shot marked
step "Shift+Tab x4 (顔から人を提案)"
for _ in 1 2 3 4; do
    key shift+Tab
    pause 1
done
shot proposals-button
step "Space (顔から人を提案)"
key space
pause 25
shot proposals-open
step "Down"
key Down
step "Space"
key space
step "Space"
key space
step "Up"
key Up
step "Space"
key space
pause 2
shot proposals-toggled
step "Tab"
key Tab
step "Tab"
key Tab
