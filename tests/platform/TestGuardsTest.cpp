// The guards every screen test runs under: no message box and no modal screen can hang a test.
#include "TestSupport.h"

#include <QDialog>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TestGuards, AnUnexpectedMessageBoxFailsTheTestAndAnswersNo)
{
    bool answer = true;
    EXPECT_NONFATAL_FAILURE(answer = Zel_MsgAsk(nullptr, u"消しますか？"_s),
                            "unexpected message box: 消しますか？");
    EXPECT_FALSE(answer);
    {
        MessageRecorder recorder;
        EXPECT_TRUE(Zel_MsgAsk(nullptr, u"消しますか？"_s));
    }
    // The recorder gone, the failing responder is back.
    EXPECT_NONFATAL_FAILURE(Zel_MsgInfo(nullptr, u"終わりました。"_s), "unexpected message box");
}

TEST(TestGuards, AModalScreenLeftOpenFailsTheTestAndIsClosed)
{
    SetModalWatchdogMs(0);
    QDialog dialog;
    dialog.setObjectName(u"Form_Forgotten"_s);
    int result = QDialog::Accepted;
    EXPECT_NONFATAL_FAILURE(result = dialog.exec(), "modal screen left open: Form_Forgotten");
    SetModalWatchdogMs(kModalWatchdogMs);
    EXPECT_EQ(result, QDialog::Rejected);
}

} // namespace
