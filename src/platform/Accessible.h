#pragma once

// What a screen reader gets from the toolkit's controls where the toolkit's own accessible
// interfaces fall short on this platform's bridge (AT-SPI, Qt 6.4).

class QAccessibleInterface;
class QLabel;
class QObject;
class QString;
class QWidget;

// The interface of a control of class className, or nullptr where the toolkit's own serves.
// A choice box: named by its label, its current item as value and as its text, its list with
// the items as the one child, and the actions that open the list.
QAccessibleInterface* Zel_ControlAccessible(const QString& className, QObject* object);

// Adjusts what the toolkit tells the bus. A password box: the toolkit reports each change of a
// line edit with the characters themselves, also in password mode; every text event of a box not
// in normal echo mode carries one '*' per character instead. A choice box: a change of its current
// item is told as its new text as well. Installs itself above whatever handler is in place
// (a test's recorder stands in for the bus that way).
void Zel_InstallBusHandler();

// Says text to a screen reader now, as a notice about window (a count after a search): a
// notification object of window, made on first use, takes the text as its name and shows.
void Zel_Announce(QWidget* window, const QString& text);

// A control whose style draws no focus (a scroll bar): its label is highlighted while the control
// has the focus, so that the keyboard's place is seen.
void Zel_ShowFocusOnLabel(QWidget* control, QLabel* label);

// The notice object's objectName, for tests.
inline constexpr const char* kNoticeName = "zel_notice";
