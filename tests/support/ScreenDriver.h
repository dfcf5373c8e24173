#pragma once

#include "TestSupport.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

class QAbstractButton;
class QComboBox;
class QDialog;
class QLineEdit;
class QListWidget;
class QPushButton;

// Driving a screen through its controls, found by objectName, as a user would.

// The child of parent named name; a missing control fails the test (and yields nullptr).
template <class T = QWidget> T* Find(const QObject* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Shows screen and waits until it is the active window, so that focus checks mean something.
void ShowActive(QWidget* screen);

// The texts of a list's items, or of a combo box's items, top to bottom.
QStringList ListTexts(const QListWidget* list);
QStringList ComboTexts(const QComboBox* combo);

// Clicks button with the mouse and lets the screen react before the test looks again.
void Click(QAbstractButton* button);

// Clicks the one item of list whose text is text.
void ChooseItem(QListWidget* list, const QString& text);

// The objectNames along the focus chain from first back to it, of the widgets that take Tab.
QStringList TabOrder(QWidget* first);

// Runs dialog with exec() and hands it to drive once it is the active modal window. A watchdog
// rejects it after five seconds, so a driver that leaves it open never leaves the test waiting.
void RunModal(QDialog& dialog, const std::function<void(QDialog&)>& drive);

// Drives the modal screen named name, owned by owner, once it is open; closes it afterwards when
// the driver left it open, so a failing check never leaves the test waiting.
void DriveModal(QWidget* owner, const QString& name, std::function<void(QDialog*)> fn);

// The keyboard alone. Keys go to whatever has the focus when they arrive, as a keyboard sends them.
void Keys(const QString& typed); // ASCII only
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Presses Tab until the control named name has the focus (at most 200 times); false when it never
// comes.
bool TabTo(const QString& name);
// Waits until window is active and holds the keyboard focus: only then does a box taking the
// focus see it. A screen that a nested one has just given back is activated as a window manager
// would; the offscreen platform leaves no window active then.
void WaitForKeyboard(QWidget* window);
// Drives the modal screen once it holds the keyboard, so that the keys typed reach it. Call it
// right before the key or click that opens the screen: a wait in between would run the driver too
// early.
void DriveActive(QWidget* owner, const QString& name, std::function<void(QDialog*)> drive);

// The same helpers bound to one screen, for fixtures that keep their screen in a member:
// a fixture derives from this as well and says which widget is its screen.
class ScreenDriver {
public:
    virtual ~ScreenDriver() = default;

protected:
    // The screen under test; it may change while the test runs.
    virtual QWidget* screen() const = 0;

    template <typename T> T* control(const QString& name) const { return Find<T>(screen(), name); }
    QPushButton* button(const QString& name) const;
    QLineEdit* box(const QString& name) const;
    QComboBox* choice(const QString& name) const;
    QListWidget* list() const; // L_List
    QWidget* focused() const;

    QString text(const QString& boxName) const;
    QString chosen(const QString& choiceName) const;
    QStringList listed() const { return ListTexts(list()); }
    static QStringList items(const QComboBox* combo) { return ComboTexts(combo); }

    void click(const QString& buttonName) const;
    void choose(const QString& itemText) const { ChooseItem(list(), itemText); }
};
