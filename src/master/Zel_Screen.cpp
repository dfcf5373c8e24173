#include "Zel_Screen.h"

#include "ChoiceCommit.h"

#include "platform/HelpViewer.h"

#include "platform/Messages.h"
#include "platform/Pictures.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

const char* const kWindowProperty = "zel_window";

bool isDecoration(const QObject* object)
{
    return object->property(kDecorativeProperty).toBool();
}

// A screen's window: a dialog (or the menu's window) whose decorative pictures are left out.
class ScreenAccessible : public QAccessibleWidget {
public:
    ScreenAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> shown = children();
        if (index < 0 || index >= shown.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(shown[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) {
            return -1;
        }
        return static_cast<int>(children().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> children() const
    {
        QList<QWidget*> shown;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && !isDecoration(w)) {
                shown << w;
            }
        }
        return shown;
    }
};

// A choice box named by what it holds (its label). Left alone, the toolkit names it by the current
// item on this platform, so every box would read as its value. Everything else is what the
// toolkit's own gives: the current item as value, the list with its items as the one child, and
// the action that opens the list.
class ChoiceAccessible : public QAccessibleWidget {
public:
    explicit ChoiceAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            return box()->isEditable() && box()->lineEdit() ? box()->lineEdit()->text()
                                                            : box()->currentText();
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override
    {
        const QStringList own =
            box()->isEnabled() ? QStringList{showMenuAction(), pressAction()} : QStringList();
        return own + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            if (!box()->isEnabled()) {
                return;
            }
            if (box()->view()->isVisible()) {
                box()->hidePopup();
            } else {
                box()->showPopup();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* screenFactory(const QString& className, QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) {
        return nullptr;
    }
    if (qobject_cast<Zel_Screen*>(w)) {
        return new ScreenAccessible(w, QAccessible::Dialog);
    }
    if (w->isWindow() && w->property(kWindowProperty).toBool()) {
        return new ScreenAccessible(w, QAccessible::Window);
    }
    if (className == "QComboBox"_L1) {
        return new ChoiceAccessible(static_cast<QComboBox*>(w));
    }
    return nullptr;
}

// An album file deleted or replaced while the program runs: said once by each connection that finds it,
// at its next read or write, on whichever window is in front.
void albumLost()
{
    Zel_MsgError(QApplication::activeWindow(),
                 u"アルバムのデータベース（zel.qmd）が削除されたか、別のファイルに置き換えられました。"
                 u"　これ以上は保存できません。トモリエを終了して、アルバムのフォルダを確かめて下さい。"_s);
}

// What every screen relies on, set up once by the first.
void installServices()
{
    static const bool installed = [] {
        QAccessible::installFactory(screenFactory);
        Zel_DBAccess::SetLostNotice(albumLost);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

Zel_Screen::Zel_Screen(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    installServices();
}

void Zel_Screen::done(int result)
{
    S_DBClose(m_db);
    QDialog::done(result);
}

bool Zel_Screen::OpenDatabase()
{
    S_DBOpen(m_db);
    return m_db.IsOpen();
}

void Zel_Screen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ChoiceCommit::Watch(this);
}

void Zel_Screen::keyPressEvent(QKeyEvent* event)
{
    // F1 opens the help at this screen's own section.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Zel_ShowHelp(this, Zel_HelpFile(), Zel_HelpSection(objectName()));
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        EscapePressed();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString F_SpokenName(const QString& caption)
{
    QString spoken = caption.normalized(QString::NormalizationForm_KC);
    spoken.remove(u' ');
    spoken.remove(QChar(0x3000));
    return spoken;
}

void Zel_Screen::NameByLabel(QLabel* label, QWidget* control, const QString& name)
{
    label->setBuddy(control);
    control->setAccessibleName(name.isEmpty() ? F_SpokenName(label->text()) : name);
}

void Zel_Screen::NameControl(QWidget* control, const QString& name)
{
    control->setAccessibleName(name);
}

void Zel_Screen::HideDecoration(QWidget* picture)
{
    picture->setProperty(kDecorativeProperty, true);
}

void Zel_Screen::ExposeAsWindow(QWidget* window)
{
    installServices();
    window->setProperty(kWindowProperty, true);
}
