#pragma once

#include "ConditionScreen.h"

// The extraction screen: picks up, play, change, pick up again; stays open until ended.
class Form_Extract : public ConditionScreen {
public:
    explicit Form_Extract(QWidget* parent = nullptr) : ConditionScreen(ConditionScreenKind::Extract, parent)
    {
    }
};

using Form_アルバム抽出 = Form_Extract;
