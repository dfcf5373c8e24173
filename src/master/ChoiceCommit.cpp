#include "ChoiceCommit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace {

const char* const kWatched = "zel_choice_watched";
// The index the box last acted on, kept while the arrow keys move away from it.
const char* const kSettled = "zel_choice_settled";

bool movesThroughItems(const QKeyEvent* key)
{
    if (key->modifiers() & ~Qt::KeypadModifier) {
        return false;
    }
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

ChoiceCommit* ChoiceCommit::instance()
{
    static ChoiceCommit* watcher = new ChoiceCommit(QCoreApplication::instance());
    return watcher;
}

void ChoiceCommit::Watch(QWidget* screen)
{
    for (QComboBox* box : screen->findChildren<QComboBox*>()) {
        if (box->property(kWatched).toBool() || box->isEditable()) {
            continue;
        }
        box->setProperty(kWatched, true);
        box->installEventFilter(instance());
        // Any choice that acts (the opened list, or code) ends the moving about.
        connect(box, &QComboBox::activated, box, [box] { box->setProperty(kSettled, QVariant()); });
    }
}

void ChoiceCommit::settle(QComboBox* box)
{
    const QVariant settled = box->property(kSettled);
    if (!settled.isValid()) {
        return;
    }
    box->setProperty(kSettled, QVariant());
    const int index = box->currentIndex();
    if (index >= 0 && index != settled.toInt()) {
        Q_EMIT box->activated(index);
    }
}

bool ChoiceCommit::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QComboBox*>(watched);
    if (!box) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (movesThroughItems(key) && !box->view()->isVisible()) {
            if (!box->property(kSettled).isValid()) {
                box->setProperty(kSettled, box->currentIndex());
            }
            // The box moves as it always does, but tells nobody yet.
            const QSignalBlocker quiet(box);
            static_cast<QObject*>(box)->event(event);
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            box->property(kSettled).isValid()) {
            settle(box);
            return true;
        }
        return false;
    }
    case QEvent::Wheel: {
        // A wheel turned over a closed box moves it as the arrow keys do: quietly, until the
        // pointer leaves the box or the focus does.
        if (box->view()->isVisible()) {
            return false;
        }
        if (!box->property(kSettled).isValid()) {
            box->setProperty(kSettled, box->currentIndex());
        }
        const QSignalBlocker quiet(box);
        static_cast<QObject*>(box)->event(event);
        return true;
    }
    case QEvent::Leave:
        settle(box);
        return false;
    case QEvent::FocusOut: {
        // Not when the list opens (its choice acts by itself) nor when another window comes up.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            settle(box);
        }
        return false;
    }
    default:
        return false;
    }
}
