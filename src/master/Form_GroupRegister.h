#pragma once

#include "NameRegister.h"

// The group register: the groups of 名前DB's persons, in グループDB.
class Form_GroupRegister : public NameRegister {
    Q_OBJECT
public:
    explicit Form_GroupRegister(QWidget* parent);
};

using Form_グループ登録 = Form_GroupRegister;
