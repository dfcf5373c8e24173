# Extraction (アルバム抽出): ＞ without a mouse; ﾋﾟｯｸｱｯﾌﾟ says the count; the count is reached by Tab.
step "menu: Tab x6 to アルバム抽出, Space"
key Tab Tab Tab Tab Tab Tab space
pause 4
shot extract-open
step "Tab, Tab (to だれを指定する)"
key Tab Tab
step "Space (check it)"
key space
step "Tab (名前指定)"
key Tab
step "Tab (グループ)"
key Tab
step "Down on グループ"
key Down
step "Up on グループ"
key Up
step "Tab (並び順)"
key Tab
step "Tab (だれの候補)"
key Tab
step "Down"
key Down
step "Up (太郎, who is in two photos)"
key Up
step "Tab (＞)"
key Tab
shot extract-add
step "Space (add)"
key space
step "Tab (だれの追加先)"
key Tab
step "Tab x8 (to ﾋﾟｯｸｱｯﾌﾟ)"
key Tab Tab Tab Tab Tab Tab Tab Tab
step "Space (ﾋﾟｯｸｱｯﾌﾟ)"
key space
pause 4
shot extract-picked
step "Shift+Tab (抽出件数)"
key shift+Tab
step "Tab (back to ﾋﾟｯｸｱｯﾌﾟ)"
key Tab
