/*
 * Checks the people register end to end: how it opens, and how its list sorts and filters. It
 * covers how choosing a person or pressing the arrow keys fills the boxes, and how leaving a date
 * box converts between Western year, era year and age. It also checks that new, change and delete
 * run their checks in order and report refused writes. Each test seeds 名前DB, グループDB or 管理DB
 * through the fixture, acts through the controls, then compares the recorded messages and the
 * stored rows. A last test calls F_PersonCodeNames directly on the five-character person codes
 * kept with each photo.
 */
#include "PeopleRegisterFixture.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace people_test;

namespace {

TEST_F(PeopleRegisterWithPersons, OpensWithItsControlsInTabOrder)
{
    open();
    EXPECT_EQ(m_screen->objectName(), u"Form_登場人物登録"_s);
    EXPECT_EQ(m_screen->windowTitle(), u"だれ"_s);
    EXPECT_TRUE(m_screen->IsDatabaseOpen());
    // The group choices list 友人 ahead of 家族, though 家族 has id 1; C_Cyois adds すべて in front.
    EXPECT_EQ(items(choice(u"C_Cyois"_s)), QStringList({u"すべて"_s, u"友人"_s, u"家族"_s}));
    EXPECT_EQ(items(choice(u"C_Group"_s)), QStringList({u"友人"_s, u"家族"_s}));
    EXPECT_EQ(items(choice(u"C_Sort"_s)), QStringList({u"生年月日順"_s, u"名前順"_s}));
    EXPECT_EQ(items(choice(u"C_Sex"_s)), QStringList({u"男"_s, u"女"_s}));
    EXPECT_EQ(items(choice(u"C_Gengou"_s)),
              QStringList({u"なし"_s, u"明治"_s, u"大正"_s, u"昭和"_s, u"平成"_s, u"令和"_s}));
    for (const QString& name : {u"C_Cyois"_s, u"C_Group"_s, u"C_Sort"_s, u"C_Sex"_s, u"C_Gengou"_s}) {
        EXPECT_EQ(choice(name)->currentIndex(), 0) << name.toStdString();
    }
    EXPECT_EQ(box(u"T_Name"_s)->maxLength(), 10);
    for (const auto& [name, length] :
         {std::pair{u"T_Wa_YY"_s, 2}, {u"T_YYYY"_s, 4}, {u"T_Age"_s, 4}, {u"T_MM"_s, 2}, {u"T_DD"_s, 2}}) {
        EXPECT_EQ(box(name)->maxLength(), length) << name.toStdString();
        EXPECT_TRUE(box(name)->alignment() & Qt::AlignRight) << name.toStdString();
    }
    EXPECT_FALSE(box(u"T_Wa_YY"_s)->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(button(u"S_Group_Add"_s)->text(), u"グループ追加"_s);
    EXPECT_EQ(button(u"S_New"_s)->text(), u"新規登録"_s);
    EXPECT_FALSE(button(u"S_UpDate"_s)->isEnabled());
    EXPECT_FALSE(button(u"S_Del"_s)->isEnabled());
    EXPECT_TRUE(button(u"S_Del"_s)->isVisible());
    EXPECT_FALSE(control<QLabel>(u"削除MSG"_s)->isVisible());
    EXPECT_FALSE(button(u"S_Faces"_s)->isVisible()) << "no faces screen to open from this room's tests";
    EXPECT_NE(m_screen->findChild<QLabel*>(u"Image1"_s), nullptr);

    // The tab chain starts from the list and visits each control once, ending with S_End.
    EXPECT_EQ(
        TabOrder(list()),
        QStringList({u"L_List"_s, u"C_Cyois"_s, u"C_Sort"_s, u"T_Name"_s, u"C_Gengou"_s, u"T_Wa_YY"_s,
                     u"T_YYYY"_s, u"T_Age"_s, u"T_MM"_s, u"T_DD"_s, u"C_Sex"_s, u"C_Group"_s,
                     u"S_Group_Add"_s, u"S_New"_s, u"S_UpDate"_s, u"S_Del"_s, u"S_Faces"_s, u"S_End"_s}));
}

TEST_F(PeopleRegisterWithPersons, ListsByBirthDateWithoutBirthDateFirstOrByNameWithinTheChosenGroup)
{
    open();
    // In birth-date order あ comes first for having none, then い (1980), え (1990-4-30) and う
    // (1990-5-1). Name order is plain kana order. 友人 holds あ and え, and 家族 holds い and う.
    EXPECT_EQ(listed(), QStringList({u"あ"_s, u"い"_s, u"え"_s, u"う"_s}));
    choice(u"C_Sort"_s)->setCurrentIndex(1);
    EXPECT_EQ(listed(), QStringList({u"あ"_s, u"い"_s, u"う"_s, u"え"_s}));
    choice(u"C_Cyois"_s)->setCurrentText(u"友人"_s);
    EXPECT_EQ(listed(), QStringList({u"あ"_s, u"え"_s}));
    choice(u"C_Sort"_s)->setCurrentIndex(0);
    EXPECT_EQ(listed(), QStringList({u"あ"_s, u"え"_s}));
    choice(u"C_Cyois"_s)->setCurrentText(u"家族"_s);
    EXPECT_EQ(listed(), QStringList({u"い"_s, u"う"_s}));
    choice(u"C_Cyois"_s)->setCurrentIndex(0);
    EXPECT_EQ(listed().size(), 4);
}

TEST_F(PeopleRegisterWithPersons, ChoosingAPersonShowsTheStoredEntries)
{
    open();
    choose(u"え"_s);
    EXPECT_EQ(text(u"T_Name"_s), u"え"_s);
    EXPECT_EQ(focused(), list());
    EXPECT_EQ(text(u"T_YYYY"_s), u"1990"_s);
    EXPECT_EQ(text(u"T_MM"_s), u"4"_s);
    EXPECT_EQ(text(u"T_DD"_s), u"30"_s);
    EXPECT_EQ(text(u"T_Age"_s), u"36"_s);
    EXPECT_EQ(chosen(u"C_Gengou"_s), u"平成"_s);
    // 1990 falls in 平成, which began in 1989, so the era year is 2.
    EXPECT_EQ(text(u"T_Wa_YY"_s), u"2"_s);
    EXPECT_EQ(chosen(u"C_Sex"_s), u"男"_s);
    EXPECT_EQ(chosen(u"C_Group"_s), u"友人"_s);
    // With a person chosen, the new button changes its label and change and delete become usable.
    EXPECT_EQ(button(u"S_New"_s)->text(), u"引用登録"_s);
    EXPECT_TRUE(button(u"S_UpDate"_s)->isEnabled());
    EXPECT_TRUE(button(u"S_Del"_s)->isEnabled());

    // A person without a birth date shows none, whatever was shown before.
    choose(u"あ"_s);
    EXPECT_EQ(chosen(u"C_Gengou"_s), u"なし"_s);
    for (const QString& name : {u"T_YYYY"_s, u"T_MM"_s, u"T_DD"_s, u"T_Age"_s, u"T_Wa_YY"_s}) {
        EXPECT_EQ(text(name), QString()) << name.toStdString();
    }
    EXPECT_EQ(chosen(u"C_Sex"_s), u"女"_s);
    EXPECT_EQ(chosen(u"C_Group"_s), u"友人"_s);
    EXPECT_TRUE(m_messages.shown.empty());

    // The arrow keys browse: each person fills the boxes and the focus stays in the list.
    for (int step = 0; step < 2; ++step) {
        const int row = list()->currentRow() + 1;
        ASSERT_LT(row, list()->count());
        QTest::keyClick(list(), Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(focused(), list());
        EXPECT_EQ(text(u"T_Name"_s), list()->item(row)->text());
        EXPECT_TRUE(button(u"S_UpDate"_s)->isEnabled());
    }
}

TEST_F(PeopleRegister, NewIdsCountOnFromTheHighestIdOfTheWholeTable)
{
    storeGroups({{1, u"家族"_s}, {2, u"友人"_s}});
    open();
    add(u"一郎"_s, u"1985"_s);
    // A year alone stores month and day as 1. Sex 0 is the first choice, 男, and group 2 is 友人,
    // which C_Group lists first.
    EXPECT_EQ(stored(), People({{1, u"一郎"_s, u"1985"_s, u"1"_s, u"1"_s, u"0"_s, u"2"_s}}));
    m_screen.reset();

    // id 7 is stored directly while no screen is open, in group 1, so the filtered list below does
    // not show it.
    storePeople({{7, u"七子"_s, u"2000"_s, u"7"_s, u"7"_s, u"1"_s, u"1"_s}});
    open();
    // The list shows only the group 友人, which the highest id is not in.
    choice(u"C_Cyois"_s)->setCurrentText(u"友人"_s);
    EXPECT_EQ(listed(), QStringList{u"一郎"_s});
    add(u"八郎"_s, u"1990"_s, u"8"_s, u"8"_s);
    ASSERT_EQ(stored().size(), 3u);
    // The new id is 8: one past the highest na_id in the table, not in the list.
    EXPECT_EQ(stored()[2], Person({8, u"八郎"_s, u"1990"_s, u"8"_s, u"8"_s, u"0"_s, u"2"_s}));
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
    // After a save: empty boxes, first items chosen, the name box ready for the next.
    EXPECT_EQ(text(u"T_Name"_s), QString());
    EXPECT_EQ(text(u"T_Age"_s), QString());
    EXPECT_EQ(focused(), box(u"T_Name"_s));
    EXPECT_EQ(button(u"S_New"_s)->text(), u"新規登録"_s);
}

TEST_F(PeopleRegister, APersonWithoutABirthDateIsStoredOnlyAfterTheQuestion)
{
    storeGroups({{1, u"家族"_s}});
    open();
    m_messages.answers = {MsgAnswer::No};
    add(u"名無し"_s);
    // Answering No stores nothing and keeps the typed name for another try.
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, kNoBirthDate);
    EXPECT_EQ(m_messages.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(m_messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(text(u"T_Name"_s), u"名無し"_s);

    choice(u"C_Sex"_s)->setCurrentIndex(1);
    click(u"S_New"_s); // Yes
    EXPECT_EQ(m_messages.texts(), QStringList({kNoBirthDate, kNoBirthDate}));
    // Sex index 1 stores 1; the only group has id 1.
    EXPECT_EQ(stored(), People({{1, u"名無し"_s, u""_s, u""_s, u""_s, u"1"_s, u"1"_s}}));

    // Chosen after a person with a birth date, it shows none.
    add(u"生まれ"_s, u"2001"_s, u"2"_s, u"3"_s);
    choose(u"生まれ"_s);
    ASSERT_EQ(chosen(u"C_Gengou"_s), u"平成"_s);
    choose(u"名無し"_s);
    EXPECT_EQ(chosen(u"C_Gengou"_s), u"なし"_s);
    for (const QString& name : {u"T_YYYY"_s, u"T_MM"_s, u"T_DD"_s, u"T_Age"_s, u"T_Wa_YY"_s}) {
        EXPECT_EQ(text(name), QString()) << name.toStdString();
    }
    EXPECT_EQ(chosen(u"C_Sex"_s), u"女"_s);
}

TEST_F(PeopleRegister, AYearAloneIsStoredAsTheFirstOfJanuary)
{
    storeGroups({{1, u"家族"_s}});
    open();
    add(u"太郎"_s, u"1985"_s);
    EXPECT_EQ(stored(), People({{1, u"太郎"_s, u"1985"_s, u"1"_s, u"1"_s, u"0"_s, u"1"_s}}));
    choose(u"太郎"_s);
    EXPECT_EQ(text(u"T_YYYY"_s), u"1985"_s);
    EXPECT_EQ(text(u"T_MM"_s), u"1"_s);
    EXPECT_EQ(text(u"T_DD"_s), u"1"_s);
    EXPECT_EQ(text(u"T_Age"_s), u"41"_s);
    // 1985 is 昭和 60, since 昭和 1 is 1926.
    EXPECT_EQ(chosen(u"C_Gengou"_s), u"昭和"_s);
    EXPECT_EQ(text(u"T_Wa_YY"_s), u"60"_s);
}

// Leaving a box converts its entry into the other two forms.
TEST_F(PeopleRegister, LeavingADateBoxBringsTheOtherEntriesInLine)
{
    open();
    box(u"T_Age"_s)->setText(u"30"_s);
    leave(u"T_Age"_s, u"T_MM"_s);
    // An age of 30 sets the year and, with no month or day typed, the first of January; 1996 is 平成
    // 8.
    EXPECT_EQ(text(u"T_YYYY"_s), u"1996"_s);
    EXPECT_EQ(text(u"T_MM"_s), u"1"_s);
    EXPECT_EQ(text(u"T_DD"_s), u"1"_s);
    EXPECT_EQ(chosen(u"C_Gengou"_s), u"平成"_s);
    EXPECT_EQ(text(u"T_Wa_YY"_s), u"8"_s);
    // The birthday given later in the year: the age counts from the Western date again.
    box(u"T_MM"_s)->setText(u"12"_s);
    box(u"T_DD"_s)->setText(u"20"_s);
    leave(u"T_DD"_s, u"C_Sex"_s);
    EXPECT_EQ(text(u"T_Age"_s), u"29"_s);
    EXPECT_EQ(text(u"T_YYYY"_s), u"1996"_s);

    // An era year.
    choice(u"C_Gengou"_s)->setCurrentText(u"昭和"_s);
    box(u"T_Wa_YY"_s)->setText(u"48"_s);
    box(u"T_MM"_s)->clear();
    box(u"T_DD"_s)->clear();
    leave(u"T_Wa_YY"_s, u"T_YYYY"_s);
    // 昭和 48 is 1973, as 昭和 1 is 1926.
    EXPECT_EQ(text(u"T_YYYY"_s), u"1973"_s);
    EXPECT_EQ(text(u"T_Age"_s), u"53"_s);
    EXPECT_EQ(chosen(u"C_Gengou"_s), u"昭和"_s);

    // The day before an era starts belongs to the one before.
    struct Day {
        QString d, era, eraYear;
    };
    // 昭和 began on the 25th of December 1926, so the 24th still counts as 大正 15.
    for (const Day& day : {Day{u"24"_s, u"大正"_s, u"15"_s}, Day{u"25"_s, u"昭和"_s, u"1"_s}}) {
        box(u"T_YYYY"_s)->setText(u"1926"_s);
        box(u"T_MM"_s)->setText(u"12"_s);
        box(u"T_DD"_s)->setText(day.d);
        leave(u"T_DD"_s, u"T_Name"_s);
        EXPECT_EQ(chosen(u"C_Gengou"_s), day.era) << day.d.toStdString();
        EXPECT_EQ(text(u"T_Wa_YY"_s), day.eraYear) << day.d.toStdString();
    }
    // None of these conversions raises a message.
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
}

TEST_F(PeopleRegister, LeavingABoxShowsTheRoutinesMessageAndKeepsTheFocusWhereItWent)
{
    open();
    struct Case {
        QString box, typed, to, message;
    };
    const Case cases[] = {
        {u"T_YYYY"_s, u"99"_s, u"T_MM"_s, u"西暦１００年未満は入力できません。"_s},
        {u"T_YYYY"_s, u"19x5"_s, u"T_Age"_s, u"数字を入力して下さい。"_s},
        {u"T_Wa_YY"_s, u"5"_s, u"T_YYYY"_s, u"元号を指定して下さい。"_s},
        {u"T_Age"_s, u"1930"_s, u"T_Name"_s, u"西暦１００年未満になる年齢は入力できません。"_s},
        {u"T_Age"_s, u"-1"_s, u"C_Sex"_s, u"未来日付は、入力できません。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString() + " " + c.typed.toStdString());
        // Each case starts from the list with every date box empty and the era at なし, so no case
        // inherits another case's entries.
        list()->setFocus();
        for (const QString& name : {u"T_YYYY"_s, u"T_MM"_s, u"T_DD"_s, u"T_Wa_YY"_s, u"T_Age"_s}) {
            box(name)->clear();
        }
        // With the era at なし, an era year alone cannot be converted, which is what the T_Wa_YY
        // case expects.
        choice(u"C_Gengou"_s)->setCurrentIndex(0);
        box(c.box)->setText(c.typed);
        m_messages.clear();
        leave(c.box, c.to);
        EXPECT_EQ(m_messages.texts(), QStringList{c.message});
        // The message does not pull the focus back: it stays on the control the user moved to.
        EXPECT_EQ(focused(), control<QWidget>(c.to));
    }
}

TEST_F(PeopleRegister, WithoutAGroupNewStopsAfterTheOtherChecks)
{
    open();
    // With no groups, C_Group holds only a prompt item and the group filter is empty.
    EXPECT_EQ(items(choice(u"C_Group"_s)), QStringList{u"ｸﾞﾙｰﾌﾟを登録して下さい。"_s});
    EXPECT_EQ(choice(u"C_Cyois"_s)->count(), 0);

    struct Case {
        QString name, y, m, d;
        QStringList messages;
    };
    // The name, date and birth-date checks come before the group check. 2-30 is not a date, and
    // the no-birth-date question is followed by the group message rather than ending the save.
    const Case cases[] = {
        {u""_s, u"1990"_s, u"1"_s, u"1"_s, {u"名前を入力して下さい。"_s}},
        {u"花子"_s, u"1990"_s, u"2"_s, u"30"_s, {u"日付に誤りがあります。"_s}},
        {u"花子"_s, u""_s, u""_s, u""_s, {kNoBirthDate, u"グループ追加を行って下さい。"_s}},
        {u"花子"_s, u"1990"_s, u"1"_s, u"1"_s, {u"グループ追加を行って下さい。"_s}},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        add(c.name, c.y, c.m, c.d);
        EXPECT_EQ(m_messages.texts(), c.messages) << c.name.toStdString() << c.y.toStdString();
    }
    EXPECT_TRUE(stored().empty());
}

TEST_F(PeopleRegister, AGroupAddedOnTheWayKeepsTheEntriesTyped)
{
    for (const Int16 fromInput : {Int16(0), Int16(1)}) {
        SCOPED_TRACE(fromInput);
        // With G_FromInput at 1, the group register must see G_FromInputGroup as 1 and hide its
        // delete button. After it closes, the flag is back at 0.
        G_FromInput = fromInput;
        const QString name = fromInput ? u"桃子"_s : u"花子"_s;
        const QString group = fromInput ? u"友人"_s : u"家族"_s;
        open();
        type(name, u"1990"_s, u"3"_s, u"4"_s);
        leave(u"T_DD"_s, u"T_Name"_s);
        // Leaving T_DD fills the age and the era before the group register opens, so the test can
        // check that they survive it.
        ASSERT_EQ(text(u"T_Age"_s), u"36"_s);
        choice(u"C_Sex"_s)->setCurrentIndex(1);

        bool driven = false;
        // A failed ASSERT inside the lambda only returns from the lambda. driven then stays false,
        // and the ASSERT_TRUE after the click stops the test.
        WhenModalOpens([&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            EXPECT_EQ(modal->objectName(), u"Form_グループ登録"_s);
            EXPECT_EQ(G_FromInputGroup, fromInput);
            EXPECT_EQ(modal->findChild<QPushButton*>(u"S_Del"_s)->isVisible(), fromInput == 0);
            modal->findChild<QLineEdit*>(u"T_Gu_name"_s)->setText(group);
            QTest::mouseClick(modal->findChild<QPushButton*>(u"S_New"_s), Qt::LeftButton);
            QTest::mouseClick(modal->findChild<QPushButton*>(u"S_End"_s), Qt::LeftButton);
            driven = true;
        });
        click(u"S_Group_Add"_s);
        ASSERT_TRUE(driven);
        EXPECT_EQ(G_FromInputGroup, 0);

        EXPECT_EQ(text(u"T_Name"_s), name);
        EXPECT_EQ(text(u"T_YYYY"_s), u"1990"_s);
        EXPECT_EQ(text(u"T_MM"_s), u"3"_s);
        EXPECT_EQ(text(u"T_DD"_s), u"4"_s);
        EXPECT_EQ(text(u"T_Age"_s), u"36"_s);
        EXPECT_EQ(chosen(u"C_Gengou"_s), u"平成"_s);
        EXPECT_EQ(chosen(u"C_Sex"_s), u"女"_s);
        EXPECT_EQ(chosen(u"C_Group"_s), group);
        // The new group is chosen for the person while the list filter remains at すべて.
        EXPECT_EQ(chosen(u"C_Cyois"_s), u"すべて"_s);

        click(u"S_New"_s);
        EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
        m_screen.reset();
    }
    // The group register lists 友人 before 家族: the second person has the new first group.
    EXPECT_EQ(stored(), People({{1, u"花子"_s, u"1990"_s, u"3"_s, u"4"_s, u"1"_s, u"1"_s},
                                {2, u"桃子"_s, u"1990"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s}}));
}

TEST_F(PeopleRegister, OpenedFromAnInputScreenItCannotDelete)
{
    for (const Int16 fromInput : {Int16(0), Int16(1)}) {
        G_FromInput = fromInput;
        open();
        // The delete button and the note are shown in turn: the button when G_FromInput is 0, the
        // note when it is 1.
        const QLabel* note = control<QLabel>(u"削除MSG"_s);
        EXPECT_EQ(button(u"S_Del"_s)->isVisible(), fromInput == 0) << fromInput;
        EXPECT_EQ(note->isVisible(), fromInput == 1) << fromInput;
        EXPECT_EQ(note->text(), u"ここでは削除できません"_s);
        m_screen.reset();
    }
}

TEST_F(PeopleRegisterWithPersons, APersonNamedInAPhotoCannotBeDeleted)
{
    // The first photo's code splits into 00003, 00001 and 00000, so it names ids 3 and 1; the
    // second photo names nobody.
    storePhoto(u"000030000100000"_s);
    storePhoto(QString());
    open();
    choose(u"う"_s); // id 1, the second field of the first photo
    click(u"S_Del"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{kInUse});
    EXPECT_EQ(stored(), kPersons);
    // Refused without a refresh: still chosen.
    EXPECT_TRUE(button(u"S_Del"_s)->isEnabled());
    EXPECT_EQ(text(u"T_Name"_s), u"う"_s);

    m_messages.clear();
    choose(u"え"_s); // id 4: in no photo
    click(u"S_Del"_s);
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
    EXPECT_EQ(stored(), People({kPersons[0], kPersons[1], kPersons[2]}));
    // え is gone from the list and nothing is chosen, so delete is off and the new button has its
    // plain label again.
    EXPECT_EQ(listed(), QStringList({u"あ"_s, u"い"_s, u"う"_s}));
    EXPECT_FALSE(button(u"S_Del"_s)->isEnabled());
    EXPECT_EQ(button(u"S_New"_s)->text(), u"新規登録"_s);

    // The code now holds only 00003 and 00000, so id 1 is in no photo and deleting it goes
    // through.
    setPhotoPersons(u"0000300000"_s);
    choose(u"う"_s);
    click(u"S_Del"_s);
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
    EXPECT_EQ(stored(), People({kPersons[1], kPersons[2]}));
}

TEST_F(PeopleRegisterWithPersons, ChecksRunInTheirOrderForNewAndChange)
{
    open();
    struct Case {
        const char* label;
        QString button, name, y, m, d;
        std::deque<MsgAnswer> answers;
        QStringList messages;
    };
    // New checks for a duplicate name before the date, while change checks the date first. い with
    // 2-30 gives the duplicate message on new but the date message on change. Only a valid 2-3
    // reaches the duplicate check on change.
    const QString badDate = u"日付に誤りがあります。"_s;
    // clang-format off
    const Case cases[] = {
        {"new, no name",          u"S_New"_s,    u" "_s,  u"1990"_s, u"2"_s, u"30"_s, {}, {u"名前を入力して下さい。"_s}},
        {"new, duplicate first",  u"S_New"_s,    u"い"_s, u"1990"_s, u"2"_s, u"30"_s, {}, {kDuplicate}},
        {"new, date",             u"S_New"_s,    u"か"_s, u"1990"_s, u"2"_s, u"30"_s, {}, {badDate}},
        {"new, no birth date",    u"S_New"_s,    u"か"_s, u""_s,     u""_s,  u""_s,   {MsgAnswer::No}, {kNoBirthDate}},
        {"change, no name",       u"S_UpDate"_s, u" "_s,  u"1990"_s, u"2"_s, u"30"_s, {}, {u"だれ？を入力して下さい。"_s}},
        {"change, date first",    u"S_UpDate"_s, u"い"_s, u"1990"_s, u"2"_s, u"30"_s, {}, {badDate}},
        {"change, duplicate",     u"S_UpDate"_s, u"い"_s, u"1990"_s, u"2"_s, u"3"_s,  {}, {kDuplicate}},
        {"change, no birth date", u"S_UpDate"_s, u"か"_s, u""_s,     u""_s,  u""_s,   {MsgAnswer::No}, {kNoBirthDate}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts by choosing う, so a change targets id 1 and a name of い clashes with id
        // 3; no case may store anything.
        choose(u"う"_s);
        m_messages.clear();
        m_messages.answers = c.answers;
        type(c.name, c.y, c.m, c.d);
        click(c.button);
        EXPECT_EQ(m_messages.texts(), c.messages);
        EXPECT_EQ(stored(), kPersons);
    }
}

TEST_F(PeopleRegisterWithPersons, ChangeStoresEveryFieldAndMayKeepItsOwnName)
{
    open();
    choose(u"う"_s);
    choice(u"C_Sex"_s)->setCurrentIndex(1);
    choice(u"C_Group"_s)->setCurrentText(u"友人"_s);
    box(u"T_YYYY"_s)->setText(u"1991"_s);
    box(u"T_MM"_s)->setText(u"06"_s);
    click(u"S_UpDate"_s);
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
    People expected = kPersons;
    // MM typed as 06 is stored as 6, and the day stays at 1. Sex index 1 is stored as 1, and 友人 is
    // group 2.
    expected[0] = {1, u"う"_s, u"1991"_s, u"6"_s, u"1"_s, u"1"_s, u"2"_s};
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(button(u"S_New"_s)->text(), u"新規登録"_s);
    EXPECT_FALSE(button(u"S_UpDate"_s)->isEnabled());
    EXPECT_EQ(focused(), box(u"T_Name"_s));

    // Without a birth date, once the question is answered Yes.
    choose(u"い"_s);
    box(u"T_Name"_s)->setText(u"いい"_s);
    box(u"T_YYYY"_s)->clear();
    click(u"S_UpDate"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{kNoBirthDate});
    // Clearing the year alone is enough for month and day to be stored empty as well.
    expected[2] = {3, u"いい"_s, u""_s, u""_s, u""_s, u"1"_s, u"1"_s};
    EXPECT_EQ(stored(), expected);
}

TEST_F(PeopleRegisterWithPersons, EndAsksWhileTheNameBoxHoldsText)
{
    open();
    choose(u"い"_s);
    m_messages.answers = {MsgAnswer::No};
    // The name box holds い from the choice, so End asks first; answering No keeps the screen open.
    click(u"S_End"_s);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, u"だれ？が登録されてません。　終了しますか。"_s);
    EXPECT_EQ(m_messages.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(m_messages.shown[0].title, u"トモリエ"_s);
    EXPECT_TRUE(m_screen->isVisible());
    click(u"S_End"_s); // Yes
    EXPECT_FALSE(m_screen->isVisible());
    // Closing through End also closes the database.
    EXPECT_FALSE(m_screen->IsDatabaseOpen());

    // Esc leaves the same way, question included.
    open();
    choose(u"い"_s);
    m_messages.clear();
    m_messages.answers = {MsgAnswer::No};
    // Esc goes to the name box itself, and with the question answered No, the screen stays.
    QTest::keyClick(box(u"T_Name"_s), Qt::Key_Escape);
    EXPECT_EQ(m_messages.texts(), QStringList{u"だれ？が登録されてません。　終了しますか。"_s});
    EXPECT_TRUE(m_screen->isVisible());
}

TEST_F(PeopleRegister, ClosesModallyWithoutAQuestionAndTheCloseBoxClosesTheDatabase)
{
    {
        Form_登場人物登録 screen(nullptr);
        // Run modally with an empty name box, End closes at once and no message is recorded.
        RunModal(screen, [](QDialog& modal) {
            QTest::mouseClick(Find<QPushButton>(&modal, u"S_End"_s), Qt::LeftButton);
        });
        EXPECT_TRUE(m_messages.shown.empty());
        EXPECT_FALSE(screen.IsDatabaseOpen());
    }
    open();
    box(u"T_Name"_s)->setText(u"書きかけ"_s);
    // close() closes the database without asking, even though the name box holds text.
    m_screen->close();
    EXPECT_FALSE(m_screen->isVisible());
    EXPECT_FALSE(m_screen->IsDatabaseOpen());
}

TEST_F(PeopleRegister, NamesWithAnApostropheAreStoredIntact)
{
    storeGroups({{1, u"家族"_s}});
    open();
    add(u"O'Neil"_s, u"1970"_s);
    // Adding the name with the apostrophe again is caught as a duplicate, so the name is compared
    // as it was stored.
    add(u"O'Neil"_s, u"1971"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{kDuplicate});
    choose(u"O'Neil"_s);
    box(u"T_Name"_s)->setText(u"D'Arcy's"_s);
    click(u"S_UpDate"_s);
    EXPECT_EQ(stored(), People({{1, u"D'Arcy's"_s, u"1970"_s, u"1"_s, u"1"_s, u"0"_s, u"1"_s}}));
    EXPECT_EQ(listed(), QStringList{u"D'Arcy's"_s});
    choose(u"D'Arcy's"_s);
    // Deleting shows nothing new: the only message is still the one duplicate.
    click(u"S_Del"_s);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(m_messages.texts(), QStringList{kDuplicate});
}

TEST_F(PeopleRegisterWithPersons, RefusedWritesAreReported)
{
    // One trigger for each operation makes every write to 名前DB abort, so insert, change and delete
    // each report their own failure.
    for (const char* op : {"INSERT", "UPDATE", "DELETE"}) {
        m_album.sabotage(u"CREATE TRIGGER refuse_"_s + QLatin1StringView(op) + u" BEFORE "_s +
                         QLatin1StringView(op) +
                         u" ON \"名前DB\" BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    }
    open();
    add(u"か"_s, u"2000"_s);
    choose(u"い"_s);
    box(u"T_Name"_s)->setText(u"き"_s);
    click(u"S_UpDate"_s);
    choose(u"い"_s);
    click(u"S_Del"_s);
    EXPECT_EQ(m_messages.texts(), QStringList({u"登録できませんでした。"_s, u"変更できませんでした。"_s,
                                               u"削除できませんでした。"_s}));
    EXPECT_EQ(stored(), kPersons);
    // The list is unchanged as well, still showing all four persons.
    EXPECT_EQ(listed().size(), 4);
}

TEST_F(PeopleRegisterWithPersons, NothingIsDeletedWhenThePhotosCannotBeRead)
{
    open();
    // Dropping 管理DB after open makes the photo check unreadable, and delete is refused rather than
    // going ahead unchecked.
    m_album.sabotage(u"DROP TABLE \"管理DB\""_s);
    choose(u"い"_s);
    click(u"S_Del"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"削除できませんでした。"_s});
    EXPECT_EQ(stored(), kPersons);
}

TEST(PersonCode, NamesThePersonsOfItsFiveCharacterFields)
{
    struct Case {
        const char* code;
        int id;
        bool names;
    };
    // A field matches only when its whole number equals the id: 00007 gives 7, not 70, and 00002
    // does not give 20. A field of letters is passed over without ending the scan. Per the 7-, 8-
    // and 9-character cases, a trailing piece of three or four characters is read as a field, but
    // one of two is not.
    const Case cases[] = {
        {"", 1, false},
        {"00000", 1, false},
        {"0000100000", 1, true},
        {"000030000700000", 7, true},
        {"000030000700000", 70, false},
        {"0000300007", 3, true},
        {"12345", 12345, true},
        {"000010002", 2, true}, // 9 characters: 2 fields, the last one short
        {"0000100002", 20, false},
        {"00001002", 2, true}, // 8 characters: 2 fields as well
        {"0000107", 7, false}, // 7 characters: only 1 field
        {"00001abcde", 1, true},
        {"abcde00002", 2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(F_PersonCodeNames(QString::fromLatin1(c.code), c.id), c.names) << c.code << " " << c.id;
    }
}

} // namespace
