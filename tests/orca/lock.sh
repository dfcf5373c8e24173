# Lock (ロック): nothing typed into ﾊﾟｽﾜｰﾄﾞ is spoken; the option buttons say their names once.
step "menu: Tab x13 to ロック, Space"
key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
pause 3
shot lock-open
step "type abc"
typetext abc
step "BackSpace"
key BackSpace
step "Tab to ロックする"
key Tab
step "Tab"
key Tab
step "Escape"
key Escape
