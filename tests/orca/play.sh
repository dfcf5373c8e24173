# Play conditions (アルバムプレイ): the framed variant of the condition screen; each option button
# says its mode once.
step "menu: Tab x7 to アルバムプレイ, Space"
key Tab Tab Tab Tab Tab Tab Tab space
pause 4
shot play-open
step "Tab, Tab (to だれ？を指定する)"
key Tab Tab
step "Space (check it)"
key space
step "Tab (名前指定)"
key Tab
step "Down (名前年齢指定)"
key Down
step "Down (性別指定)"
key Down
step "Escape"
key Escape
