# Options (アルバムオプション): the four bars take the focus and move by the arrow keys; Tab reads the
# screen top to bottom; the timer's label is read as the word with its unit.
step "menu: Tab x10 to アルバムオプション, Space"
key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
pause 3
shot options-open
step "Right on the first bar"
key Right
shot options-bar
step "Left on the first bar"
key Left
for i in $(seq 1 17); do
    step "Tab $i"
    key Tab
done
shot options-end
step "Escape"
key Escape
