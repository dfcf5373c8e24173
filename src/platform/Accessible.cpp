#include "Accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What a choice box shows: its text, its current item, or with nothing chosen what it shows in the
// item's place.
QString choiceShown(const QComboBox* box)
{
    if (box->isEditable() && box->lineEdit()) {
        return box->lineEdit()->text();
    }
    return box->currentIndex() < 0 ? box->placeholderText() : box->currentText();
}

// A choice box named by what it holds (its label). Left alone, the toolkit names it by the current
// item on this platform, so every box would read as its value. The bridge here offers no selection
// to a screen reader, so the current item is also the box's text: Orca reads a choice box's value
// from its text. Everything else is what the toolkit's own gives: the current item as value, the
// list with its items as the one child, and the action that opens the list.
class ChoiceAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ChoiceAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            return shown();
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

    // The text: the current item, read-only, caret at its start.
    QString text(int startOffset, int endOffset) const override
    {
        return startOffset < endOffset ? shown().mid(startOffset, endOffset - startOffset) : QString();
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The item shown is the box's choice: its whole text is the selection.
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = index == 0 ? characterCount() : 0;
    }
    int selectionCount() const override { return characterCount() > 0 ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    QString shown() const { return choiceShown(box()); }
};

// ---- What the toolkit tells the bus -------------------------------------------------------------

QAccessible::UpdateHandler g_below = nullptr;

void deliver(QAccessibleEvent* event)
{
    if (g_below) {
        g_below(event);
        return;
    }
    // The toolkit has already given a table its model change before any handler runs; handing
    // the event back would give it a second time, and the bridge here takes no notice of it.
    if (event->type() == QAccessible::TableModelChanged) {
        return;
    }
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

QString hidden(const QString& text)
{
    return QString(text.size(), u'*');
}

// The bridge tells a change of a choice box's current item only as a new name and a selection
// change without a selected child, which Orca passes over for a choice box. Orca says inserted
// text that is selected: the new item is told as inserted at the start, selected as a whole.
// Nothing is told removed, which Orca would announce as "selection deleted". Taken from the
// toolkit's own event, so that an item moved with the box's signals blocked counts too.
void choiceChanged(QComboBox* box)
{
    const char* const lastText = "zel_told_item";
    const QString now = choiceShown(box);
    if (now == box->property(lastText).toString()) {
        return;
    }
    box->setProperty(lastText, now);
    if (!now.isEmpty()) {
        QAccessibleTextInsertEvent event(box, 0, now);
        deliver(&event);
    }
}

// The toolkit tells a list's current item as focused before the list itself; Orca then says the list
// ("List with 3 items") and never the item the keys are on. The item is told again after the list.
void viewFocused(QAbstractItemView* view)
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid()) {
        return;
    }
    // A tree's rows are counted as shown, its open branches' rows included.
    int row = current.row();
    if (const auto* tree = qobject_cast<const QTreeView*>(view)) {
        row = 0;
        for (QModelIndex above = tree->indexAbove(current); above.isValid();
             above = tree->indexAbove(above)) {
            ++row;
        }
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
    QAccessibleInterface* item = table ? table->cellAt(row, current.column()) : nullptr;
    const int child = item ? list->indexOfChild(item) : -1;
    if (child < 0) {
        return;
    }
    QAccessibleEvent focus(view, QAccessible::Focus);
    focus.setChild(child);
    deliver(&focus);
}

// A menu closing gives the keyboard back to the control it was opened from, but the toolkit tells no
// focus for it: Orca stays on the menu's item, silent, and never says what the item did to the control
// (「太郎」にする renames the face it was opened from). The control is told once the item has run,
// unless the item opened a window of its own.
void adjust(QAccessibleEvent* event);

void menuClosed()
{
    const QPointer<QWidget> window = QApplication::activeWindow();
    if (!window) {
        return;
    }
    QTimer::singleShot(0, window, [window] {
        QWidget* focused = QApplication::focusWidget();
        if (!window || QApplication::activeWindow() != window || QApplication::activePopupWidget() ||
            !focused || focused->window() != window || (!QAccessible::isActive() && !g_below)) {
            return;
        }
        QAccessibleEvent focus(focused, QAccessible::Focus);
        adjust(&focus);
    });
}

// A menu opened from the keyboard (Space on a button) shows with no item chosen: Orca says nothing, and
// the first Return only chooses an item. The first item that can be used is chosen, as a menu bar's
// menus do; a menu opened with the mouse is left as it is.
void menuOpened(QMenu* menu)
{
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        return;
    }
    QTimer::singleShot(0, menu, [menu = QPointer<QMenu>(menu)] {
        if (!menu || !menu->isVisible() || menu->activeAction()) {
            return;
        }
        const QList<QAction*> actions = menu->actions();
        const auto first = std::find_if(actions.cbegin(), actions.cend(), [](const QAction* a) {
            return a->isVisible() && a->isEnabled() && !a->isSeparator();
        });
        if (first != actions.cend()) {
            menu->setActiveAction(*first);
        }
    });
}

// Every event the toolkit sends passes here on its way to the bus.
void adjust(QAccessibleEvent* event)
{
    if (auto* menu = qobject_cast<QMenu*>(event->object())) {
        if (event->type() == QAccessible::PopupMenuStart) {
            deliver(event);
            menuOpened(menu);
            return;
        }
        if (event->type() == QAccessible::PopupMenuEnd) {
            deliver(event);
            menuClosed();
            return;
        }
    }
    if (event->type() == QAccessible::Focus && event->child() < 0) {
        if (auto* view = qobject_cast<QAbstractItemView*>(event->object())) {
            deliver(event);
            viewFocused(view);
            return;
        }
    }
    if (event->type() == QAccessible::ValueChanged) {
        if (auto* choice = qobject_cast<QComboBox*>(event->object())) {
            deliver(event);
            choiceChanged(choice);
            return;
        }
    }
    const auto* box = qobject_cast<const QLineEdit*>(event->object());
    if (!box || box->echoMode() == QLineEdit::Normal) {
        deliver(event);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent masked(event->object(), e->changePosition(), hidden(e->textInserted()));
        masked.setCursorPosition(e->cursorPosition());
        deliver(&masked);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent masked(event->object(), e->changePosition(), hidden(e->textRemoved()));
        masked.setCursorPosition(e->cursorPosition());
        deliver(&masked);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent masked(event->object(), e->changePosition(), hidden(e->textRemoved()),
                                          hidden(e->textInserted()));
        masked.setCursorPosition(e->cursorPosition());
        deliver(&masked);
        return;
    }
    case QAccessible::ValueChanged: {
        const auto* e = static_cast<QAccessibleValueChangeEvent*>(event);
        QAccessibleValueChangeEvent masked(event->object(), hidden(e->value().toString()));
        deliver(&masked);
        return;
    }
    default:
        deliver(event);
        return;
    }
}

// ---- Notices --------------------------------------------------------------------------------------

// A notice: no pixel of its own, a notification to a screen reader each time it shows.
class Notice : public QWidget {
public:
    explicit Notice(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QString::fromLatin1(kNoticeName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
    }
};

// Highlights a label while its control has the focus.
class FocusMark : public QObject {
public:
    FocusMark(QWidget* control, QLabel* label) : QObject(control), m_label(label)
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A screen being closed may take its labels before the control loses the focus.
        if (!m_label) {
            return false;
        }
        if (event->type() == QEvent::FocusIn) {
            m_label->setStyleSheet(
                u"QLabel { background: palette(highlight); color: palette(highlighted-text); }"_s);
        } else if (event->type() == QEvent::FocusOut) {
            m_label->setStyleSheet(QString());
        }
        return false;
    }

private:
    QPointer<QLabel> m_label;
};

class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
};

} // namespace

QAccessibleInterface* Zel_ControlAccessible(const QString& className, QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) {
        return nullptr;
    }
    if (className == "QComboBox"_L1) {
        return new ChoiceAccessible(static_cast<QComboBox*>(w));
    }
    if (w->objectName() == QLatin1StringView(kNoticeName) && dynamic_cast<Notice*>(w)) {
        return new NoticeAccessible(w);
    }
    return nullptr;
}

void Zel_InstallBusHandler()
{
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(adjust);
    if (current != adjust) {
        g_below = current;
    }
}

void Zel_ShowFocusOnLabel(QWidget* control, QLabel* label)
{
    new FocusMark(control, label);
}

void Zel_Announce(QWidget* window, const QString& text)
{
    auto* notice = window->findChild<Notice*>(QString::fromLatin1(kNoticeName), Qt::FindDirectChildrenOnly);
    if (!notice) {
        notice = new Notice(window);
    }
    notice->hide();
    notice->setAccessibleName(text);
    notice->show();
}
