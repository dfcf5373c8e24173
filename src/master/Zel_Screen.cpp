#include "Zel_Screen.h"

#include "ChoiceCommit.h"

#include "platform/Accessible.h"
#include "platform/HelpViewer.h"
#include "platform/Messages.h"
#include "platform/Pictures.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>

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
    return Zel_ControlAccessible(className, w);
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
        Zel_InstallBusHandler();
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
    NameLabelsAsSaid(this);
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
    const QString spoken = name.isEmpty() ? F_SpokenName(label->text()) : name;
    control->setAccessibleName(spoken);
    // A screen reader names the control by the label it is labelled by, not by the control's own
    // name: the label says the control's name ("タイマ ミリ秒", "和暦 元号").
    label->setAccessibleName(spoken);
}

void Zel_Screen::NameLabelsAsSaid(QWidget* screen)
{
    // One character, spaces, one character ...: "性   別", "タ イ マ".
    static const QRegularExpression spaced(u"^(\\S[ \u3000]+)+\\S$"_s);
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        if (!label->accessibleName().isEmpty()) {
            continue;
        }
        const QWidget* control = label->buddy();
        if (control && !control->accessibleName().isEmpty()) {
            label->setAccessibleName(control->accessibleName());
        } else if (control || spaced.match(label->text()).hasMatch()) {
            const QString spoken = F_SpokenName(label->text());
            if (spoken != label->text()) {
                label->setAccessibleName(spoken);
            }
        }
    }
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
