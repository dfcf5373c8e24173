# People register (だれ): the list keeps the focus while the boxes fill; 性別 says its item on
# focus and on each change; its label is read as the word.
step "menu: Tab to だれ, Space"
key Tab space
pause 3
shot people-open
step "Down in the list"
key Down
step "Down in the list again"
key Down
shot people-down
step "Tab x10 to 性別"
key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
pause 8
step "Up on 性別"
key Up
pause 5
step "Down on 性別"
key Down
pause 5
step "Escape"
key Escape
step "Escape again: no to the question"
key Escape
