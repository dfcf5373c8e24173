/*
 * Tests for the individual-input screen Form_アルバム作成個別入力, run for photo 1 of a batch of three that
 * S_SizePhotoArrays sizes. Each photo's values live in global arrays indexed by photo number
 * (G_PhotoYY, G_PhotoMM, G_PhotoDD, G_PhotoTitle, G_PhotoWhat, G_PhotoPersonCount), its own
 * persons in F_PhotoSlots(p), and the flat G_PhotoPersons holds kMaxPersons + 1 entries per photo.
 * The common persons are shown apart in L_Kyotu and count with the photo's own ones against one
 * cap of fifty. The photo file is looked up as G_PhotoName inside G_PhotoFolder, which SetUp
 * points at the fixture's album folder; tests that need a real image write one there first.
 */
#include "InputFixture.h"
#include "PhoneFiles.h"

#include "input/Form_CreateInputLogic.h"
#include "platform/Twips.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace input_test;

namespace {

const QString kSameWhat = u"共通なに？と同一の場合は選択する必要はありません。"_s;
const QString kFullPhoto = u"登場人(物)は共通と個別を合わせて５０人までです。"_s;

// A batch of three photos; photo 1 is the one being input.
class CreateInput : public InputScreen {
protected:
    void SetUp() override
    {
        storeGroups({{1, u"家族"_s}});
        storeWhats({{1, u"公園"_s}, {2, u"自宅"_s}, {3, u"海"_s}});
        storePeople({
            {1, u"父"_s, 1960, 4, 1, 1},
            {2, u"母"_s, 1962, 7, 20, 1},
            {3, u"孫"_s, 2025, 11, 5, 1},
        });
        // Three photos, numbered 0 to 2, so G_PhotoIndex 1 lies inside the batch and 3 lies
        // outside it.
        S_SizePhotoArrays(3);
        G_PhotoIndex = 1;
        G_PhotoFolder = m_album.path();
        G_PhotoName = u"IMG_0001.JPG"_s;
    }

    static void makePhoto(const QString& path, QSize size)
    {
        // A solid-colour image is enough; only its size matters for the layout checks.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(path, "JPG"));
    }

    // Ids of photo p's own slots as strings, in slot order.
    QStringList own(int p) const
    {
        QStringList ids;
        for (Int16 id : F_PhotoSlots(p).Ids()) {
            ids << QString::number(id);
        }
        return ids;
    }
    // The stored date of photo p as year, month and day strings, as the screen left them.
    QStringList storedDate(int p) const { return {G_PhotoYY[p], G_PhotoMM[p], G_PhotoDD[p]}; }
    void typeDate(const QString& y, const QString& m, const QString& d) const
    {
        box(u"T_YY"_s)->setText(y);
        box(u"T_MM"_s)->setText(m);
        box(u"T_DD"_s)->setText(d);
    }
};

TEST_F(CreateInput, OpensWithThePhotosValuesAndOwnPersonsApartFromTheCommonOnes)
{
    makePhoto(m_album.file(G_PhotoName), {4000, 3000});
    // The title holds both quote kinds so that loading and storing it are checked with them.
    G_PhotoTitle[1] = u"it's \"ok\""_s;
    G_PhotoYY[1] = u"2026"_s;
    G_PhotoMM[1] = u"05"_s;
    G_PhotoDD[1] = u"03"_s;
    // What id 3 is 海, which C_Ba must show as chosen.
    G_PhotoWhat[1] = 3;
    F_CommonSlots().Assign({2});
    // Person 2 is also a common person; opening drops them from the photo's own slots, leaving
    // only 3 and a count of 1.
    F_PhotoSlots(1).Assign({3, 2});
    auto* form = open<Form_アルバム作成個別入力>();
    EXPECT_EQ(form->objectName(), u"Form_アルバム作成個別入力"_s);
    EXPECT_EQ(form->windowTitle(), u"アルバム個別入力"_s);
    EXPECT_TRUE(form->HasPicture());
    // A large photo is scaled into the box, keeping its proportions.
    const QRect box = Zel_TwipsRect(240, 240, 5400, 4050);
    const QRect photo = control<QLabel>(u"Image1"_s)->geometry();
    EXPECT_TRUE(box.contains(photo));
    EXPECT_EQ(photo.width(), box.width());
    EXPECT_NEAR(photo.height(), box.width() * 3 / 4, 1);
    EXPECT_EQ(text(u"T_Coment"_s), u"it's \"ok\""_s);
    EXPECT_EQ(QStringList({text(u"T_YY"_s), text(u"T_MM"_s), text(u"T_DD"_s)}),
              QStringList({u"2026"_s, u"05"_s, u"03"_s}));
    EXPECT_EQ(items(choice(u"C_Ba"_s)),
              QStringList({u"共通なに？以外の場合、選択して下さい。"_s, u"公園"_s, u"海"_s, u"自宅"_s}));
    EXPECT_EQ(chosen(u"C_Ba"_s), u"海"_s);
    EXPECT_EQ(listed(u"L_Kyotu"_s), QStringList({u"母"_s}));
    EXPECT_EQ(listed(u"L_Saki"_s), QStringList({u"孫"_s}));
    EXPECT_EQ(listed(u"L_Moto"_s), QStringList({u"父"_s}));
    EXPECT_EQ(own(1), QStringList({u"3"_s}));
    EXPECT_EQ(G_PhotoPersonCount[1], 1);
    // The name help offers common and own persons together.
    EXPECT_EQ(items(choice(u"C_hojyo_name"_s)), QStringList({u"氏名を選んでください｡"_s, u"母"_s, u"孫"_s}));
    for (const auto& [name, caption] : {std::pair{u"Label8"_s, u"いつ"_s},
                                        {u"Label5"_s, u"年"_s},
                                        {u"Label3"_s, u"月"_s},
                                        {u"Label4"_s, u"日(西暦)"_s},
                                        {u"Label6"_s, u"なに"_s},
                                        {u"Label7(0)"_s, u"タイトル"_s},
                                        {u"Label7(1)"_s, u"個別"_s},
                                        {u"Label1"_s, u"個別登場人(物)"_s},
                                        {u"Label2"_s, u"共通登場人(物)"_s},
                                        {u"Label10"_s, u"いつ入力補助"_s},
                                        {u"Label11"_s, u"くらい"_s}}) {
        EXPECT_EQ(control<QLabel>(name)->text(), caption) << name.toStdString();
    }
    for (const auto& [name, length] :
         {std::pair{u"T_YY"_s, 4}, {u"T_MM"_s, 2}, {u"T_DD"_s, 2}, {u"T_Coment"_s, 25}}) {
        // The local QRect named box hides the fixture's box() helper, hence the this->.
        EXPECT_EQ(this->box(name)->maxLength(), length);
    }
    expectAllNamed();
    expectNoOverlap();

    click(u"S_End"_s);
    // Closing stores the month and day without their leading zeros: 05 becomes 5 and 03 becomes 3.
    EXPECT_EQ(storedDate(1), QStringList({u"2026"_s, u"5"_s, u"3"_s}));
    EXPECT_EQ(G_PhotoWhat[1], 3);
    EXPECT_EQ(G_PhotoTitle[1], u"it's \"ok\""_s);
}

TEST_F(CreateInput, OwnAndCommonPersonsTogetherStayWithinFiftyAndTheNextPhotoIsUntouched)
{
    // Group 1 gets 60 generated persons from id 100 on; the loops below give the photo ids 100 to
    // 129 as common and 130 to 149 as its own.
    storeCrowd(100, 60, 1);
    QVector<Int16> common;
    for (Int16 id = 100; id < 130; ++id) {
        common.push_back(id);
    }
    QVector<Int16> ownIds;
    for (Int16 id = 130; id < 150; ++id) {
        ownIds.push_back(id);
    }
    F_CommonSlots().Assign(common);
    F_PhotoSlots(1).Assign(ownIds);
    F_PhotoSlots(2).Assign({1, 2});
    open<Form_アルバム作成個別入力>();
    // 30 common plus 20 own is already fifty.
    EXPECT_EQ(listed(u"L_Kyotu"_s).size(), 30);
    EXPECT_EQ(listed(u"L_Saki"_s).size(), 20);
    chooseIn(u"L_Moto"_s, u"人150"_s);
    click(u"C_Add"_s);
    // At fifty, a single ＞ is refused with kFullPhoto.
    EXPECT_EQ(m_messages.texts(), QStringList({kFullPhoto}));
    click(u"C_Add_All"_s);
    // ＞＞ is refused the same way and adds nobody.
    EXPECT_EQ(m_messages.texts(), QStringList({kFullPhoto, kFullPhoto}));
    EXPECT_EQ(G_PhotoPersonCount[1], 20);
    EXPECT_EQ(listed(u"L_Saki"_s).size(), 20);
    // Photo 2's own persons and count are not changed by the attempts on photo 1.
    EXPECT_EQ(own(2), QStringList({u"1"_s, u"2"_s}));
    EXPECT_EQ(G_PhotoPersonCount[2], 2);
    // With kMaxPersons + 1 entries per photo, this is the last entry before photo 2's; it stays 0
    // although photo 1 is full.
    EXPECT_EQ(G_PhotoPersons[2 * (kMaxPersons + 1) - 1], 0);

    // Room for one more after one is removed; a group then adds just that one.
    chooseIn(u"L_Saki"_s, u"人130"_s);
    click(u"C_Del"_s);
    m_messages.clear();
    // After removing 人130 there are 49 in all, so ＞＞ adds just one and says so in one message.
    click(u"C_Add_All"_s);
    EXPECT_EQ(G_PhotoPersonCount[1], 20);
    EXPECT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(own(2), QStringList({u"1"_s, u"2"_s}));
}

TEST_F(CreateInput, DateHelpFillsTheBoxesAtOnceAndMovesTheFocusOn)
{
    // 孫 is an own person here, so the help can offer them.
    F_PhotoSlots(1).Assign({3});
    open<Form_アルバム作成個別入力>();
    pick(u"C_hojyo_name"_s, u"孫"_s);
    pick(u"C_hojyo_MM"_s, u"3ヶ月"_s);
    // The help writes into the boxes as soon as the month is picked, without waiting for closing.
    EXPECT_EQ(QStringList({text(u"T_YY"_s), text(u"T_MM"_s), text(u"T_DD"_s)}),
              QStringList({u"2026"_s, u"02"_s, u"05"_s}));
    // Focus goes on to C_Ba, after the date boxes.
    EXPECT_EQ(focused(), choice(u"C_Ba"_s));
    // 1才 and 3ヶ月 is after this month: refused, the boxes stay.
    pick(u"C_hojyo_Age"_s, u"1才"_s);
    // 2025/11/05 plus one year and three months is 2027/02/05, in the future, so the boxes keep
    // 2026/02/05.
    EXPECT_EQ(m_messages.texts(), QStringList({u"いつ？補助入力で計算後、未来年は入力できません。"_s}));
    EXPECT_EQ(text(u"T_MM"_s), u"02"_s);
}

TEST_F(CreateInput, TypingMovesTheFocusOnWhenABoxIsFull)
{
    open<Form_アルバム作成個別入力>();
    box(u"T_YY"_s)->setFocus();
    QTest::keyClicks(box(u"T_YY"_s), u"2024"_s);
    // T_YY takes four characters; once it is full, focus moves to T_MM.
    EXPECT_EQ(focused(), box(u"T_MM"_s));
    QTest::keyClicks(box(u"T_MM"_s), u"12"_s);
    EXPECT_EQ(focused(), box(u"T_DD"_s));
    QTest::keyClicks(box(u"T_DD"_s), u"2"_s);
    // One digit does not fill T_DD, so the focus stays.
    EXPECT_EQ(focused(), box(u"T_DD"_s));
    QTest::keyClicks(box(u"T_DD"_s), u"4"_s);
    // The second digit makes 24, fills T_DD and moves focus to C_Ba.
    EXPECT_EQ(focused(), choice(u"C_Ba"_s));
}

TEST_F(CreateInput, ADateEqualToTheScreenDateIsClearedOnReturnAndEmptyBoxesAreAccepted)
{
    G_CommonTitle = u"運動会"_s;
    // Gives photo 1 the screen's date of 2026/05/03 before the screen opens.
    S_IndividualInputPrepare(1, u"2026"_s, u"05"_s, u"03"_s);
    open<Form_アルバム作成個別入力>();
    // The month box shows the prepared value with its zero.
    EXPECT_EQ(text(u"T_MM"_s), u"05"_s);
    EXPECT_EQ(text(u"T_Coment"_s), u"運動会"_s);
    click(u"S_End"_s);
    EXPECT_EQ(storedDate(1), QStringList({u"2026"_s, u"5"_s, u"3"_s}));
    S_IndividualInputReturn(1, u"2026"_s, u"05"_s, u"03"_s);
    // The stored 2026/5/3 equals the screen date 2026/05/03 once zeros are ignored, so the return
    // clears all three parts and the title.
    EXPECT_EQ(storedDate(1), QStringList({u""_s, u""_s, u""_s}));
    EXPECT_EQ(G_PhotoTitle[1], QString());

    // A date of its own stays; empty boxes give the photo the screen date again.
    S_IndividualInputPrepare(1, u"2026"_s, u"05"_s, u"03"_s);
    open<Form_アルバム作成個別入力>();
    typeDate(u"2026"_s, u"5"_s, u"4"_s);
    click(u"S_End"_s);
    S_IndividualInputReturn(1, u"2026"_s, u"05"_s, u"03"_s);
    // 2026/5/4 differs from the screen date, so the return keeps it.
    EXPECT_EQ(storedDate(1), QStringList({u"2026"_s, u"5"_s, u"4"_s}));
    open<Form_アルバム作成個別入力>();
    typeDate({}, {}, {});
    click(u"S_End"_s);
    EXPECT_TRUE(m_messages.texts().isEmpty());
    // Empty boxes pass the check without a message and are stored as empty strings.
    EXPECT_EQ(storedDate(1), QStringList({u""_s, u""_s, u""_s}));
}

TEST_F(CreateInput, TheScreensOwnWhatIsRefusedAlsoWhenTheScreenOpens)
{
    // G_CurrentWhat is the screen's what; picking the same place for the photo is refused.
    G_CurrentWhat = 2;
    open<Form_アルバム作成個別入力>();
    EXPECT_TRUE(m_messages.texts().isEmpty());
    pick(u"C_Ba"_s, u"自宅"_s);
    EXPECT_EQ(m_messages.texts(), QStringList({kSameWhat}));
    // The refused choice puts C_Ba back on the placeholder.
    EXPECT_EQ(choice(u"C_Ba"_s)->currentIndex(), 0);
    pick(u"C_Ba"_s, u"海"_s);
    click(u"S_End"_s);
    // Another place is stored by its id: 海 is 3.
    EXPECT_EQ(G_PhotoWhat[1], 3);

    m_messages.clear();
    // Photo 1 now already has what 3, the same as the screen's, so the refusal happens while
    // opening.
    G_CurrentWhat = 3;
    open<Form_アルバム作成個別入力>();
    EXPECT_EQ(m_messages.texts(), QStringList({kSameWhat}));
    EXPECT_EQ(choice(u"C_Ba"_s)->currentIndex(), 0);
    click(u"S_End"_s);
    // The reset choice stores 0 over the earlier 3.
    EXPECT_EQ(G_PhotoWhat[1], 0);
}

TEST_F(CreateInput, AWrongDateKeepsTheScreenOpenAndStoresNothing)
{
    G_PhotoTitle[1] = u"前"_s;
    open<Form_アルバム作成個別入力>();
    const struct {
        // Each case holds a year, month and day to type and the one message expected for it.
        QString y, m, d, message;
    } cases[] = {
        {u"2020"_s, u"2"_s, u"30"_s, u"日付に誤りがあります。"_s},
        {u"2020"_s, u"2"_s, u"x"_s, u"数字を入力して下さい。"_s},
        {u"99"_s, u"1"_s, u"1"_s, u"西暦１００年未満は入力できません。"_s},
        {u"2026"_s, u"12"_s, u"13"_s, u"未来日付は、入力できません。"_s},
    };
    for (const auto& c : cases) {
        m_messages.clear();
        // The same screen is reused for every case, since a refused close leaves it open.
        typeDate(c.y, c.m, c.d);
        box(u"T_Coment"_s)->setText(u"後"_s);
        click(u"S_End"_s);
        EXPECT_EQ(m_messages.texts(), QStringList({c.message}));
        EXPECT_TRUE(m_screen->isVisible());
        // After any refused date the focus goes back to the year box.
        EXPECT_EQ(focused(), box(u"T_YY"_s));
        EXPECT_EQ(storedDate(1), QStringList({u""_s, u""_s, u""_s}));
        // The title typed is dropped along with the date: the earlier 前 stays.
        EXPECT_EQ(G_PhotoTitle[1], u"前"_s);
    }
}

TEST_F(CreateInput, AMissingPhotoLeavesTheBoxEmptyAndItsPreviewOpensEmpty)
{
    G_PhotoName = u"NO SUCH.JPG"_s;
    auto* form = open<Form_アルバム作成個別入力>();
    // A missing file gives no picture, and the screen still opens.
    EXPECT_FALSE(form->HasPicture());
    EXPECT_TRUE(control<QLabel>(u"Image1"_s)->pixmap().isNull());
    bool previewEmpty = false;
    // The preview opens modally on the click below, so its checks run inside this body and store
    // their result for after.
    DriveModal(form, u"Form_アルバム作成個別表示"_s, [&previewEmpty](QDialog* preview) {
        previewEmpty = !static_cast<Form_CreatePreview*>(preview)->HasPicture() &&
                       preview->findChild<QLabel*>(u"Image1"_s)->pixmap().isNull();
        Click(preview->findChild<QPushButton*>(u"S_End"_s));
        EXPECT_FALSE(preview->isVisible());
    });
    QTest::mouseClick(control<QLabel>(u"Image1"_s), Qt::LeftButton);
    // The preview of a missing photo also opens, with nothing to show.
    EXPECT_TRUE(previewEmpty);
    // Everything else still works.
    typeDate(u"2020"_s, u"1"_s, u"2"_s);
    click(u"S_End"_s);
    // The date is stored as typed when it has no leading zeros.
    EXPECT_EQ(storedDate(1), QStringList({u"2020"_s, u"1"_s, u"2"_s}));
}

TEST_F(CreateInput, ThePreviewEnlargesThePhotoToTheScreenLessItsMarginsAndAClickCloses)
{
    // 120 by 200 is smaller than the preview area, so it must be enlarged, and being taller than
    // wide it is bounded by the height.
    makePhoto(m_album.file(G_PhotoName), {120, 200}); // small and upright
    auto* form = open<Form_アルバム作成個別入力>();
    QRect shown;
    QRect screenRect;
    DriveModal(form, u"Form_アルバム作成個別表示"_s, [&](QDialog* preview) {
        EXPECT_EQ(preview->windowTitle(), u"アルバム作成個別表示"_s);
        auto* photo = preview->findChild<QLabel*>(u"Image1"_s);
        shown = photo->geometry();
        screenRect = preview->rect();
        EXPECT_FALSE(photo->pixmap().isNull());
        // A click on the photo itself closes the preview.
        QTest::mouseClick(photo, Qt::LeftButton);
        EXPECT_FALSE(preview->isVisible());
    });
    QTest::mouseClick(control<QLabel>(u"Image1"_s), Qt::LeftButton);
    ASSERT_FALSE(screenRect.isEmpty());
    // The area is the preview's size less 2500 twips in each direction.
    const int boxW = screenRect.width() - Zel_Twips(2500);
    const int boxH = screenRect.height() - Zel_Twips(2500);
    // Upright on a wide screen: the full box height, centred across, 200 twips above the middle.
    EXPECT_EQ(shown.height(), boxH);
    // The proportions hold: width = boxH * 120 / 200.
    EXPECT_NEAR(shown.width(), boxH * 120 / 200, 1);
    EXPECT_LE(shown.width(), boxW);
    EXPECT_NEAR(shown.left(), (screenRect.width() - shown.width()) / 2, 1);
    // Centred across, and 200 twips above the middle vertically.
    EXPECT_NEAR(shown.top(), (screenRect.height() - shown.height()) / 2 - Zel_Twips(200), 1);
    // Closing the preview leaves the input screen open.
    EXPECT_TRUE(m_screen->isVisible());
}

TEST_F(CreateInput, EscapeKeepsOnlyThePersonChanges)
{
    G_PhotoYY[1] = u"2020"_s;
    open<Form_アルバム作成個別入力>();
    chooseIn(u"L_Moto"_s, u"父"_s);
    // Person changes take effect straight away, so Escape cannot undo them.
    click(u"C_Add"_s);
    box(u"T_YY"_s)->setText(u"2019"_s);
    box(u"T_Coment"_s)->setText(u"捨てる"_s);
    QTest::keyClick(m_screen.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_screen->isVisible());
    EXPECT_EQ(own(1), QStringList({u"1"_s}));
    // The typed year 2019 is dropped and the loaded 2020 stays.
    EXPECT_EQ(G_PhotoYY[1], u"2020"_s);
    EXPECT_EQ(G_PhotoTitle[1], QString());
}

TEST_F(CreateInput, APhotoOutsideTheBatchOpensWithNothingToChange)
{
    // Index 3 lies outside the three-photo batch, so the screen opens with nothing to change.
    G_PhotoIndex = 3;
    open<Form_アルバム作成個別入力>();
    EXPECT_FALSE(button(u"C_Add_All"_s)->isEnabled());
    EXPECT_FALSE(button(u"S_Man_Add"_s)->isEnabled());
    click(u"S_End"_s);
    EXPECT_FALSE(m_screen->isVisible());
    // Nothing is written anywhere in G_PhotoPersons: all 3 * (kMaxPersons + 1) entries stay 0.
    EXPECT_EQ(G_PhotoPersons, QVector<Int16>(3 * (kMaxPersons + 1), 0));
}

TEST_F(CreateInput, AfterThePeopleRegisterNewGroupsAndPersonsAppearAndTheListsAreRebuilt)
{
    F_CommonSlots().Assign({2});
    F_PhotoSlots(1).Assign({1});
    auto* form = open<Form_アルバム作成個別入力>();
    DriveModal(form, u"Form_登場人物登録"_s, [](QDialog* people) {
        // The register is marked as opened from input while it runs.
        EXPECT_EQ(G_FromInput, 1);
        Zel_DBAccess db;
        S_DBOpen(db);
        // Adds group 2 and person 9, who has no birth date, in that group; the screen must reread
        // both on return.
        EXPECT_TRUE(db.F_MDBInsert(u"グループDB"_s, u"gu_id,gu_name"_s, u"2,?"_s, {u"友人"_s}));
        EXPECT_TRUE(db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s,
                                   u"9,?,?,?,?,1,2"_s, {u"友"_s, QVariant(), QVariant(), QVariant()}));
        // Closing by reject still makes the screen rebuild its lists.
        people->reject();
    });
    click(u"S_Man_Add"_s);
    EXPECT_EQ(G_FromInput, 0);
    EXPECT_EQ(items(choice(u"C_Cyois"_s)), QStringList({u"すべて"_s, u"友人"_s, u"家族"_s}));
    // The undated 友 comes first; 父 and 母 are left out of the candidates because they are own and
    // common persons.
    EXPECT_EQ(listed(u"L_Moto"_s), QStringList({u"友"_s, u"孫"_s}));
    EXPECT_EQ(listed(u"L_Kyotu"_s), QStringList({u"母"_s}));
    EXPECT_EQ(listed(u"L_Saki"_s), QStringList({u"父"_s}));
    // The rebuilt own list has nothing chosen, so ＜ is disabled.
    EXPECT_FALSE(button(u"C_Del"_s)->isEnabled());
}

} // namespace

namespace {

// The photo's camera date fills the date boxes in one action, where the album can use it; one in
// the future is shown, not offered.
TEST_F(CreateInput, CameraDateFillsTheBoxesWhenUsable)
{
    // Only the EXIF date written with the image matters; its pixels do not.
    const QImage photo(64, 48, QImage::Format_RGB32);
    struct Case {
        QByteArray taken;
        bool offered;
        QString said;
        QStringList boxes;
    };
    // A usable date, one in the future and one with no date recorded.
    const Case cases[] = {
        {"1988:05:03 10:00:00", true, u"撮影 1988/05/03"_s, {u"1988"_s, u"05"_s, u"03"_s}},
        {"2999:01:01 00:00:00", false, u"撮影 2999/01/01（未来の日付）"_s, {u""_s, u""_s, u""_s}},
        {{}, false, u"撮影日の記録がありません"_s, {u""_s, u""_s, u""_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        // Each case writes the file again, so each open reads its own EXIF date.
        ASSERT_TRUE(
            WriteBytes(QDir(G_PhotoFolder).filePath(G_PhotoName), JpegWithExif(photo, 1, {}, c.taken)));
        // The photo's date is cleared first so that any filled box can only come from the camera
        // date.
        G_PhotoYY[1].clear();
        G_PhotoMM[1].clear();
        G_PhotoDD[1].clear();
        open<Form_アルバム作成個別入力>();
        auto* button = control<QPushButton>(u"S_CameraDate"_s);
        // The button is enabled only for a usable date; the tooltip says why in every case.
        EXPECT_EQ(button->isEnabled(), c.offered);
        EXPECT_EQ(button->toolTip(), c.said);
        if (c.offered) {
            button->click();
        }
        // The click fills the boxes with zero-padded parts; otherwise they stay empty.
        EXPECT_EQ(QStringList({text(u"T_YY"_s), text(u"T_MM"_s), text(u"T_DD"_s)}), c.boxes);
    }
}

} // namespace
