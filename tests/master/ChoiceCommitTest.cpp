#include "master/ChoiceCommit.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void Wheel(QComboBox* box, int steps)
{
    const QPointF at(box->width() / 2.0, box->height() / 2.0);
    QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
}

} // namespace

// Keys and the wheel pass items quietly on a closed box; the box acts once, on the item the user
// stops at, when the user settles: Enter, the focus leaving, or the pointer leaving after a wheel.
TEST(ChoiceCommit, ActsOnceOnTheItemSettledOn)
{
    struct Case {
        const char* name;
        std::function<void(QComboBox*)> move;
        std::function<void(QComboBox*)> settle;
    };
    const std::vector<Case> cases = {
        {"keys, then Enter",
         [](QComboBox* b) { QTest::keyClick(b, Qt::Key_Down), QTest::keyClick(b, Qt::Key_Down); },
         [](QComboBox* b) { QTest::keyClick(b, Qt::Key_Return); }},
        {"wheel, then the pointer leaves", [](QComboBox* b) { Wheel(b, 1), Wheel(b, 1); },
         [](QComboBox* b) {
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(b, &leave);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget screen;
        auto* box = new QComboBox(&screen);
        box->addItems({u"春"_s, u"夏"_s, u"秋"_s});
        box->setCurrentIndex(0);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        box->setFocus();
        ChoiceCommit::Watch(&screen);
        QSignalSpy acted(box, &QComboBox::activated);

        c.move(box);
        EXPECT_EQ(box->currentIndex(), 2);
        EXPECT_EQ(acted.count(), 0);
        c.settle(box);
        ASSERT_EQ(acted.count(), 1);
        EXPECT_EQ(acted.at(0).at(0).toInt(), 2);
        c.settle(box); // nothing more to settle
        EXPECT_EQ(acted.count(), 1);
    }
}
