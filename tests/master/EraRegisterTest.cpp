/*
 * Drives the era register screen against the fixture's album database and checks both what the
 * screen shows and the stored 元号DB rows. Each test builds the screen through open(), fills the
 * four boxes with type(), presses buttons through the ScreenDriver helpers, and reads back the
 * table through stored(), which opens its own connection. MessageRecorder captures every message
 * box and supplies queued answers, so refusals and questions are checked by text, icon and
 * buttons. Each album starts with the five seeded eras, which the expected rows build on.
 */
#include "master/EraTable.h"
#include "master/Form_EraRegister.h"

#include "ScreenDriver.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using EraRows = std::vector<std::pair<QString, QString>>; // name, start "yyyy/MM/dd"

// The eras every new album starts with.
const EraRows kSeeded = {{u"明治"_s, u"1868/01/25"_s},
                         {u"大正"_s, u"1912/07/30"_s},
                         {u"昭和"_s, u"1926/12/25"_s},
                         {u"平成"_s, u"1989/01/08"_s},
                         {u"令和"_s, u"2019/05/01"_s}};

// Shown when a change is refused; the matching text for a refused new entry is written inline
// where it is checked.
const QString kUpdateFailed = u"変更できませんでした。"_s;

// The ScreenDriver helpers such as box, button, click, choose and listed work on whatever screen()
// returns.
class EraRegister : public ::testing::Test, protected ScreenDriver {
protected:
    // Tests store rows directly before calling this, so the screen's list is loaded with them
    // already in place.
    void open()
    {
        m_screen = std::make_unique<Form_元号登録>(nullptr);
        ShowActive(m_screen.get());
    }

    // Returns null until open() has run, and again after m_screen.reset().
    QWidget* screen() const override { return m_screen.get(); }

    // Filling a date box to its maximum length moves the focus on, so the boxes are written name,
    // year, month, day in that order.
    void type(const QString& name, const QString& y, const QString& m, const QString& d)
    {
        box(u"T_Gengou"_s)->setText(name);
        box(u"T_YYYY"_s)->setText(y);
        box(u"T_MM"_s)->setText(m);
        box(u"T_DD"_s)->setText(d);
    }

    // 元号DB as stored, in start-date order.
    static EraRows stored()
    {
        // A separate connection reads what was committed rather than what the screen's list shows.
        Zel_DBAccess db;
        S_DBOpen(db);
        EraList eras;
        // EXPECT rather than ASSERT because gtest fatal assertions can only be used in functions
        // returning void.
        EXPECT_TRUE(F_EraListRead(db, eras));
        EraRows rows;
        for (const Era& era : eras) {
            // Starts are reformatted zero-padded, so a row stored as "1865/5/1" reads back as
            // "1865/05/01" and compares with the literal rows.
            rows.emplace_back(era.name, era.start.toString(u"yyyy/MM/dd"_s));
        }
        return rows;
    }

    static EraRows seededWith(const EraRows& more)
    {
        // Appending keeps start-date order only when every added era starts after 令和.
        EraRows rows = kSeeded;
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    }

    static void storeDirectly(const QString& name, const QString& start)
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        // A failed insert records a fatal failure and leaves this helper.
        ASSERT_TRUE(F_EraInsert(db, name, start));
    }

    // Members are destroyed in reverse order, so the screen goes first, before the recorder and
    // the album it uses.
    TestAlbum m_album;
    MessageRecorder m_messages;
    std::unique_ptr<Form_EraRegister> m_screen;
};

TEST_F(EraRegister, OpensWithTheErasInStartDateOrderAndItsControlsInTabOrder)
{
    // 慶応 is stored after the seeded rows but starts before them, so it must come first in the
    // list.
    storeDirectly(u"慶応"_s, u"1865/5/1"_s); // stored last, starts first
    open();
    EXPECT_EQ(m_screen->objectName(), u"Form_元号登録"_s);
    EXPECT_EQ(m_screen->windowTitle(), u"元号登録"_s);
    EXPECT_TRUE(m_screen->IsDatabaseOpen());
    EXPECT_EQ(listed(), QStringList({u"慶応"_s, u"明治"_s, u"大正"_s, u"昭和"_s, u"平成"_s, u"令和"_s}));
    EXPECT_EQ(box(u"T_Gengou"_s)->maxLength(), 4);
    for (const auto& [name, length] : {std::pair{u"T_YYYY"_s, 4}, {u"T_MM"_s, 2}, {u"T_DD"_s, 2}}) {
        EXPECT_EQ(box(name)->maxLength(), length) << name.toStdString();
        EXPECT_TRUE(box(name)->alignment() & Qt::AlignRight) << name.toStdString();
        EXPECT_FALSE(box(name)->testAttribute(Qt::WA_InputMethodEnabled)) << name.toStdString();
    }
    EXPECT_EQ(button(u"S_New"_s)->text(), u"新規登録"_s);
    EXPECT_EQ(button(u"S_End"_s)->text(), u"終了"_s);
    EXPECT_FALSE(button(u"S_UpDate"_s)->isEnabled());
    EXPECT_FALSE(button(u"S_Del"_s)->isEnabled());
    EXPECT_NE(m_screen->findChild<QLabel*>(u"Image1"_s), nullptr);

    // The chain also holds the labels, which never take the focus.
    EXPECT_EQ(TabOrder(list()), QStringList({u"L_List"_s, u"T_Gengou"_s, u"T_YYYY"_s, u"T_MM"_s, u"T_DD"_s,
                                             u"S_New"_s, u"S_UpDate"_s, u"S_Del"_s, u"S_End"_s}));
}

TEST_F(EraRegister, NewErasAreStoredWithTheirStartDate)
{
    open();
    struct Accepted {
        QString name, y, m, d, start;
    };
    // Names are trimmed and starts stored zero-padded, so "05"/"1" becomes 2020/05/01 and year 100
    // becomes 0100; the cases assume today reads 2026/12/12, as the refused 2026/12/13 case below
    // shows.
    const Accepted cases[] = {
        {u" 試験 "_s, u"2020"_s, u"05"_s, u"1"_s, u"2020/05/01"_s},
        {u"今日"_s, u"2026"_s, u"12"_s, u"12"_s, u"2026/12/12"_s}, // today itself is accepted
        {u"百年"_s, u"100"_s, u"1"_s, u"1"_s, u"0100/01/01"_s},
    };
    EraRows more;
    for (const Accepted& c : cases) {
        type(c.name, c.y, c.m, c.d);
        click(u"S_New"_s);
        more.emplace_back(c.name.trimmed(), c.start);
        EXPECT_EQ(box(u"T_Gengou"_s)->text(), QString()) << c.start.toStdString();
        EXPECT_EQ(box(u"T_MM"_s)->text(), QString()) << c.start.toStdString();
        // Each successful store clears the boxes, resets the button label and returns the focus to
        // the list.
        EXPECT_EQ(focused(), list()) << c.start.toStdString();
        EXPECT_EQ(button(u"S_New"_s)->text(), u"新規登録"_s);
    }
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
    EraRows expected = seededWith({{u"試験"_s, u"2020/05/01"_s}, {u"今日"_s, u"2026/12/12"_s}});
    // Year 100 precedes 明治, so 百年 lands at the front of the stored rows.
    expected.insert(expected.begin(), {u"百年"_s, u"0100/01/01"_s});
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(listed().first(), u"百年"_s);
    EXPECT_EQ(listed().last(), u"今日"_s);
}

TEST_F(EraRegister, RefusedEntriesShowTheFirstFailingCheckAndStoreNothing)
{
    open();
    struct Refused {
        QString name, y, m, d;
        QString message;
        bool dateMessage; // then the focus goes back to the year box
        QString mmAfter, ddAfter;
    };
    // The cases follow the order in which checks fire: missing or blank name, duplicate name, then
    // non-numeric date, the year-100 floor, an impossible date and a future date.
    const QString numeric = u"数字を入力して下さい。"_s;
    // clang-format off
    const Refused cases[] = {
        {u""_s,     u"2020"_s, u"1"_s,  u"1"_s,  u"元号名を入力して下さい。"_s, false, u"1"_s, u"1"_s},
        {u"   "_s,  u"2020"_s, u"1"_s,  u"1"_s,  u"元号名を入力して下さい。"_s, false, u"1"_s, u"1"_s},
        {u"昭和"_s, u"2020"_s, u"1"_s,  u"1"_s,  u"同一元号名があるため、登録できません。"_s, false, u"1"_s, u"1"_s},
        {u"試験"_s, u""_s,     u""_s,   u""_s,   numeric, true, u""_s, u""_s},
        {u"試験"_s, u"20a0"_s, u"1"_s,  u"1"_s,  numeric, true, u"1"_s, u"1"_s},
        {u"試験"_s, u"2020"_s, u""_s,   u"1"_s,  numeric, true, u""_s, u"1"_s},
        {u"試験"_s, u"99"_s,   u"1"_s,  u"1"_s,  u"西暦１００年未満は入力できません。"_s, true, u"1"_s, u"1"_s},
        // The month comes back without its leading zero even though the date is refused.
        {u"試験"_s, u"2020"_s, u"02"_s, u"30"_s, u"日付に誤りがあります。"_s, true, u"2"_s, u"30"_s},
        {u"試験"_s, u"2026"_s, u"12"_s, u"13"_s, u"未来日付は、入力できません。"_s, true, u"12"_s, u"13"_s},
    };
    // clang-format on
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.y.toStdString() + "/" + c.m.toStdString() + "/" +
                     c.d.toStdString());
        // Clearing per case leaves texts() holding only this case's single message.
        m_messages.clear();
        // Starting from the name box shows that only date refusals move the focus, to the year
        // box.
        box(u"T_Gengou"_s)->setFocus();
        type(c.name, c.y, c.m, c.d);
        click(u"S_New"_s);
        ASSERT_EQ(m_messages.texts(), QStringList{c.message});
        EXPECT_EQ(m_messages.shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(m_messages.shown[0].title, u"トモリエ"_s);
        EXPECT_EQ(box(u"T_MM"_s)->text(), c.mmAfter);
        EXPECT_EQ(box(u"T_DD"_s)->text(), c.ddAfter);
        if (c.dateMessage) {
            EXPECT_EQ(focused(), box(u"T_YYYY"_s));
        }
        EXPECT_EQ(stored(), kSeeded);
    }
}

TEST_F(EraRegister, FullDateBoxesMoveTheFocusOnAndBoxesSelectAllOnFocus)
{
    open();
    box(u"T_Gengou"_s)->setFocus();
    struct Step {
        QString box, text, focusAfter;
    };
    // Only a box filled to its maximum length moves the focus on: four year digits to the month,
    // two month digits to the day, two day digits to 新規登録; "202" leaves the focus in the name box
    // where it was.
    const Step steps[] = {
        {u"T_YYYY"_s, u"202"_s, u"T_Gengou"_s}, {u"T_YYYY"_s, u"2020"_s, u"T_MM"_s},
        {u"T_MM"_s, u"1"_s, u"T_MM"_s},         {u"T_MM"_s, u"11"_s, u"T_DD"_s},
        {u"T_DD"_s, u"3"_s, u"T_DD"_s},         {u"T_DD"_s, u"30"_s, u"S_New"_s},
    };
    for (const Step& s : steps) {
        box(s.box)->setText(s.text);
        ASSERT_NE(focused(), nullptr);
        EXPECT_EQ(focused()->objectName(), s.focusAfter)
            << s.box.toStdString() << " " << s.text.toStdString();
    }

    // The screen writes the boxes of a chosen entry without moving the focus on.
    choose(u"平成"_s);
    // Choosing an entry fills the date boxes to full length, yet the focus stays in the name box.
    EXPECT_EQ(focused(), box(u"T_Gengou"_s));
    box(u"T_YYYY"_s)->setFocus();
    // Lets pending events run before the selection made on focus is read.
    QApplication::processEvents();
    EXPECT_EQ(box(u"T_YYYY"_s)->selectedText(), u"1989"_s);
}

// Typing a whole date leaves the focus on 新規登録, so Enter registers the era; Esc asks like 終了.
TEST_F(EraRegister, EnterAfterAFullDateRegistersAndEscAsksBeforeLeaving)
{
    open();
    box(u"T_Gengou"_s)->setText(u"試験"_s);
    box(u"T_YYYY"_s)->setText(u"2020"_s);
    box(u"T_MM"_s)->setText(u"01"_s);
    box(u"T_DD"_s)->setText(u"02"_s);
    // The filled day box put the focus on 新規登録, so Return presses it.
    ASSERT_EQ(focused(), button(u"S_New"_s));
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_TRUE(listed().contains(u"試験"_s));

    box(u"T_Gengou"_s)->setText(u"書きかけ"_s);
    // A single No is queued, so the Esc question is answered No and the screen stays open.
    m_messages.answers = {MsgAnswer::No};
    QTest::keyClick(box(u"T_Gengou"_s), Qt::Key_Escape);
    EXPECT_EQ(m_messages.texts(), QStringList{u"元号名が登録されてません。　終了しますか。"_s});
    EXPECT_TRUE(m_screen->isVisible());
}

TEST_F(EraRegister, ChangeReplacesTheChosenEra)
{
    open();
    // Choosing shows the stored start with zero-padded month and day, selects the name, relabels
    // 新規登録 as 引用登録 and enables change and delete.
    choose(u"令和"_s);
    EXPECT_EQ(box(u"T_Gengou"_s)->text(), u"令和"_s);
    EXPECT_EQ(box(u"T_Gengou"_s)->selectedText(), u"令和"_s);
    EXPECT_EQ(box(u"T_YYYY"_s)->text(), u"2019"_s);
    EXPECT_EQ(box(u"T_MM"_s)->text(), u"05"_s);
    EXPECT_EQ(box(u"T_DD"_s)->text(), u"01"_s);
    EXPECT_EQ(button(u"S_New"_s)->text(), u"引用登録"_s);
    EXPECT_TRUE(button(u"S_UpDate"_s)->isEnabled());
    EXPECT_TRUE(button(u"S_Del"_s)->isEnabled());

    type(u"新元"_s, u"2019"_s, u"5"_s, u"2"_s);
    click(u"S_UpDate"_s);
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
    // The change replaces the 令和 row, the last seeded one, with the new name and start.
    EraRows expected(kSeeded.begin(), kSeeded.end() - 1);
    expected.emplace_back(u"新元"_s, u"2019/05/02"_s);
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(button(u"S_New"_s)->text(), u"新規登録"_s);
    EXPECT_FALSE(button(u"S_UpDate"_s)->isEnabled());
    EXPECT_EQ(focused(), list());

    // Its own name with another start date is accepted; another era's name is not.
    choose(u"平成"_s);
    box(u"T_DD"_s)->setText(u"9"_s);
    click(u"S_UpDate"_s);
    // Index 3 of the expected rows is 平成.
    expected[3] = {u"平成"_s, u"1989/01/09"_s};
    EXPECT_EQ(stored(), expected);
    choose(u"平成"_s);
    // Renaming to another era's existing name is refused and nothing is stored.
    box(u"T_Gengou"_s)->setText(u"昭和"_s);
    click(u"S_UpDate"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"同一元号名があるため、登録できません。"_s});
    EXPECT_EQ(stored(), expected);
}

TEST_F(EraRegister, TheChangedRowIsRecognisedByItsStartDate)
{
    storeDirectly(u"別名"_s, u"2019/5/1"_s);
    open();
    choose(u"令和"_s);
    box(u"T_Gengou"_s)->setText(u"別名"_s);
    click(u"S_UpDate"_s);
    // Every era starting on the chosen day is taken for the one being changed.
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
    // Both rows starting on 2019/05/01 are now listed from index 4 under the new name.
    EXPECT_EQ(listed().mid(4), QStringList({u"別名"_s, u"別名"_s}));
}

TEST_F(EraRegister, AChangeWhoseInsertIsRefusedKeepsTheEra)
{
    struct Case {
        const char* label;
        QString year;
        bool refuseInserts;
    };
    // A signed year passes the date check but is no date for the table.
    const Case cases[] = {{"slipped past the check", u"+999"_s, false},
                          {"refused by the database", u"2019"_s, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.refuseInserts) {
            // The trigger makes every insert into 元号DB fail; it stays in the album for the rest of
            // this test.
            m_album.sabotage(
                u"CREATE TRIGGER refuse BEFORE INSERT ON \"元号DB\" BEGIN SELECT RAISE(ABORT, 'no'); END"_s);
        }
        m_messages.clear();
        open();
        choose(u"令和"_s);
        type(u"新元"_s, c.year, u"5"_s, u"2"_s);
        click(u"S_UpDate"_s);
        EXPECT_EQ(m_messages.texts(), QStringList{kUpdateFailed});
        // A refused change leaves 令和 both stored and listed, so the old row is not lost.
        EXPECT_EQ(stored(), kSeeded);
        EXPECT_EQ(listed().last(), u"令和"_s);

        m_messages.clear();
        type(u"新元"_s, c.year, u"5"_s, u"2"_s);
        click(u"S_New"_s);
        EXPECT_EQ(m_messages.texts(), QStringList{u"登録できませんでした。"_s});
        EXPECT_EQ(stored(), kSeeded);
        // Releasing the screen lets the next case open a fresh one.
        m_screen.reset();
    }
}

TEST_F(EraRegister, DeleteRemovesTheChosenEntryWithoutAQuestion)
{
    open();
    choose(u"大正"_s);
    // A blank name refuses the delete even with an entry chosen.
    box(u"T_Gengou"_s)->setText(u"   "_s);
    click(u"S_Del"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"元号名を入力して下さい。"_s});
    EXPECT_EQ(stored(), kSeeded);

    m_messages.clear();
    // The list entry goes, not the name in the box.
    box(u"T_Gengou"_s)->setText(u"明治"_s);
    click(u"S_Del"_s);
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
    EXPECT_EQ(stored(), EraRows({kSeeded[0], kSeeded[2], kSeeded[3], kSeeded[4]}));
    EXPECT_EQ(listed(), QStringList({u"明治"_s, u"昭和"_s, u"平成"_s, u"令和"_s}));
    EXPECT_EQ(button(u"S_New"_s)->text(), u"新規登録"_s);
    EXPECT_FALSE(button(u"S_Del"_s)->isEnabled());
    EXPECT_EQ(focused(), list());
}

TEST_F(EraRegister, EndAsksWhileTheNameBoxHoldsText)
{
    open();
    choose(u"昭和"_s); // a registered name counts too
    m_messages.answers = {MsgAnswer::No};
    click(u"S_End"_s);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, u"元号名が登録されてません。　終了しますか。"_s);
    EXPECT_EQ(m_messages.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(m_messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(m_messages.shown[0].title, u"トモリエ"_s);
    EXPECT_TRUE(m_screen->isVisible());
    // Answering No keeps both the screen and its database open.
    EXPECT_TRUE(m_screen->IsDatabaseOpen());

    click(u"S_End"_s); // Yes
    EXPECT_EQ(m_messages.shown.size(), 2u);
    EXPECT_FALSE(m_screen->isVisible());
    EXPECT_FALSE(m_screen->IsDatabaseOpen());
}

TEST_F(EraRegister, ClosesModallyWithoutAQuestionWhenTheNameBoxIsEmpty)
{
    // RunModal shows the screen modally and runs the lambda inside it; with an empty name box 終了
    // closes without a message.
    Form_元号登録 screen(nullptr);
    RunModal(screen, [](QDialog& modal) {
        QTest::mouseClick(Find<QPushButton>(&modal, u"S_End"_s), Qt::LeftButton);
    });
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_FALSE(screen.IsDatabaseOpen());
}

TEST_F(EraRegister, TheCloseBoxClosesTheDatabase)
{
    open();
    box(u"T_Gengou"_s)->setText(u"書きかけ"_s);
    // Closing through the window, even with text in the name box, still closes the database.
    m_screen->close();
    EXPECT_FALSE(m_screen->isVisible());
    EXPECT_FALSE(m_screen->IsDatabaseOpen());
}

TEST_F(EraRegister, NamesWithAnApostropheAreStoredIntact)
{
    open();
    type(u"O'年"_s, u"2000"_s, u"1"_s, u"1"_s);
    click(u"S_New"_s);
    EraRows expected = kSeeded;
    // 2000 falls between 平成 and 令和, so the new row sits at index 4.
    expected.insert(expected.begin() + 4, {u"O'年"_s, u"2000/01/01"_s});
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(listed()[4], u"O'年"_s);
    // The duplicate check recognises the apostrophe name already stored.
    type(u"O'年"_s, u"2001"_s, u"1"_s, u"1"_s);
    click(u"S_New"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"同一元号名があるため、登録できません。"_s});

    m_messages.clear();
    choose(u"O'年"_s);
    box(u"T_Gengou"_s)->setText(u"D'y"_s);
    click(u"S_UpDate"_s);
    EXPECT_EQ(listed()[4], u"D'y"_s);
    choose(u"D'y"_s);
    click(u"S_Del"_s);
    EXPECT_EQ(stored(), kSeeded);
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
}

} // namespace
