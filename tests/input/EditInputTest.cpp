/*
 * Tests for the editing screen Form_アルバム修正個別入力, run for photo 0 of a two-photo batch whose stored
 * date, title and persons SetUp loads. Escape or the close box restores the date, title and what,
 * while person changes stay, and values are stored only once the close check passes. The preview
 * is reached through a static opener hook that a test replaces with a lambda to capture the values
 * passed, and TearDown puts it back. Unlike the create screen, the date help here leaves the focus
 * where it is.
 */
#include "InputFixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace input_test;

namespace {

// Photo 0 of an editing batch, loaded with its stored values.
class EditInput : public InputScreen {
protected:
    void SetUp() override
    {
        storeGroups({{1, u"家族"_s}});
        storeWhats({{1, u"公園"_s}, {2, u"自宅"_s}});
        storePeople(
            {{1, u"父"_s, 1960, 4, 1, 1}, {2, u"母"_s, 1962, 7, 20, 1}, {3, u"孫"_s, 2025, 11, 5, 1}});
        S_SizePhotoArrays(2);
        G_PhotoIndex = 0;
        G_PhotoFolder = u"./00001/202005"_s;
        G_PhotoName = u"00007.JPG"_s;
        // What 1 is 公園, the screen's current what, which the tests expect to be refused.
        G_CurrentWhat = 1;
        G_PhotoYY[0] = u"2020"_s;
        G_PhotoMM[0] = u"5"_s;
        G_PhotoDD[0] = u"3"_s;
        G_PhotoTitle[0] = u"花見"_s;
        // Person 2 is both own and common, so opening removes them from the own slots.
        F_PhotoSlots(0).Assign({1, 2});
        F_CommonSlots().Assign({2});
    }
    // The opener is static, so a hook set by one test would outlive it, and its captures, without
    // this reset.
    void TearDown() override { Form_EditInput::SetPreviewOpener({}); }

    QStringList storedDate() const { return {G_PhotoYY[0], G_PhotoMM[0], G_PhotoDD[0]}; }
    QVector<Int16> own() const { return F_PhotoSlots(0).Ids(); }
};

TEST_F(EditInput, CarriesTheEditingTextsAndRefusesTheScreensCurrentWhat)
{
    auto* form = open<Form_アルバム修正個別入力>();
    EXPECT_EQ(form->objectName(), u"Form_アルバム修正個別入力"_s);
    EXPECT_EQ(form->windowTitle(), u"アルバム個別入力"_s);
    // The placeholder speaks of the current what, not the common one.
    EXPECT_EQ(items(choice(u"C_Ba"_s)).first(), u"現在なに？以外の場合、選択して下さい。"_s);
    // A stored person who is now a common one is shown with the common ones only.
    EXPECT_EQ(listed(u"L_Kyotu"_s), QStringList({u"母"_s}));
    EXPECT_EQ(listed(u"L_Saki"_s), QStringList({u"父"_s}));
    pick(u"C_Ba"_s, u"公園"_s);
    EXPECT_EQ(m_messages.texts(), QStringList({u"現在なに？と同一の場合は選択する必要はありません。"_s}));
    EXPECT_EQ(choice(u"C_Ba"_s)->currentIndex(), 0);
    expectAllNamed();
}

TEST_F(EditInput, EscapeOrTheCloseBoxRestoresDateTitleAndWhatButKeepsThePersons)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "close box");
        // The own slots are assigned again in each pass because the previous open already removed
        // person 2.
        F_PhotoSlots(0).Assign({1, 2});
        open<Form_アルバム修正個別入力>();
        box(u"T_YY"_s)->setText(u"2099"_s);
        box(u"T_Coment"_s)->setText(u"別"_s);
        pick(u"C_Ba"_s, u"自宅"_s);
        chooseIn(u"L_Moto"_s, u"孫"_s);
        click(u"C_Add"_s);
        EXPECT_EQ(listed(u"L_Saki"_s), QStringList({u"父"_s, u"孫"_s}));
        if (escape) {
            QTest::keyClick(m_screen.get(), Qt::Key_Escape);
        } else {
            m_screen->close();
        }
        EXPECT_FALSE(m_screen->isVisible());
        EXPECT_EQ(storedDate(), QStringList({u"2020"_s, u"5"_s, u"3"_s}));
        EXPECT_EQ(G_PhotoTitle[0], u"花見"_s);
        // What returns to the 0 it held before opening, not 自宅.
        EXPECT_EQ(G_PhotoWhat[0], 0);
        // 孫 added stays; 母, a common person now, left the own list on opening.
        EXPECT_EQ(own(), (QVector<Int16>{1, 3}));
        // The count follows the own slots: 父 and the added 孫.
        EXPECT_EQ(G_PhotoPersonCount[0], 2);
    }
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(EditInput, StoresOnlyWhenTheCheckOfCloseHasPassed)
{
    open<Form_アルバム修正個別入力>();
    box(u"T_YY"_s)->setText(u"2099"_s);
    pick(u"C_Ba"_s, u"自宅"_s);
    click(u"S_End"_s);
    // 2099 is in the future, so closing is refused and neither date nor what is stored.
    EXPECT_EQ(m_messages.texts(), QStringList({u"未来日付は、入力できません。"_s}));
    EXPECT_TRUE(m_screen->isVisible());
    EXPECT_EQ(storedDate(), QStringList({u"2020"_s, u"5"_s, u"3"_s}));
    EXPECT_EQ(G_PhotoWhat[0], 0);
    box(u"T_YY"_s)->setText(u"2021"_s);
    box(u"T_MM"_s)->setText(u"06"_s);
    click(u"S_End"_s);
    EXPECT_FALSE(m_screen->isVisible());
    // The month typed as 06 is stored as 6, and the day keeps its loaded 3.
    EXPECT_EQ(storedDate(), QStringList({u"2021"_s, u"6"_s, u"3"_s}));
    EXPECT_EQ(G_PhotoWhat[0], 2);
    // Person 2 left the own list on opening, and closing does not bring them back.
    EXPECT_EQ(own(), QVector<Int16>({1}));
}

TEST_F(EditInput, ThePreviewGetsTheLiveValuesWhileThePhotoKeepsItsOwn)
{
    std::vector<EditPreviewInput> opened;
    // Captures what the screen passes instead of opening a real preview, and checks that the
    // screen owns it.
    Form_EditInput::SetPreviewOpener([&opened](QWidget* owner, const EditPreviewInput& input) {
        EXPECT_EQ(owner->objectName(), u"Form_アルバム修正個別入力"_s);
        opened.push_back(input);
    });
    open<Form_アルバム修正個別入力>();
    box(u"T_YY"_s)->setText(u"2019"_s);
    box(u"T_MM"_s)->setText(u"07"_s);
    box(u"T_Coment"_s)->setText(u"夏"_s);
    pick(u"C_Ba"_s, u"自宅"_s);
    QTest::mouseClick(control<QLabel>(u"Image1"_s), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(QStringList({opened[0].yy, opened[0].mm, opened[0].dd}),
              QStringList({u"2019"_s, u"7"_s, u"3"_s}));
    EXPECT_EQ(opened[0].what, 2);
    EXPECT_EQ(opened[0].title, u"夏"_s);
    EXPECT_EQ(opened[0].photo, 0);
    // The live title is also put in G_PreviewTitle.
    EXPECT_EQ(G_PreviewTitle, u"夏"_s);
    // Opening the preview does not store the live date.
    EXPECT_EQ(storedDate(), QStringList({u"2020"_s, u"5"_s, u"3"_s}));

    // A date that the check refuses opens no preview.
    box(u"T_DD"_s)->setText(u"32"_s);
    // Day 32 fails the same check as closing, so no preview opens and the date message is shown.
    QTest::mouseClick(control<QLabel>(u"Image1"_s), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(m_messages.texts(), QStringList({u"日付に誤りがあります。"_s}));
}

TEST_F(EditInput, DateHelpLeavesTheFocusWhereItIs)
{
    F_PhotoSlots(0).Assign({3});
    open<Form_アルバム修正個別入力>();
    pick(u"C_hojyo_name"_s, u"孫"_s);
    choice(u"C_hojyo_MM"_s)->setFocus();
    pick(u"C_hojyo_MM"_s, u"3ヶ月"_s);
    EXPECT_EQ(QStringList({text(u"T_YY"_s), text(u"T_MM"_s), text(u"T_DD"_s)}),
              QStringList({u"2026"_s, u"02"_s, u"05"_s}));
    // On this screen the date help fills the boxes and leaves the focus where it is.
    EXPECT_EQ(focused(), choice(u"C_hojyo_MM"_s));
    // Filling the boxes stores nothing until the screen is closed.
    EXPECT_EQ(storedDate(), QStringList({u"2020"_s, u"5"_s, u"3"_s}));
}

} // namespace
