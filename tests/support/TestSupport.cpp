/*
 * Guards for widget test programs. A global responder fails the test on any unexpected message
 * box, and a MessageRecorder stands in for it while a test expects boxes. A watchdog closes modal
 * windows left open, and a gtest listener restores the failing responder before every test.
 */
#include "TestSupport.h"

#include "AlbumMaker.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

MessageRecorder::MessageRecorder()
{
    m_previous = Zel_SetMessageResponder([this](const MsgRequest& request) {
        shown.push_back({request.title, request.text, request.icon, request.buttons});
        // An Ok-only box is answered Ok without using up the queue; only questions take the queued
        // answers.
        if (request.buttons == MsgButtons::Ok) {
            return MsgAnswer::Ok;
        }
        if (answers.empty()) {
            return MsgAnswer::Yes;
        }
        const MsgAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    });
}

MessageRecorder::~MessageRecorder()
{
    // Puts back the responder that was active at construction, so nested recorders unwind in
    // reverse order.
    Zel_SetMessageResponder(std::move(m_previous));
}

QStringList MessageRecorder::texts() const
{
    QStringList result;
    for (const Shown& s : shown) {
        result << s.text;
    }
    return result;
}

void WhenModalOpens(std::function<void()> fn)
{
    // A zero timer fires on the next pass of whichever event loop is running. When the call comes
    // just before a screen opens, that is the modal's own exec loop.
    QTimer::singleShot(0, std::move(fn));
}

namespace {

int g_watchdogMs = kModalWatchdogMs;

MsgAnswer unexpectedMessage(const MsgRequest& request)
{
    ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
    return request.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
}

// Arms a timer on every modal window as it is shown.
class ModalWatchdog : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && window->isModal()) {
                QPointer<QWidget> open(window);
                // The delay is read at show time, so SetModalWatchdogMs affects only windows shown
                // later. With the window as context, the timer is dropped if the window is
                // destroyed.
                QTimer::singleShot(g_watchdogMs, window, [open] {
                    if (!open || !open->isVisible()) {
                        return;
                    }
                    ADD_FAILURE() << "modal screen left open: " << open->objectName().toStdString();
                    if (auto* dialog = qobject_cast<QDialog*>(open.data())) {
                        dialog->reject();
                    } else {
                        open->close();
                    }
                });
            }
        }
        return false;
    }
};

// Puts the failing responder back before every test, whatever the previous test left behind.
class ResponderReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Zel_SetMessageResponder(&unexpectedMessage); }
};

} // namespace

void SetModalWatchdogMs(int ms)
{
    g_watchdogMs = ms;
}

void InstallTestGuards()
{
    SetTestAlbumMaker(&Zel_MakeAlbum);
    Zel_SetMessageResponder(&unexpectedMessage);
    qApp->installEventFilter(new ModalWatchdog(qApp));
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResponderReset);
}
