/*
 * Drives Qt screens as a user would: each QTest click or key press is followed by processEvents,
 * so the screen has reacted before the test looks again. Modal screens are driven by callbacks
 * queued with WhenModalOpens, which run inside their exec loop. ScreenDriver asks screen() anew on
 * each lookup.
 */
#include "ScreenDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

void ShowActive(QWidget* screen)
{
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
}

QStringList ListTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

QStringList ComboTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) {
        texts << combo->itemText(i);
    }
    return texts;
}

void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

void ChooseItem(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    // Zero or several matches fail the test and return before any click. The click lands on the
    // centre of the item's rectangle, in viewport coordinates.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    QApplication::processEvents();
}

void Keys(const QString& typed)
{
    // A person's pause before typing: what a box does on taking the focus (selecting its text)
    // is done by then.
    QTest::qWait(1);
    // The focus widget is looked up for every character, so a key that moves the focus sends the
    // following characters elsewhere. toLatin1 turns any character outside Latin-1 into 0.
    for (const QChar c : typed) {
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QApplication::processEvents();
    }
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QApplication::processEvents();
}

bool TabTo(const QString& name)
{
    QStringList passed;
    // Each name is kept once, in the order first met, for the failure message; losing the focus
    // ends the search at once.
    for (int i = 0; i < 200; ++i) {
        const QWidget* focus = QApplication::focusWidget();
        if (focus && focus->objectName() == name) {
            return true;
        }
        if (!focus) {
            break;
        }
        if (!passed.contains(focus->objectName())) {
            passed << focus->objectName();
        }
        Key(Qt::Key_Tab);
    }
    ADD_FAILURE() << "Tab never reaches " << name.toStdString() << "; it passes "
                  << passed.join(u", "_s).toStdString();
    return false;
}

void WaitForKeyboard(QWidget* window)
{
    QWidget* modal = QApplication::activeModalWidget();
    // Only a window that can hold the keyboard is activated: the active modal itself, or any
    // top-level window when no modal is open.
    if (!window->isActiveWindow() && (modal == window || (!modal && window->isWindow()))) {
        window->activateWindow();
    }
    ASSERT_TRUE(QTest::qWaitFor([window] {
        const QWidget* focus = QApplication::focusWidget();
        return window->isActiveWindow() && focus && focus->window() == window;
    })) << window->objectName().toStdString();
}

void DriveActive(QWidget* owner, const QString& name, std::function<void(QDialog*)> drive)
{
    DriveModal(owner, name, [drive = std::move(drive)](QDialog* screen) {
        WaitForKeyboard(screen);
        drive(screen);
    });
}

QStringList TabOrder(QWidget* first)
{
    QStringList names;
    QWidget* w = first;
    do {
        // The walk stops on returning to first, which is listed as well when it takes Tab.
        if (w->focusPolicy() & Qt::TabFocus) {
            names << w->objectName();
        }
        w = w->nextInFocusChain();
    } while (w != first);
    return names;
}

void RunModal(QDialog& dialog, const std::function<void(QDialog&)>& drive)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &dialog, [&dialog] {
        ADD_FAILURE() << "still open";
        dialog.reject();
    });
    watchdog.start(5000);
    // Queued before exec, so it runs inside the dialog's own event loop. When another modal is
    // active, the driver is skipped and the five-second watchdog rejects the dialog.
    WhenModalOpens([&dialog, drive] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_EQ(modal, &dialog);
        drive(dialog);
    });
    dialog.exec();
}

void DriveModal(QWidget* owner, const QString& name, std::function<void(QDialog*)> fn)
{
    WhenModalOpens([owner, name, fn] {
        // The dialog is looked up by name among owner's children only when the queued call runs.
        auto* dialog = owner->findChild<QDialog*>(name);
        if (!dialog) {
            ADD_FAILURE() << "not open: " << name.toStdString();
            // Closing whichever modal is open ends its nested loop, so the test goes on and
            // reports the failure.
            if (QWidget* other = QApplication::activeModalWidget()) {
                other->close();
            }
            return;
        }
        fn(dialog);
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

QPushButton* ScreenDriver::button(const QString& name) const
{
    return control<QPushButton>(name);
}
QLineEdit* ScreenDriver::box(const QString& name) const
{
    return control<QLineEdit>(name);
}
QComboBox* ScreenDriver::choice(const QString& name) const
{
    return control<QComboBox>(name);
}
QListWidget* ScreenDriver::list() const
{
    return control<QListWidget>(u"L_List"_s);
}
QWidget* ScreenDriver::focused() const
{
    return screen()->focusWidget();
}
QString ScreenDriver::text(const QString& boxName) const
{
    return box(boxName)->text();
}
QString ScreenDriver::chosen(const QString& choiceName) const
{
    return choice(choiceName)->currentText();
}

void ScreenDriver::click(const QString& buttonName) const
{
    Click(button(buttonName));
}
