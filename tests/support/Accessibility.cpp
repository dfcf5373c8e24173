/*
 * Walks the accessibility tree of a shown widget and collects one line per thing a screen reader
 * would meet wrongly. AccessibilityFaults checks the window's name, then walk recurses through the
 * children. Each node is checked for exposed decoration, unnamed pictures, and missing or shared
 * control names, using one name table for the whole screen. Choice boxes, labels and line edits
 * get type-specific checks. The walk does not descend into roles whose children are their own
 * parts. ExpectAccessible shows the screen first and fails the test with all lines joined.
 */
#include "Accessibility.h"

#include "TestSupport.h"

#include "platform/Pictures.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Names a node by its objectName, else its class name, else "?" when it has no object, followed by
// its numeric role.
QString describe(QAccessibleInterface* iface)
{
    const QObject* o = iface->object();
    const QString name = o ? o->objectName() : QString();
    const QString kind = o ? QString::fromLatin1(o->metaObject()->className()) : u"?"_s;
    return (name.isEmpty() ? kind : name) + u" (role %1)"_s.arg(int(iface->role()));
}

// A node counts as a control by its role. Failing that, it counts when it takes focus, holds a
// value or is editable, or when its actions include press or toggle.
bool isControl(QAccessibleInterface* iface)
{
    switch (iface->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ScrollBar:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
        return true;
    default:
        break;
    }
    if (iface->state().focusable || iface->valueInterface() || iface->state().editable) {
        return true;
    }
    if (QAccessibleActionInterface* actions = iface->actionInterface()) {
        const QStringList names = actions->actionNames();
        return names.contains(QAccessibleActionInterface::pressAction()) ||
               names.contains(QAccessibleActionInterface::toggleAction());
    }
    return false;
}

// Controls whose children are their own parts (list rows, the box of a choice), not further controls.
bool keepsItsParts(QAccessible::Role role)
{
    return role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree ||
           role == QAccessible::ComboBox || role == QAccessible::ScrollBar || role == QAccessible::Slider ||
           role == QAccessible::SpinBox;
}

// Folds full-width and compatibility forms with NFKC and drops ASCII spaces, ideographic spaces
// and newlines, so "性   別" and "性別" compare equal.
QString spoken(const QString& text)
{
    QString s = text.normalized(QString::NormalizationForm_KC);
    s.remove(u' ');
    s.remove(QChar(0x3000));
    s.remove(u'\n');
    return s;
}

// A choice box gives its current item (what it shows in its place when none is chosen) as its value and
// its items as the children of its list.
void checkChoice(QAccessibleInterface* iface, const QComboBox* box, const QString& who, QStringList& faults)
{
    // With no item chosen, a non-editable box shows its placeholder. An editable one shows its
    // line's text.
    const QString shown =
        box->currentIndex() < 0 && !box->isEditable() ? box->placeholderText() : box->currentText();
    if (iface->text(QAccessible::Value) != shown) {
        faults << who + u": current item \""_s + shown + u"\" not its value"_s;
    }
    // Orca reads a choice box's item from its text on this platform's bridge.
    QAccessibleTextInterface* text = iface->textInterface();
    // The whole text from position 0 to characterCount must equal what is shown, and a missing
    // text interface counts as a fault.
    if (!text || text->text(0, text->characterCount()) != shown) {
        faults << who + u": current item \""_s + shown + u"\" not its text"_s;
    }
    // The items must appear as children of a List node that is the box's first child; otherwise
    // the item checks are skipped.
    QAccessibleInterface* list = iface->childCount() > 0 ? iface->child(0) : nullptr;
    if (!list || list->role() != QAccessible::List) {
        faults << who + u": items not exposed"_s;
        return;
    }
    QStringList exposed;
    // Null children are skipped, so a missing item shows up as a shorter exposed list.
    for (int i = 0; i < list->childCount(); ++i) {
        if (QAccessibleInterface* item = list->child(i)) {
            exposed << item->text(QAccessible::Name);
        }
    }
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    if (exposed != items) {
        faults << who + u": items exposed as ["_s + exposed.join(u", "_s) + u"], not ["_s +
                      items.join(u", "_s) + u"]"_s;
    }
    // Only an enabled box must offer the show-menu action.
    if (box->isEnabled() &&
        (!iface->actionInterface() ||
         !iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()))) {
        faults << who + u": no action opens the list"_s;
    }
}

// A label's text reaches a screen reader, in its name or its value.
void checkLabel(QAccessibleInterface* iface, const QLabel* label, const QString& who, QStringList& faults)
{
    const QString text = label->text();
    // Empty and rich-text labels are skipped, because markup would never match what is read.
    if (text.trimmed().isEmpty() || Qt::mightBeRichText(text)) {
        return;
    }
    const QString name = iface->text(QAccessible::Name);
    // Name, value and description are joined and folded, so the label's text may appear in any of
    // them.
    const QString heard =
        spoken(name + iface->text(QAccessible::Value) + iface->text(QAccessible::Description));
    // The label of a control may say the control's name, which is what the label stands for there.
    const bool saysItsControl = label->buddy() && name == label->buddy()->accessibleName();
    if (!heard.contains(spoken(text)) && !saysItsControl) {
        faults << who + u": shows \""_s + text + u"\" but says \""_s + name + u"\""_s;
    }
    // A screen reader names a control by its label, and reads a caption spaced for the eye
    // ("性   別") letter by letter.
    static const QRegularExpression spaced(u"(^|\\s)\\S[ \u3000]+\\S([ \u3000]|$)"_s);
    // The regex matches a lone character followed by spaces and another character, as in "性   別".
    // A buddy label or a spaced caption fails when its name is still spaced or not NFKC-normal,
    // such as full-width letters.
    if ((label->buddy() || spaced.match(text).hasMatch()) &&
        (spaced.match(name).hasMatch() || name != name.normalized(QString::NormalizationForm_KC))) {
        faults << who + u": says \""_s + name + u"\", not the word"_s;
    }
}

// Nothing typed into a password box reaches a screen reader.
void checkSecret(QAccessibleInterface* iface, const QLineEdit* box, const QString& who, QStringList& faults)
{
    const QString typed = box->text();
    // Boxes showing their text normally, and empty ones, are not checked.
    if (box->echoMode() == QLineEdit::Normal || typed.isEmpty()) {
        return;
    }
    QString heard = iface->text(QAccessible::Name) + iface->text(QAccessible::Value) +
                    iface->text(QAccessible::Description);
    if (QAccessibleTextInterface* text = iface->textInterface()) {
        heard += text->text(0, text->characterCount());
    }
    // Each typed character is looked for on its own anywhere in what is heard, and the first hit
    // ends the check with one fault.
    for (const QChar c : typed) {
        if (heard.contains(c)) {
            faults << who + u": tells a typed character of the password"_s;
            return;
        }
    }
}

void walk(QAccessibleInterface* parent, QHash<QString, QString>& names, QStringList& faults)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* iface = parent->child(i);
        if (!iface || !iface->isValid()) {
            continue;
        }
        const QAccessible::State state = iface->state();
        const QString who = describe(iface);
        const QString name = iface->text(QAccessible::Name).trimmed();
        const QObject* o = iface->object();
        // A decorative node is a fault in itself, and its subtree is not walked.
        if (o && o->property(kDecorativeProperty).toBool()) {
            faults << who + u": decoration exposed"_s;
            continue;
        }
        // Only visible pictures need a name.
        if (iface->role() == QAccessible::Graphic && name.isEmpty() && !state.invisible) {
            faults << who + u": unnamed picture"_s;
        }
        // Names are checked only on visible, enabled controls. A duplicate is not inserted, so
        // every later holder of a name is reported against the first.
        if (!state.invisible && !state.disabled && isControl(iface)) {
            if (name.isEmpty()) {
                faults << who + u": no accessible name"_s;
            } else if (names.contains(name)) {
                faults << who + u": shares the name \""_s + name + u"\" with "_s + names.value(name);
            } else {
                names.insert(name, who);
            }
            if (iface->role() == QAccessible::ComboBox && !name.isEmpty() &&
                name == iface->text(QAccessible::Value)) {
                faults << who + u": named by its current item \""_s + name + u"\""_s;
            }
        }
        if (!state.invisible) {
            // Only the first matching widget type gets its check; these checks too run only on
            // visible nodes.
            if (const auto* box = qobject_cast<const QComboBox*>(o)) {
                checkChoice(iface, box, who, faults);
            } else if (const auto* label = qobject_cast<const QLabel*>(o)) {
                checkLabel(iface, label, who, faults);
            } else if (const auto* edit = qobject_cast<const QLineEdit*>(o)) {
                checkSecret(iface, edit, who, faults);
            }
        }
        // Roles that keep their parts stop the descent, so list rows and a box's items are never
        // checked as controls.
        if (!keepsItsParts(iface->role())) {
            walk(iface, names, faults);
        }
    }
}

} // namespace

QStringList AccessibilityFaults(QWidget* screen)
{
    QStringList faults;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(screen);
    if (!root || !root->isValid()) {
        // Without a valid root, the walk cannot start, and this single line stands for the whole
        // screen.
        return {u"no accessible interface"_s};
    }
    if (root->text(QAccessible::Name).trimmed().isEmpty()) {
        faults << describe(root) + u": window without a name"_s;
    }
    // One table for the whole walk, mapping each control name to the first node that used it.
    QHash<QString, QString> names;
    walk(root, names, faults);
    return faults;
}

void ExpectAccessible(QWidget* screen)
{
    // Most checks skip invisible nodes, so the screen is shown and pending events are run before
    // the walk.
    if (!screen->isVisible()) {
        screen->show();
        QApplication::processEvents();
    }
    const QStringList faults = AccessibilityFaults(screen);
    // The screen's objectName heads the output, followed by one fault per line.
    EXPECT_TRUE(faults.isEmpty()) << screen->objectName().toStdString() << ":\n  "
                                  << faults.join(u"\n  "_s).toStdString();
}
