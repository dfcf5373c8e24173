#pragma once

#include "NameRegister.h"

// The what register: the places, scenes and events a photo shows, in 場所DB.
class Form_WhatRegister : public NameRegister {
    Q_OBJECT
public:
    explicit Form_WhatRegister(QWidget* parent);
};

using Form_場所登録 = Form_WhatRegister;
