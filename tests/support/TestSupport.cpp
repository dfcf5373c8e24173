#include "TestSupport.h"

#include "AlbumMaker.h"
#include "db/Zel_ConstDef.h"
#include "platform/Clock.h"

#include <QTimer>

#include <gtest/gtest.h>

const QDateTime kTestNow(QDate(2026, 12, 12), QTime(10, 0));

TestAlbum::TestAlbum() : m_previous(QDir::currentPath())
{
    QString error;
    const bool made = Zel_MakeAlbum(m_dir.path(), &error);
    EXPECT_TRUE(made) << error.toStdString();
    QDir::setCurrent(m_dir.path());
    S_ResetSharedState();
    Zel_SetClock(kTestNow);
}

TestAlbum::~TestAlbum()
{
    QDir::setCurrent(m_previous);
    Zel_SetClock(std::nullopt);
}

MessageRecorder::MessageRecorder()
{
    Zel_SetMessageResponder([this](const MsgRequest& request) {
        shown.push_back({request.title, request.text, request.icon, request.buttons});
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

MessageRecorder::~MessageRecorder() { Zel_SetMessageResponder({}); }

QStringList MessageRecorder::texts() const
{
    QStringList result;
    for (const Shown& s : shown) {
        result << s.text;
    }
    return result;
}

void WhenModalOpens(std::function<void()> fn) { QTimer::singleShot(0, std::move(fn)); }
