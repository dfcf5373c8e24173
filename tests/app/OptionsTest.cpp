/*
 * Tests the options screen, which shows settings rows 1 and 2 in four scroll bars, check boxes, a
 * speed slider and two groups of radio buttons. On open, the screen reads the rows. Values out of
 * range leave a control at its default. OK writes both rows together and updates the G_ mirrors,
 * while Cancel writes nothing. The tests seed rows with WriteSettingsRow, drive controls by object
 * name, and compare rows and mirrors after OK or Cancel. The album-check button depends on G_Lock,
 * which the tests set directly and reset.
 */
#include "AppFixture.h"

#include "app/Form_Options.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A point on the slider's groove near its end, clear of the knob.
QPoint besideKnobTowardsEnd(QSlider* s)
{
    // The style option is filled from the slider's own state, so the style computes the same
    // groove and knob rectangles it uses for painting.
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.subControls = QStyle::SC_All;
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    opt.singleStep = s->singleStep();
    opt.pageStep = s->pageStep();
    opt.tickPosition = s->tickPosition();
    opt.tickInterval = s->tickInterval();
    const QRect groove = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, s);
    const QRect knob = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
    // Two pixels inside the right end of the groove, at the knob's height, is past the knob
    // whenever the knob is not already at the end.
    return {groove.right() - 2, knob.center().y()};
}

class OptionsTest : public AppTest {
protected:
    std::unique_ptr<Form_Options> open()
    {
        auto form = std::make_unique<Form_Options>();
        form->show();
        return form;
    }
    // Bars 0 and 1 show row 1's x and y; bars 2 and 3 show row 2's x and y.
    static QScrollBar* bar(Form_Options& f, int i) { return Find<QScrollBar>(&f, u"H_Gamen(%1)"_s.arg(i)); }
    static QString barLabel(Form_Options& f, int i)
    {
        return Find<QLabel>(&f, u"L_Gamen(%1)"_s.arg(i))->text();
    }
    static QSlider* speed(Form_Options& f) { return Find<QSlider>(&f, u"S_Speed"_s); }
    static QAbstractButton* control(Form_Options& f, const QString& name)
    {
        return Find<QAbstractButton>(&f, name);
    }
};

TEST_F(OptionsTest, ShowsTheStoredSettings)
{
    WriteSettingsRow(1, u"ini_x= 5,ini_y= 2,ini_zoom= 1"_s);
    WriteSettingsRow(2, u"ini_x= 4,ini_y= 3,ini_zoom= 0,ini_speed= 5000,ini_repert= 1,ini_all= 2,"
                        "ini_coment= 1,ini_hosoku= 0"_s);
    auto form = open();
    EXPECT_EQ(form->windowTitle(), u"アルバムオプション"_s);
    // Row 1 x=5, y=2, then row 2 x=4, y=3, in bar order 0 to 3. Each label shows its bar's value
    // as a number.
    const int bars[] = {5, 2, 4, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bar(*form, i)->value(), bars[i]);
        EXPECT_EQ(barLabel(*form, i), QString::number(bars[i]));
    }
    EXPECT_TRUE(control(*form, u"C_Kakudai(0)"_s)->isChecked());
    EXPECT_FALSE(control(*form, u"C_Kakudai(1)"_s)->isChecked());
    EXPECT_TRUE(control(*form, u"C_Coment"_s)->isChecked());
    EXPECT_FALSE(control(*form, u"C_Hosoku"_s)->isChecked());
    EXPECT_EQ(speed(*form)->value(), 5000);
    EXPECT_EQ(Find<QLabel>(form.get(), u"L_Speed"_s)->text(), u"5000"_s);
    EXPECT_TRUE(control(*form, u"Option1(1)"_s)->isChecked());
    EXPECT_TRUE(control(*form, u"Option2(2)"_s)->isChecked());
}

TEST_F(OptionsTest, StoredOnesPutTheBarsAtTheLeftEnd)
{
    WriteSettingsRow(1, u"ini_x= 1,ini_y= 1,ini_zoom= 0"_s);
    auto form = open();
    for (int i : {0, 1}) {
        EXPECT_EQ(bar(*form, i)->value(), bar(*form, i)->minimum());
        EXPECT_EQ(barLabel(*form, i), u"1"_s);
    }
}

TEST_F(OptionsTest, ValuesOutsideARangeLeaveTheControlWhereItWas)
{
    WriteSettingsRow(1, u"ini_x= 0,ini_y= 7,ini_zoom= 2"_s);
    // Every value is outside its range. The controls keep their starting state (bars at 1, speed
    // at 1000, boxes unchecked), while the mirror still holds the value read, for example G_PlayX
    // stays 9.
    WriteSettingsRow(2, u"ini_x= 9,ini_y= -1,ini_zoom= 3,ini_speed= 500,ini_coment= 5,ini_hosoku= -1"_s);
    auto form = open();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bar(*form, i)->value(), 1) << "bar " << i;
        EXPECT_EQ(barLabel(*form, i), u"1"_s);
    }
    EXPECT_EQ(speed(*form)->value(), 1000);
    EXPECT_EQ(Find<QLabel>(form.get(), u"L_Speed"_s)->text(), u"1000"_s);
    for (const QString& box : {u"C_Kakudai(0)"_s, u"C_Kakudai(1)"_s, u"C_Coment"_s, u"C_Hosoku"_s}) {
        EXPECT_FALSE(control(*form, box)->isChecked()) << box.toStdString();
    }
    EXPECT_EQ(G_PlayX, 9) << "the mirror still holds what was read";
}

TEST_F(OptionsTest, RepetitionAndDisplayModeOptions)
{
    const struct {
        int repert;
        int all;
        int option1;
        int option2;
    } cases[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 2, 0, 2}, {5, 7, 1, 2}, {-1, -1, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.repert << "," << c.all);
        WriteSettingsRow(2, u"ini_repert= %1,ini_all= %2"_s.arg(c.repert).arg(c.all));
        auto form = open();
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(control(*form, u"Option1(%1)"_s.arg(k))->isChecked(), k == c.option1);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(control(*form, u"Option2(%1)"_s.arg(k))->isChecked(), k == c.option2);
        }
    }
}

TEST_F(OptionsTest, ClickAnywhereOnAFaceChoosesIt)
{
    auto form = open();
    for (const QString& name : {u"Option2(1)"_s, u"Option1(1)"_s, u"C_Hosoku"_s}) {
        QAbstractButton* b = control(*form, name);
        const bool before = b->isChecked();
        // Clicks near the right edge, away from the indicator, so the whole face of the button
        // must be clickable.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 4, b->height() / 2));
        EXPECT_NE(b->isChecked(), before) << name.toStdString();
    }
}

TEST_F(OptionsTest, CancelLeavesTheRowsAndMirrors)
{
    const SettingsRow before = ReadSettingsRow(2);
    auto form = open();
    bar(*form, 2)->setValue(6);
    // The label follows the bar before OK, yet Cancel must still leave the row and the mirrors as
    // they were read.
    EXPECT_EQ(barLabel(*form, 2), u"6"_s) << "the label follows at once";
    control(*form, u"Option2(1)"_s)->click();
    Find<QPushButton>(form.get(), u"cmdCancel"_s)->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadSettingsRow(2), before);
    EXPECT_EQ(G_PlayX, before.x);
    EXPECT_EQ(G_PlayAll, before.all);
}

TEST_F(OptionsTest, OkStoresTheControlsInRowsOneAndTwoOnly)
{
    WriteSettingsRow(3, u"ini_x=1"_s);
    auto form = open();
    bar(*form, 0)->setValue(2);
    bar(*form, 1)->setValue(6);
    bar(*form, 2)->setValue(5);
    bar(*form, 3)->setValue(1);
    control(*form, u"C_Kakudai(0)"_s)->setChecked(true);
    control(*form, u"C_Kakudai(1)"_s)->setChecked(false);
    control(*form, u"C_Coment"_s)->setChecked(false);
    control(*form, u"C_Hosoku"_s)->setChecked(true);
    // Set in code, 1234 is stored as is; only dragging snaps to a step.
    speed(*form)->setValue(1234);             // a value stored between the steps is kept
    control(*form, u"Option1(1)"_s)->click(); // 繰り返しを行わない
    control(*form, u"Option2(1)"_s)->click(); // 段
    EXPECT_EQ(control(*form, u"Option1(1)"_s)->text(), u"繰り返しを行わない"_s);
    EXPECT_EQ(control(*form, u"Option2(1)"_s)->text(), u"段"_s);
    Find<QPushButton>(form.get(), u"cmdOK"_s)->click();

    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadSettingsRow(1), (SettingsRow{2, 6, 1}));
    // Row 2 in field order: x 5, y 1, zoom 0, speed 1234, repetition 1, display 1, comment 0,
    // supplement 1. Row 3 is left holding only the lock.
    EXPECT_EQ(ReadSettingsRow(2), (SettingsRow{5, 1, 0, 1234, 1, 1, 0, 1}));
    EXPECT_EQ(ReadSettingsRow(3), (SettingsRow{1}));
    const Int16 mirrors[] = {G_EditX,     G_EditY,      G_EditZoom, G_PlayX,      G_PlayY,     G_PlayZoom,
                             G_PlaySpeed, G_PlayRepert, G_PlayAll,  G_PlayComent, G_PlayHosoku};
    const Int16 expected[] = {2, 6, 1, 5, 1, 0, 1234, 1, 1, 0, 1};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(mirrors[i], expected[i]) << "mirror " << i;
    }
}

TEST_F(OptionsTest, SpeedMovesInSteps)
{
    WriteSettingsRow(2, u"ini_speed= 3000"_s);
    auto form = open();
    QSlider* s = speed(*form);
    QLabel* label = Find<QLabel>(form.get(), u"L_Speed"_s);
    s->setFocus();
    // Both the arrow keys and Page Up move the speed by 500, and Home and End jump to 1000 and
    // 10000.
    QTest::keyClick(s, Qt::Key_Right);
    EXPECT_EQ(s->value(), 3500);
    EXPECT_EQ(label->text(), u"3500"_s);
    QTest::keyClick(s, Qt::Key_PageUp);
    EXPECT_EQ(s->value(), 4000);
    QTest::keyClick(s, Qt::Key_Left);
    EXPECT_EQ(s->value(), 3500);
    // A click beside the knob, towards the end, moves it one step.
    QTest::mouseClick(s, Qt::LeftButton, {}, besideKnobTowardsEnd(s));
    EXPECT_EQ(s->value(), 4000);
    EXPECT_EQ(label->text(), u"4000"_s);
    QTest::keyClick(s, Qt::Key_End);
    EXPECT_EQ(s->value(), 10000);
    QTest::keyClick(s, Qt::Key_Home);
    EXPECT_EQ(s->value(), 1000);
}

TEST_F(OptionsTest, ADraggedKnobLandsOnAStep)
{
    auto form = open();
    QSlider* s = speed(*form);
    s->setSliderDown(true);
    // A dragged position snaps to the nearest multiple of 500, and a position exactly halfway goes
    // up: 6713 becomes 6500, while 6750 becomes 7000.
    for (const auto& [dragged, landed] : {std::pair{6713, 6500}, {6750, 7000}, {1100, 1000}, {9999, 10000}}) {
        s->setSliderPosition(dragged);
        EXPECT_EQ(s->value(), landed) << dragged;
        EXPECT_EQ(Find<QLabel>(form.get(), u"L_Speed"_s)->text(), QString::number(landed));
    }
    s->setSliderDown(false);
}

// A change the album cannot store is said so; the screen stays open with the change on it, and the
// mirrors keep the stored values.
TEST_F(OptionsTest, OkThatCannotStoreSaysSoAndStaysOpen)
{
    const SettingsRow before = ReadSettingsRow(2);
    const SettingsRow before1 = ReadSettingsRow(1);
    // Picks a row 1 value that differs from what is stored, so a stray write to row 1 would show.
    const int otherX = before1.x == 4 ? 5 : 4;
    // The trigger refuses only updates to row 2. Row 1 staying unchanged proves that both rows are
    // written in one transaction.
    album.sabotage(u"CREATE TRIGGER refuse BEFORE UPDATE ON \"初期値DB\" WHEN NEW.ini_no = 2 "
                   u"BEGIN SELECT RAISE(ABORT, 'read-only'); END"_s);
    auto form = open();
    bar(*form, 2)->setValue(6);
    bar(*form, 0)->setValue(otherX);
    Find<QPushButton>(form.get(), u"cmdOK"_s)->click();
    EXPECT_EQ(messages.texts(), QStringList{u"変更できませんでした。"_s});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(bar(*form, 2)->value(), 6);
    EXPECT_EQ(G_PlayX, before.x);
    EXPECT_EQ(ReadSettingsRow(2), before);
    EXPECT_EQ(ReadSettingsRow(1), before1) << "row 1 is stored together with row 2 or not at all";

    // With the trigger gone, the same screen, still holding its edits, stores both rows on a
    // second OK.
    album.sabotage(u"DROP TRIGGER refuse"_s);
    Find<QPushButton>(form.get(), u"cmdOK"_s)->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadSettingsRow(2).x, 6);
    EXPECT_EQ(ReadSettingsRow(1).x, otherX);
}

// The album check on request: out of sight and out of reach while the access lock is on, also when
// its handler is run directly (as a screen reader's press would); otherwise it recovers and says so.
TEST_F(OptionsTest, AlbumCheckOnlyWhileUnlocked)
{
    // The locked pass runs first, so the photo is still unrecorded when the unlocked pass checks
    // it.
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        messages.clear();
        QDir().mkpath(u"00003/200005"_s);
        QFile photo(u"00003/200005/00001.JPG"_s);
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.close();
        G_Lock = locked ? 1 : 0;
        auto form = open();
        QAbstractButton* check = control(*form, u"cmdCheck"_s);
        EXPECT_EQ(check->isVisible(), !locked);
        EXPECT_EQ(check->isEnabled(), !locked);
        // Called directly rather than clicked, because a hidden and disabled button cannot be
        // clicked. The handler itself must refuse while locked.
        form->cmdCheck_Click();
        Zel_DBAccess db;
        S_DBOpen(db);
        Zel_Recordset rec;
        ASSERT_TRUE(db.F_MDBSelect(rec, u"ka_syaid"_s, u"管理DB"_s, {}, {}));
        EXPECT_EQ(rec.RecordCount(), locked ? 0 : 1);
        EXPECT_EQ(messages.texts().size(), locked ? 0 : 1);
        // The second check, with the photo already recorded, reports that nothing is missing.
        form->cmdCheck_Click();
        if (!locked) {
            EXPECT_EQ(messages.texts().last(), u"アルバムを点検しました。写真とその記録はそろっています。"_s);
        }
    }
    // G_Lock is global, so it is reset here to keep later tests unlocked.
    G_Lock = 0;
}

} // namespace

namespace {

// Without a mouse: Tab reaches every bar and reads the screen top to bottom (the backup row above
// the check and OK), and the arrow keys move the bar with the focus and its shown value.
TEST_F(OptionsTest, KeyboardReachesAndMovesEveryControlInScreenOrder)
{
    auto form = open();
    ShowActive(form.get());
    EXPECT_EQ(TabOrder(bar(*form, 0)),
              (QStringList{u"H_Gamen(0)"_s, u"H_Gamen(1)"_s, u"C_Kakudai(0)"_s, u"H_Gamen(2)"_s,
                           u"H_Gamen(3)"_s, u"C_Kakudai(1)"_s, u"C_Coment"_s, u"C_Hosoku"_s, u"S_Speed"_s,
                           u"Option1(0)"_s, u"Option1(1)"_s, u"Option2(0)"_s, u"Option2(1)"_s,
                           u"Option2(2)"_s, u"cmdBackup"_s, u"cmdCheck"_s, u"cmdOK"_s, u"cmdCancel"_s}));
    for (int i = 0; i < 4; ++i) {
        QScrollBar* b = bar(*form, i);
        // The style draws no focus on a bar: its caption shows where the keyboard is.
        QLabel* caption = nullptr;
        for (QLabel* l : form->findChildren<QLabel*>()) {
            // The bar's caption is the label whose buddy is the bar. If several labels name the
            // bar, the last one found is used.
            caption = l->buddy() == b ? l : caption;
        }
        ASSERT_NE(caption, nullptr) << i;
        // Moves focus to OK first, so the captured image is the caption without the focus cue.
        control(*form, u"cmdOK"_s)->setFocus(Qt::TabFocusReason);
        const QImage unfocused = caption->grab().toImage();
        b->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(b->hasFocus()) << i;
        EXPECT_NE(caption->grab().toImage(), unfocused) << i;
        // Starts from the minimum, so one Right press must give minimum + 1 on both the bar and
        // its label.
        b->setValue(b->minimum());
        QTest::keyClick(b, Qt::Key_Right);
        EXPECT_EQ(b->value(), b->minimum() + 1) << i;
        EXPECT_EQ(barLabel(*form, i), QString::number(b->minimum() + 1)) << i;
        QTest::keyClick(b, Qt::Key_End);
        EXPECT_EQ(b->value(), b->maximum()) << i;
    }
}

} // namespace
