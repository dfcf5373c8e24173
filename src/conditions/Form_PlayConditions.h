#pragma once

#include "ConditionScreen.h"

// The play screen: picks up, hands over to the player and closes with it.
class Form_PlayConditions : public ConditionScreen {
public:
    explicit Form_PlayConditions(QWidget* parent = nullptr)
        : ConditionScreen(ConditionScreenKind::Play, parent)
    {
    }
};

using Form_アルバムプレイⅠ = Form_PlayConditions;
