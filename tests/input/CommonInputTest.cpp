/*
 * Tests for the common-input screen Form_アルバム作成共通入力, driven through the InputScreen fixture: each
 * test opens the screen, works its controls by object name with pick, chooseIn and click, then
 * checks the lists and the G_Common globals the screen leaves behind. SetUp stores two groups and
 * five persons, one of them without a birth date, so sorting and the date help meet that case. The
 * chosen common persons are read back from F_CommonSlots(), so the checks see the stored slot
 * order and not only the list on screen. Globals such as G_CommonTitle and G_KeepGroup survive
 * from one open to the next within a test, which the Keep and date-help tests rely on.
 */
#include "InputFixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace input_test;

namespace {

// Expected verbatim when the date help would give a month after the current one.
const QString kFutureHelp = u"いつ？補助入力で計算後、未来年は入力できません。"_s;

// Persons 1, 2 and 4 are in group 1 and persons 3 and 5 in group 2; person 5's stored birth date
// is 1990/2/29, used by the date-help test.
class CommonInput : public InputScreen {
protected:
    void SetUp() override
    {
        storeGroups({{1, u"家族"_s}, {2, u"友人"_s}});
        storePeople({
            {1, u"父"_s, 1960, 4, 1, 1},
            {2, u"母"_s, 1962, 7, 20, 1},
            {3, u"O'Brien"_s, QVariant(), QVariant(), QVariant(), 2}, // no birth date
            {4, u"孫"_s, 2025, 11, 5, 1},
            {5, u"友"_s, 1990, 2, 29, 2},
        });
    }
    // Turns the common slot ids into strings so that they compare with a QStringList in the same
    // order as the slots.
    QStringList commonIds() const
    {
        QStringList ids;
        for (Int16 id : F_CommonSlots().Ids()) {
            ids << QString::number(id);
        }
        return ids;
    }
};

TEST_F(CommonInput, OpensWithItsCaptionsAndNoDateHelpWithoutCommonPersons)
{
    G_CommonTitle = u"花見"_s;
    G_CommonYY = u"2020"_s;
    auto* form = open<Form_アルバム作成共通入力>();
    EXPECT_EQ(form->objectName(), u"Form_アルバム作成共通入力"_s);
    EXPECT_EQ(form->windowTitle(), u"アルバム共通入力"_s);
    EXPECT_TRUE(form->IsDatabaseOpen());
    // The year set before opening is gone afterwards, so opening clears G_CommonYY while the title
    // is carried into T_Coment.
    EXPECT_EQ(G_CommonYY, QString());
    EXPECT_EQ(text(u"T_Coment"_s), u"花見"_s);
    EXPECT_EQ(box(u"T_Coment"_s)->maxLength(), 25);
    // すべて comes first, then the groups, and not in id order: 友人 has id 2 and 家族 has id 1.
    EXPECT_EQ(items(choice(u"C_Cyois"_s)), QStringList({u"すべて"_s, u"友人"_s, u"家族"_s}));
    EXPECT_EQ(items(choice(u"C_Sort"_s)), QStringList({u"生年月日順"_s, u"名前順"_s}));
    EXPECT_EQ(chosen(u"C_Sort"_s), u"生年月日順"_s);
    // By birth date, the person with no date comes before all dated ones, then 1960, 1962, 1990
    // and 2025.
    EXPECT_EQ(listed(u"L_Moto"_s), QStringList({u"O'Brien"_s, u"父"_s, u"母"_s, u"友"_s, u"孫"_s}));
    EXPECT_TRUE(listed(u"L_Saki"_s).isEmpty());
    // With no common persons the name help is empty and its age and month choices stay disabled.
    EXPECT_EQ(choice(u"C_hojyo_name"_s)->count(), 0);
    EXPECT_FALSE(choice(u"C_hojyo_Age"_s)->isEnabled());
    EXPECT_FALSE(choice(u"C_hojyo_MM"_s)->isEnabled());
    for (const auto& [name, caption] : {std::pair{u"C_Add"_s, u"＞"_s},
                                        {u"C_Add_All"_s, u"＞＞"_s},
                                        {u"C_Del"_s, u"＜"_s},
                                        {u"C_Del_All"_s, u"＜＜"_s},
                                        {u"S_Man_Add"_s, u"だれ追加"_s},
                                        {u"S_End"_s, u"閉じる"_s}}) {
        EXPECT_EQ(button(name)->text(), caption);
    }
    for (const auto& [name, caption] : {std::pair{u"Label1"_s, u"共通登場人(物)"_s},
                                        {u"Label2"_s, u"共通タイトル"_s},
                                        {u"Label4"_s, u"いつ入力補助"_s},
                                        {u"Label3"_s, u"くらい"_s},
                                        {u"Label9(0)"_s, u"グループ"_s},
                                        {u"Label9(1)"_s, u"並び順"_s}}) {
        EXPECT_EQ(control<QLabel>(name)->text(), caption);
    }
    EXPECT_EQ(control<QCheckBox>(u"Keep"_s)->text(), u"現在のグループ、並び順をキープ"_s);
    expectAllNamed();
    expectNoOverlap();
}

TEST_F(CommonInput, MovesPersonsWithinTheChosenGroupAndRemovesOnlyAChosenOne)
{
    open<Form_アルバム作成共通入力>();
    pick(u"C_Cyois"_s, u"家族"_s);
    // Only group 1 is shown, still by birth date.
    EXPECT_EQ(listed(u"L_Moto"_s), QStringList({u"父"_s, u"母"_s, u"孫"_s}));
    chooseIn(u"L_Moto"_s, u"母"_s);
    EXPECT_TRUE(button(u"C_Add"_s)->isEnabled());
    click(u"C_Add"_s);
    EXPECT_EQ(listed(u"L_Saki"_s), QStringList({u"母"_s}));
    EXPECT_EQ(listed(u"L_Moto"_s), QStringList({u"父"_s, u"孫"_s}));
    // The slots keep the order in which persons were added: 母 (2) first, then the rest of the
    // group in list order.
    EXPECT_EQ(commonIds(), QStringList({u"2"_s}));
    click(u"C_Add_All"_s);
    EXPECT_EQ(listed(u"L_Saki"_s), QStringList({u"母"_s, u"父"_s, u"孫"_s}));
    EXPECT_EQ(commonIds(), QStringList({u"2"_s, u"1"_s, u"4"_s}));
    EXPECT_TRUE(listed(u"L_Moto"_s).isEmpty());
    // With no candidates left, ＞＞ is disabled.
    EXPECT_FALSE(button(u"C_Add_All"_s)->isEnabled());
    // The date help offers the chosen persons, in the list's order.
    EXPECT_EQ(items(choice(u"C_hojyo_name"_s)),
              QStringList({u"氏名を選んでください｡"_s, u"父"_s, u"母"_s, u"孫"_s}));

    // Nothing chosen: ＜ removes nobody.
    Q_EMIT button(u"C_Del"_s)->clicked();
    // Emitting clicked() reaches the handler even while the button is disabled, so this checks
    // that the handler itself ignores an empty selection.
    EXPECT_EQ(commonIds(), QStringList({u"2"_s, u"1"_s, u"4"_s}));
    chooseIn(u"L_Saki"_s, u"父"_s);
    click(u"C_Del"_s);
    // Only 父 (id 1) goes, and the other slots keep their order.
    EXPECT_EQ(commonIds(), QStringList({u"2"_s, u"4"_s}));
    // G_CommonPersonCount follows the number of filled slots.
    EXPECT_EQ(G_CommonPersonCount, 2);
    chooseIn(u"L_Saki"_s, u"孫"_s);
    // ＜＜ empties the list whatever row is chosen.
    click(u"C_Del_All"_s);
    EXPECT_TRUE(commonIds().isEmpty());
    EXPECT_EQ(G_CommonPersonCount, 0);
    EXPECT_FALSE(button(u"C_Del"_s)->isEnabled());
    EXPECT_FALSE(button(u"C_Del_All"_s)->isEnabled());
}

TEST_F(CommonInput, AGroupLargerThanTheRoomLeftAddsWhatFitsAndSaysSo)
{
    storeGroups({{3, u"クラス"_s}});
    // The new group 3 gets 60 persons, more than the cap of 50 common persons.
    storeCrowd(100, 60, 3);
    open<Form_アルバム作成共通入力>();
    pick(u"C_Cyois"_s, u"クラス"_s);
    click(u"C_Add_All"_s);
    // One message gives both the cap and the count: 60 offered, 50 added, leaving 10 candidates.
    EXPECT_EQ(m_messages.texts(),
              QStringList({u"共通登場人(物)は５０人までです。　60人のうち50人を追加しました。"_s}));
    EXPECT_EQ(G_CommonPersonCount, 50);
    EXPECT_EQ(listed(u"L_Saki"_s).size(), 50);
    // 10 of the 60 are left as candidates.
    EXPECT_EQ(listed(u"L_Moto"_s).size(), 10);
    m_messages.clear();
    // The generated persons are picked by their shown text, since the test does not know their
    // names.
    chooseIn(u"L_Moto"_s, listNamed(u"L_Moto"_s)->item(0)->text());
    click(u"C_Add"_s);
    // At the cap, a single ＞ is refused with the short message and the count stays at 50.
    EXPECT_EQ(m_messages.texts(), QStringList({u"共通登場人(物)は５０人までです。"_s}));
    EXPECT_EQ(G_CommonPersonCount, 50);
}

TEST_F(CommonInput, PeopleRegisterOpensMarkedAsFromInputAndTheListsFollowIt)
{
    // Preselects persons 1 and 2 so that L_Saki has a chosen row before the register opens.
    F_CommonSlots().Assign({1, 2});
    auto* form = open<Form_アルバム作成共通入力>();
    chooseIn(u"L_Saki"_s, u"母"_s);
    Int16 flagInside = -1;
    // DriveModal is set before the click because the register is modal: its body runs while the
    // dialog is open, and the click below only returns after S_End closes it.
    DriveModal(form, u"Form_登場人物登録"_s, [&flagInside](QDialog* people) {
        // G_FromInput is read inside the dialog: it must be 1 while the register runs and back to
        // 0 afterwards.
        flagInside = G_FromInput;
        EXPECT_FALSE(people->findChild<QPushButton*>(u"S_Del"_s)->isVisible());
        // Inserts person 6 straight into the database, with the name bound to the ? placeholder,
        // so the screen must reread the persons on return to show 叔父.
        Zel_DBAccess db;
        S_DBOpen(db);
        EXPECT_TRUE(db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s,
                                   u"6,?,1999,1,1,0,1"_s, {u"叔父"_s}));
        people->findChild<QPushButton*>(u"S_End"_s)->click();
    });
    click(u"S_Man_Add"_s);
    EXPECT_EQ(flagInside, 1);
    EXPECT_EQ(G_FromInput, 0);
    EXPECT_TRUE(listed(u"L_Moto"_s).contains(u"叔父"_s));
    // The chosen persons survive the rebuild in birth order.
    EXPECT_EQ(listed(u"L_Saki"_s), QStringList({u"父"_s, u"母"_s}));
    // The rebuilt list has nothing chosen: ＜ cannot act on a row that is not there.
    EXPECT_FALSE(button(u"C_Del"_s)->isEnabled());
    Q_EMIT button(u"C_Del"_s)->clicked();
    EXPECT_EQ(commonIds(), QStringList({u"1"_s, u"2"_s}));
}

TEST_F(CommonInput, DateHelpGivesTheDateAtClosingAndRefusesAFutureMonth)
{
    // The slots are not in birth order; the name help lists them sorted, with the undated person
    // first.
    F_CommonSlots().Assign({4, 5, 3});
    open<Form_アルバム作成共通入力>();
    EXPECT_EQ(items(choice(u"C_hojyo_name"_s)),
              QStringList({u"氏名を選んでください｡"_s, u"O'Brien"_s, u"友"_s, u"孫"_s}));
    // A person without a birth year offers no ages.
    pick(u"C_hojyo_name"_s, u"O'Brien"_s);
    EXPECT_EQ(choice(u"C_hojyo_Age"_s)->count(), 0);
    EXPECT_FALSE(choice(u"C_hojyo_Age"_s)->isEnabled());

    pick(u"C_hojyo_name"_s, u"孫"_s);
    // Born 2025/11/05, 孫 is offered only 0 and 1 years, after the 年齢 placeholder.
    EXPECT_EQ(items(choice(u"C_hojyo_Age"_s)), QStringList({u"年齢"_s, u"0才"_s, u"1才"_s}));
    EXPECT_EQ(choice(u"C_hojyo_MM"_s)->count(), 13);
    // With no age picked, 2025/11/05 plus three months gives 2026/02/05, the date checked after
    // closing.
    pick(u"C_hojyo_MM"_s, u"3ヶ月"_s);
    box(u"T_Coment"_s)->setText(u"初詣 \"晴れ\" 'と'"_s);
    click(u"S_End"_s);
    // A valid help date closes the screen without any message.
    EXPECT_TRUE(m_messages.texts().isEmpty());
    EXPECT_FALSE(m_screen->isVisible());
    EXPECT_EQ(QStringList({G_CommonYY, G_CommonMM, G_CommonDD}), QStringList({u"2026"_s, u"02"_s, u"05"_s}));
    // Quotes of both kinds in the title are stored as typed.
    EXPECT_EQ(G_CommonTitle, u"初詣 \"晴れ\" 'と'"_s);

    // 29 February + 1才 lands on the last day of February.
    open<Form_アルバム作成共通入力>();
    // The year stored by the last close is cleared again on opening.
    EXPECT_EQ(G_CommonYY, QString());
    pick(u"C_hojyo_name"_s, u"友"_s);
    pick(u"C_hojyo_Age"_s, u"1才"_s);
    click(u"S_End"_s);
    // 1990/2/29 plus one year gives 1991, which has no 29 February, so the day becomes 28.
    EXPECT_EQ(QStringList({G_CommonYY, G_CommonMM, G_CommonDD}), QStringList({u"1991"_s, u"02"_s, u"28"_s}));

    // Next month is refused: the screen stays and the title typed is not stored.
    open<Form_アルバム作成共通入力>();
    // 2025/11/05 plus one year and two months is 2027/01/05, after this month, so closing is
    // refused.
    pick(u"C_hojyo_name"_s, u"孫"_s);
    pick(u"C_hojyo_Age"_s, u"1才"_s);
    pick(u"C_hojyo_MM"_s, u"2ヶ月"_s);
    // Exactly 25 characters, the box's maximum length; it is stored whole once a later close
    // succeeds.
    box(u"T_Coment"_s)->setText(u"１２３４５６７８９０１２３４５６７８９０１２３４５"_s);
    click(u"S_End"_s);
    EXPECT_EQ(m_messages.texts(), QStringList({kFutureHelp}));
    EXPECT_TRUE(m_screen->isVisible());
    // A refused close stores neither the new title nor any date.
    EXPECT_EQ(G_CommonTitle, u"初詣 \"晴れ\" 'と'"_s);
    EXPECT_EQ(G_CommonYY, QString());
    // Age only: the birth month of that year, which is this month.
    pick(u"C_hojyo_MM"_s, u"ヶ月"_s);
    click(u"S_End"_s);
    EXPECT_FALSE(m_screen->isVisible());
    EXPECT_EQ(G_CommonTitle.size(), 25);
    // Age alone gives the birth month and day one year on: 2026/11/05.
    EXPECT_EQ(QStringList({G_CommonYY, G_CommonMM, G_CommonDD}), QStringList({u"2026"_s, u"11"_s, u"05"_s}));
}

TEST_F(CommonInput, KeepRemembersGroupAndOrderOnlyWhenChecked)
{
    open<Form_アルバム作成共通入力>();
    pick(u"C_Cyois"_s, u"家族"_s);
    pick(u"C_Sort"_s, u"名前順"_s);
    control<QCheckBox>(u"Keep"_s)->setChecked(true);
    click(u"S_End"_s);
    // G_KeepGroup stores the combo index, not the group id: すべて 0, 友人 1, 家族 2, even though 家族 has
    // id 1.
    EXPECT_EQ(G_KeepGroup, 2);
    // 名前順 is index 1 of C_Sort.
    EXPECT_EQ(G_KeepSort, 1);

    open<Form_アルバム作成共通入力>();
    EXPECT_EQ(chosen(u"C_Cyois"_s), u"家族"_s);
    EXPECT_EQ(chosen(u"C_Sort"_s), u"名前順"_s);
    // The kept group and name order are already applied to the candidates on opening.
    EXPECT_EQ(listed(u"L_Moto"_s), QStringList({u"孫"_s, u"母"_s, u"父"_s}));
    // Keep is not checked in this pass, so choosing 友人 and closing must not replace the kept
    // group.
    pick(u"C_Cyois"_s, u"友人"_s);
    click(u"S_End"_s);

    // Keep off: the earlier group comes back.
    open<Form_アルバム作成共通入力>();
    EXPECT_EQ(chosen(u"C_Cyois"_s), u"家族"_s);
    EXPECT_EQ(G_KeepGroup, 2);
}

TEST_F(CommonInput, ChosenPersonsAreListedByBirthDateWhenTheScreenOpens)
{
    // Opening sorts the preselected persons by birth date and writes that order back to the slots
    // as well.
    F_CommonSlots().Assign({4, 1, 3});
    open<Form_アルバム作成共通入力>();
    EXPECT_EQ(listed(u"L_Saki"_s), QStringList({u"O'Brien"_s, u"父"_s, u"孫"_s}));
    EXPECT_EQ(commonIds(), QStringList({u"3"_s, u"1"_s, u"4"_s}));
    // Closing otherwise than by 閉じる stores no title.
    box(u"T_Coment"_s)->setText(u"捨てる"_s);
    // Escape closes the screen without going through the S_End handling.
    QTest::keyClick(m_screen.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_screen->isVisible());
    EXPECT_EQ(G_CommonTitle, QString());
}

} // namespace
