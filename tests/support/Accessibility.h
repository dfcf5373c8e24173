#pragma once

#include <QStringList>

class QWidget;

// What a screen reader meets on a shown screen, checked through the accessibility tree: the window
// is named; every enabled, visible control that takes the focus, holds a value or can be pressed has
// a name, no two of them share one (tile controls differ by their file name), a choice box is not
// named by its current item but gives it as its value, as its text and its items as children,
// every label's text is heard (a control's label and a caption spaced for the eye as the word),
// no typed character of a password box is told, and no decorative picture is exposed.
// One line per fault, naming the control by its objectName; empty when there is none.
QStringList AccessibilityFaults(QWidget* screen);

// Fails the current test with every fault of screen (shown first when it is not yet).
void ExpectAccessible(QWidget* screen);
