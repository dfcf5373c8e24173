#pragma once

#include "ConditionScreen.h"

// The screensaver screen: picks up, hands over to the screensaver display and closes with it.
class Form_SaverConditions : public ConditionScreen {
public:
    explicit Form_SaverConditions(QWidget* parent = nullptr)
        : ConditionScreen(ConditionScreenKind::Saver, parent)
    {
    }
};

using Form_アルバムプレイⅡ = Form_SaverConditions;
