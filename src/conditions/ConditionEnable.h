#pragma once

// Which condition controls are enabled, as follows from the set alone. A disabled control keeps its
// value: nothing here changes the set.

#include "ConditionSet.h"

#include <QHash>
#include <QString>

// objectName ("T_ym_y_st", "Option1(3)", "T_ym_L(0)") → enabled. The add and remove buttons of a
// group appear only while the group is off (then disabled); while it is on, a click on a list decides
// them, so they are left out. Both captions of かつ/または are given (Label10 and F_Or_And): each
// screen has one of them.
QHash<QString, bool> F_ConditionEnabled(const ConditionSet& set);
