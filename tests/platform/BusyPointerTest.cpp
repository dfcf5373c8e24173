/*
 * Checks Zel_BusyPointer as a scoped guard on the application's override cursor, and how it works
 * with the message functions. Pointer() and Overridden() read the override state directly, and
 * every test ends with no override whether a scope returned, threw or held nested guards. Messages
 * are answered by a recording responder installed with Zel_SetMessageResponder, which returns the
 * responder it replaces so that it can be put back.
 */
#include "TestSupport.h"

#include "platform/BusyPointer.h"
#include "platform/Messages.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The shape of the pointer the program shows now; ArrowCursor when nothing overrides it.
Qt::CursorShape Pointer()
{
    // overrideCursor gives the top of Qt's override cursor stack, or null when none is set.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

bool Overridden()
{
    return QGuiApplication::overrideCursor() != nullptr;
}

TEST(BusyPointer, EveryWayOutGivesThePointerBack)
{
    // Both return paths, an exception and nested guards must all remove the override. A guard
    // built with false pushes nothing, so when its scope ends the outer wait cursor stays up.
    const auto returnsEarly = [](bool early) {
        const Zel_BusyPointer busy;
        EXPECT_EQ(Pointer(), Qt::WaitCursor);
        if (early) {
            return 1;
        }
        return 2;
    };
    EXPECT_EQ(returnsEarly(true), 1);
    EXPECT_FALSE(Overridden());
    EXPECT_EQ(returnsEarly(false), 2);
    EXPECT_FALSE(Overridden());

    EXPECT_THROW(
        {
            const Zel_BusyPointer busy;
            throw std::runtime_error("disk gone");
        },
        std::runtime_error);
    EXPECT_FALSE(Overridden());

    {
        const Zel_BusyPointer outer;
        {
            const Zel_BusyPointer inner;
            const Zel_BusyPointer off(false);
        }
        EXPECT_EQ(Pointer(), Qt::WaitCursor) << "the inner guard leaves the outer one up";
    }
    EXPECT_FALSE(Overridden());
    {
        const Zel_BusyPointer off(false);
        EXPECT_FALSE(Overridden());
    }
}

// A question in the middle of a long step shows the ordinary pointer while it waits for the user.
TEST(BusyPointer, AMessageShowsTheOrdinaryPointerWhileItWaits)
{
    // Records, for each message, whether an override was set and which shape showed while it
    // waited.
    std::vector<std::pair<bool, Qt::CursorShape>> seen;
    const MsgResponder recording = [&](const MsgRequest&) {
        seen.emplace_back(Overridden(), Pointer());
        return MsgAnswer::Yes;
    };
    const MsgResponder previous = Zel_SetMessageResponder(recording);
    {
        const Zel_BusyPointer busy;
        EXPECT_TRUE(Zel_MsgAsk(nullptr, u"移動しますか？"_s));
        EXPECT_EQ(Pointer(), Qt::WaitCursor) << "busy again once answered";
    }
    Zel_MsgInfo(nullptr, u"終わりました。"_s);
    Zel_SetMessageResponder(previous);
    EXPECT_FALSE(Overridden());
    // Inside the busy scope an override is present but shows the arrow; outside it there is no
    // override at all.
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0], std::make_pair(true, Qt::ArrowCursor));
    EXPECT_EQ(seen[1], std::make_pair(false, Qt::ArrowCursor)) << "no pointer is pushed when none was busy";
}

} // namespace
