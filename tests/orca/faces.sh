# 顔の名前 by keyboard: each group's row says whose group, how many faces and the suggestion, then the
# face the keys are on; だれ says its person; each button its name; naming a group, 元に戻す.
# Run with tests/orca/faces-album.sh as the set-up.
step "wait for the faces to be analysed"
analysed 7
pause 5
step "menu: Tab x10 to 顔の名前, Space"
key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
pause 8
shot faces-open
step "Right (second face of the first group)"
key Right
step "Right"
key Right
step "Down (second group)"
key Down
step "Right"
key Right
shot faces-rows
step "Down (third group)"
key Down
step "Up (back to the second group)"
key Up
step "Tab (だれ, the second group's person)"
key Tab
step "Down"
key Down
step "Up"
key Up
step "Tab (この人にする)"
key Tab
step "Space"
key space
pause 4
shot faces-named
step "Return (the message)"
key Return
pause 2
refocus 顔の名前
step "Up (Biden's group)"
key Up
step "Right"
key Right
step "Tab (だれ: nobody suggested)"
key Tab
step "Tab x3 (顔を外す)"
key Tab Tab Tab
step "Space (take the second face out)"
key space
pause 4
shot faces-takenout
step "Down x2 (the face taken out, alone)"
key Down Down
step "Tab x4 (名前を付けない)"
key Tab Tab Tab Tab
step "Space"
key space
pause 4
step "Shift+Tab x2 (元に戻す)"
key shift+Tab shift+Tab
step "Space"
key space
pause 6
shot faces-undone
step "Tab x6 (写真を見る)"
key Tab Tab Tab Tab Tab Tab
step "Space"
key space
pause 4
shot faces-photo
step "Escape (the photo)"
key Escape
pause 2
refocus 顔の名前
step "Escape"
key Escape
