# 顔から人を提案 alone, from アルバム作成. Run with face-input-album.sh as the set-up. The photo rows and
# the person rows ("似ている度 NN %") say their names and ticks; Space on a row is followed by its new tick.
step "wait for the faces to be analysed"
analysed 7
pause 5
step "menu: Tab x5 to アルバム作成, Space"
key Tab Tab Tab Tab Tab space
pause 8
step "Tab (年), 2012 (on to 月)"
key Tab
pause 1
key ctrl+a BackSpace 2 0 1 2
pause 2
step "06 (on to 日)"
key 0 6
pause 2
step "15 (on to なに)"
key 1 5
pause 2
step "Down (公園)"
key Down
pause 2
step "Tab x6 (the first tile: 00-near-far.jpg)"
for _ in 1 2 3 4 5 6; do
    key Tab
    pause 1
done
shot tile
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
