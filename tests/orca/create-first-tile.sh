# Shared opening of the drivers that start on アルバム作成 (sourced by them): waits for the background
# analysis of the face-input-album.sh album, opens アルバム作成 from the menu, dates the batch 2012-06-15
# with なに 公園, and Tabs to the first tile (00-near-far.jpg).
step "wait for the faces to be analysed"
analysed 7
pause 5
step "menu: Tab x5 to アルバム作成, Space"
key Tab Tab Tab Tab Tab space
pause 8
shot create-open
# The date boxes go on to the next box when one is full.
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
shot create-date
step "Down (公園)"
key Down
pause 2
step "Tab to the first tile: 00-near-far.jpg"
keyto Tab "00-near-far.jpg image"
shot create-tile
