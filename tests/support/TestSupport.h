#pragma once

#include "CoreSupport.h"
#include "platform/Messages.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// Records every message box and answers questions from a queue (Yes when the queue is empty).
// While it lives it replaces the default responder of the test programs, which fails the test on
// any message box nobody expected.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    struct Shown {
        QString title;
        QString text;
        MsgIcon icon;
        MsgButtons buttons;
    };
    std::vector<Shown> shown;
    std::deque<MsgAnswer> answers;
    QStringList texts() const;
    void clear() { shown.clear(); }

private:
    MsgResponder m_previous;
};

// Runs fn once the event loop is next idle: drives a modal screen that the code under test opens.
void WhenModalOpens(std::function<void()> fn);

// Every modal screen still open this long after it was shown fails the test and is closed, so a
// driver that leaves one open (or a screen nobody drives) never leaves the test program waiting.
inline constexpr int kModalWatchdogMs = 20000;
// Tests of the watchdog itself only.
void SetModalWatchdogMs(int ms);

// For the main of every test program with widgets: whole albums for TestAlbum, a default message
// responder that fails the test on an unexpected message box (and answers No), the modal watchdog.
void InstallTestGuards();
