/*
 * Drives the three condition screens (extraction, play and screensaver) through their widgets, as
 * a user or a screen reader would. It checks what the screens save to, load from and delete from
 * 条件DB, the pickup count they show, the player and show dialogs they open, tab order, accessible
 * names and enabled states. ConditionScreenTest keeps one screen at a time in form, built by
 * open<Form>(), and finds its controls by object name through ScreenDriver. Message boxes are
 * recorded by MessageRecorder and answered from its answers list. savedSets() counts rows through
 * its own connection, so it sees only what reached the album.
 */
#include "ConditionAlbum.h"

#include "conditions/Form_Extract.h"
#include "conditions/Form_PlayConditions.h"
#include "conditions/Form_SaverConditions.h"
#include "conditions/SavedSets.h"
#include "platform/Accessible.h"
#include "play/Form_Player.h"

#include "ScreenDriver.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A set name holding quotes, a semicolon and an SQL comment, used to check that such a name saves,
// loads and deletes unchanged.
const QString kNasty = u"O'Brien's \"best\"; DROP TABLE x; --"_s;

// Builds the object name of an indexed control: at("Option2", 1) gives "Option2(1)".
QString at(const char* name, int k)
{
    return QString::fromUtf8(name) + u'(' + QString::number(k) + u')';
}

class ConditionScreenTest : public ::testing::Test, public ScreenDriver {
protected:
    // Sets the global play grid to 3×2 before each test; AgeOrderGridStandsInForThePlayOnly checks
    // these values are back after a play.
    void SetUp() override
    {
        G_PlayX = 3;
        G_PlayY = 2;
        G_PlaySpeed = 10000; // the player's clock never ticks by itself here
    }

    // ScreenDriver looks controls up under this widget, so every lookup goes to the screen opened
    // last.
    QWidget* screen() const override { return form.get(); }

    // Assigning form destroys the previous screen before the new one is shown; processEvents lets
    // the events queued by show run before the test acts.
    template <class Form> void open()
    {
        form = std::make_unique<Form>();
        form->show();
        QApplication::processEvents();
    }
    // 0: extraction, 1: play, 2: screensaver.
    void openKind(int kind)
    {
        if (kind == 0) {
            open<Form_Extract>();
        } else if (kind == 1) {
            open<Form_PlayConditions>();
        } else {
            open<Form_SaverConditions>();
        }
    }

    QCheckBox* checkBox(const QString& name) const { return control<QCheckBox>(name); }
    QListWidget* pickList(const QString& name) const { return control<QListWidget>(name); }
    // The pickup count label's text, which is empty while no pickup matches the current
    // conditions.
    QString count() const { return control<QLabel>(u"L_Cnt"_s)->text(); }

    // A user's choice in a choice box: the entry shown, then the choice event.
    void chooseIn(const QString& choiceName, const QString& itemText) const
    {
        // setCurrentIndex alone only changes the entry shown; the activated signal is what a
        // user's choice adds, and it is what makes a screen load a saved set.
        QComboBox* combo = choice(choiceName);
        const int index = combo->findText(itemText);
        // A missing entry stops the helper and prints the text that was looked for.
        ASSERT_GE(index, 0) << itemText.toStdString();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        QApplication::processEvents();
    }

    // なに: 公園 chosen; だれ: 太郎 or 花子 (または).
    void chooseParkAndPersons() const
    {
        Click(checkBox(u"T_Where"_s));
        ChooseItem(pickList(u"L_doko_Moto"_s), q("公園"));
        click(u"L_doko_Add"_s);
        Click(checkBox(u"T_Who"_s));
        ChooseItem(pickList(u"L_name_Moto"_s), q("太郎"));
        click(u"L_name_Add"_s);
        ChooseItem(pickList(u"L_name_Moto"_s), q("花子"));
        click(u"L_name_Add"_s);
    }

    // Uses a fresh connection, so the count reflects the rows in the album rather than the
    // screen's own state.
    static int savedSets()
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        Zel_Recordset rec;
        EXPECT_TRUE(db.F_MDBSelect(rec, u"J_id"_s, u"条件DB"_s, QString(), QString()));
        return rec.RecordCount();
    }

    ConditionAlbum album;
    MessageRecorder messages;
    // Declared last, so the screen is destroyed before the recorder and the album.
    std::unique_ptr<ConditionScreen> form;
};

TEST_F(ConditionScreenTest, SetWithQuotesAndSqlInItsNameSavesChangesLoadsAndDeletes)
{
    open<Form_Extract>();
    chooseParkAndPersons();
    // The blanks around kNasty are trimmed, so the saved name, the choice list and the box all
    // hold kNasty alone.
    box(u"T_Add"_s)->setText(u"  "_s + kNasty + u" "_s);
    click(u"C_New"_s);
    ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(items(choice(u"C_Text"_s)), QStringList{kNasty});
    EXPECT_EQ(text(u"T_Add"_s), kNasty);
    // Once a set is saved, the new-set button's caption changes to 引用登録.
    EXPECT_EQ(button(u"C_New"_s)->text(), q("引用登録"));
    // Saving ends with the pickup: P1 P2 P4 P6 P10 of 公園 show 太郎 or 花子.
    EXPECT_EQ(count(), u"4"_s);

    // Change: お気に入りのみ on, the name kept.
    Click(checkBox(u"T_okiniiri"_s));
    // C_Def rewrites the chosen set in place: there is still one row, under the same name.
    click(u"C_Def"_s);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(items(choice(u"C_Text"_s)), QStringList{kNasty});
    EXPECT_EQ(savedSets(), 1);

    // A second screen loads it as saved.
    open<Form_Extract>();
    // A fresh screen starts with an empty name box; choosing the set restores its switches, both
    // lists, its name and its pickup.
    EXPECT_EQ(text(u"T_Add"_s), QString());
    chooseIn(u"C_Text"_s, kNasty);
    EXPECT_EQ(text(u"T_Add"_s), kNasty);
    EXPECT_TRUE(checkBox(u"T_okiniiri"_s)->isChecked());
    EXPECT_EQ(ListTexts(pickList(u"L_doko_Saki"_s)), QStringList{q("公園")});
    EXPECT_EQ(ListTexts(pickList(u"L_name_Saki"_s)), (QStringList{q("太郎"), q("花子")}));
    EXPECT_EQ(pickedTitles(), (QStringList{u"P1"_s, u"P2"_s, u"P6"_s, u"P10"_s}));
    EXPECT_EQ(count(), u"4"_s);

    // Deleting removes the row and resets the screen to empty conditions, with C_Def disabled and
    // the caption back to 新規登録.
    click(u"C_Del"_s);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(savedSets(), 0);
    EXPECT_TRUE(items(choice(u"C_Text"_s)).isEmpty());
    EXPECT_EQ(text(u"T_Add"_s), QString());
    EXPECT_FALSE(checkBox(u"T_okiniiri"_s)->isChecked());
    EXPECT_TRUE(ListTexts(pickList(u"L_name_Saki"_s)).isEmpty());
    EXPECT_FALSE(button(u"C_Def"_s)->isEnabled());
    EXPECT_EQ(button(u"C_New"_s)->text(), q("新規登録"));
}

TEST_F(ConditionScreenTest, NamesAreTrimmedUniqueAndBounded)
{
    open<Form_PlayConditions>();
    box(u"T_Add"_s)->setText(q("旅行"));
    click(u"C_New"_s);
    ASSERT_EQ(savedSets(), 1);
    // After 旅行 is saved, the same name with blanks around it is refused as taken and blanks alone
    // are refused as empty; neither case adds a row.
    struct Case {
        QString name;
        QString message;
    } cases[] = {{q("  旅行 "), QString::fromUtf16(kSetNameTakenMessage)},
                 {u"   "_s, QString::fromUtf16(kSetNameEmptyMessage)}};
    for (const Case& c : cases) {
        messages.clear();
        box(u"T_Add"_s)->setText(c.name);
        click(u"C_New"_s);
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.name.toStdString();
        EXPECT_EQ(savedSets(), 1);
    }
    // The box holds no more than the table keeps.
    box(u"T_Add"_s)->setText(QString(80, u'長'));
    EXPECT_EQ(text(u"T_Add"_s).size(), kSetNameMaxLength);
}

TEST_F(ConditionScreenTest, StartOnlyAgeSetReloadsWithAnEmptyEndAndPicksUp)
{
    open<Form_Extract>();
    Click(checkBox(u"T_Who"_s));
    // Option2(1) with only a start age: the set saves with T_name_Age_ed empty and reloads with it
    // still empty, giving the same count and no message.
    Click(control<QRadioButton>(at("Option2", 1)));
    chooseIn(u"C_name_Age"_s, q("次郎"));
    box(u"T_name_Age_st"_s)->setText(u"6"_s);
    box(u"T_Add"_s)->setText(q("次郎6才から"));
    click(u"C_New"_s);
    ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // The count after saving is kept to compare with the count after reloading.
    const QString picked = count();
    EXPECT_NE(picked, QString());

    open<Form_Extract>();
    chooseIn(u"C_Text"_s, q("次郎6才から"));
    EXPECT_EQ(text(u"T_name_Age_st"_s), u"6"_s);
    EXPECT_EQ(text(u"T_name_Age_ed"_s), QString());
    EXPECT_EQ(chosen(u"C_name_Age"_s), q("次郎"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(count(), picked);
    // An enabled C_Enter shows that the reload ended with a current pickup.
    EXPECT_TRUE(button(u"C_Enter"_s)->isEnabled());
}

TEST_F(ConditionScreenTest, ZeroAgeComesBackAsZero)
{
    open<Form_Extract>();
    // A start age of 0 must come back as "0", not as an empty box, while the date boxes left empty
    // stay empty.
    box(u"T_name_Age_st"_s)->setText(u"0"_s);
    box(u"T_Add"_s)->setText(u"zero"_s);
    click(u"C_New"_s);
    open<Form_Extract>();
    chooseIn(u"C_Text"_s, u"zero"_s);
    EXPECT_EQ(text(u"T_name_Age_st"_s), u"0"_s);
    EXPECT_EQ(text(u"T_ym_y_st"_s), QString());
}

// Each write refused by the album: the message, and the screen as it was.
TEST_F(ConditionScreenTest, RefusedWriteShowsAMessageAndKeepsTheConditions)
{
    // In each case a trigger on 条件DB aborts one kind of statement. The write made through that
    // button must fail with its own message and leave everything as it was: the row count, the
    // typed name, both chosen lists, the panel's set and the list of saved names.
    struct Case {
        const char* trigger;
        const char* button;
        const char16_t* message;
    } cases[] = {{"INSERT", "C_New", kSetInsertFailedMessage},
                 {"UPDATE", "C_Def", kSetUpdateFailedMessage},
                 {"DELETE", "C_Del", kSetDeleteFailedMessage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        // Each round starts with the table emptied, so the set saved next is the only row.
        album.sabotage(u"DELETE FROM 条件DB"_s);
        open<Form_Extract>();
        box(u"T_Add"_s)->setText(u"saved"_s);
        click(u"C_New"_s);
        ASSERT_EQ(savedSets(), 1);
        album.sabotage(
            u"CREATE TRIGGER refuse BEFORE %1 ON 条件DB BEGIN SELECT RAISE(ABORT, 'no'); END"_s.arg(
                QString::fromUtf8(c.trigger)));

        chooseParkAndPersons();
        box(u"T_Add"_s)->setText(u"other"_s);
        messages.clear();
        click(QString::fromUtf8(c.button));

        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf16(c.message)});
        EXPECT_EQ(savedSets(), 1);
        EXPECT_EQ(text(u"T_Add"_s), u"other"_s);
        EXPECT_EQ(ListTexts(pickList(u"L_doko_Saki"_s)), QStringList{q("公園")});
        EXPECT_EQ(ListTexts(pickList(u"L_name_Saki"_s)), (QStringList{q("太郎"), q("花子")}));
        EXPECT_EQ(form->Panel()->Set().NameSaki.Count(), 2);
        EXPECT_TRUE(checkBox(u"T_Where"_s)->isChecked());
        EXPECT_EQ(items(choice(u"C_Text"_s)), QStringList{u"saved"_s});
        // Dropped so that the next round's setup writes are not refused.
        album.sabotage(u"DROP TRIGGER refuse"_s);
    }
}

TEST_F(ConditionScreenTest, FirstSavedNameShownAfterOpeningLoadsWhenChosen)
{
    {
        // Saved directly, inside a scope so this connection closes before the screen opens.
        Zel_DBAccess db;
        S_DBOpen(db);
        ConditionSet park;
        park.T_Where = true;
        park.DokoSaki.entries << ListRow{3, QString(), {}};
        ASSERT_TRUE(F_InsertSet(db, 1, q("公園だけ"), park));
        ASSERT_TRUE(F_InsertSet(db, 2, q("全部"), ConditionSet()));
    }
    open<Form_SaverConditions>();
    // Shown, not loaded.
    EXPECT_EQ(chosen(u"C_Text"_s), q("全部"));
    EXPECT_EQ(text(u"T_Add"_s), QString());
    EXPECT_FALSE(button(u"C_Def"_s)->isEnabled());

    // Only the activated choice loads a set: 全部 holds no conditions and picks 13, while 公園だけ puts
    // id 3 in DokoSaki and picks 5.
    chooseIn(u"C_Text"_s, q("全部"));
    EXPECT_EQ(text(u"T_Add"_s), q("全部"));
    EXPECT_EQ(count(), u"13"_s);
    EXPECT_TRUE(button(u"C_Def"_s)->isEnabled());

    chooseIn(u"C_Text"_s, q("公園だけ"));
    EXPECT_EQ(ListTexts(pickList(u"L_doko_Saki"_s)), QStringList{q("公園")});
    EXPECT_EQ(form->Panel()->Set().DokoSaki.Count(), 1);
    EXPECT_EQ(count(), u"5"_s);
}

TEST_F(ConditionScreenTest, ExtractionStaysOpenAfterThePlayAndNeedsANewPickup)
{
    open<Form_Extract>();
    chooseParkAndPersons();
    // C_Entory runs the pickup; C_Enter is enabled only while a pickup matches the current
    // conditions.
    click(u"C_Entory"_s);
    ASSERT_TRUE(button(u"C_Enter"_s)->isEnabled());
    // A change takes the pickup back.
    Click(checkBox(u"T_okiniiri"_s));
    EXPECT_FALSE(button(u"C_Enter"_s)->isEnabled());
    EXPECT_EQ(count(), QString());
    click(u"C_Entory"_s);
    ASSERT_EQ(count(), u"4"_s);

    int shown = -1;
    // The callback receives the player dialog opened by C_Enter; it records how many photos the
    // player got, then ends the player.
    DriveModal(form.get(), u"Form_アルバムプレイ"_s, [&shown](QDialog* player) {
        shown = static_cast<Form_Player*>(player)->Logic().count();
        Find<QPushButton>(player, u"C_End"_s)->click();
    });
    click(u"C_Enter"_s);
    EXPECT_EQ(shown, 4);
    // After the player ends, the extraction screen stays visible with its count, but C_Enter is
    // disabled until a new pickup runs.
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(button(u"C_Enter"_s)->isEnabled());
    EXPECT_EQ(count(), u"4"_s);
}

// お気に入りのみ toggled by a screen reader narrows the pickup exactly as a click does.
TEST_F(ConditionScreenTest, FavouritesOnlyByTheToggleActionNarrowsThePickup)
{
    open<Form_Extract>();
    // Counts without and with お気に入りのみ by mouse; they must differ for the later comparison to mean
    // anything.
    click(u"C_Entory"_s);
    const QString all = count();
    Click(checkBox(u"T_okiniiri"_s));
    click(u"C_Entory"_s);
    const QString byClick = count();
    ASSERT_NE(byClick, all);

    open<Form_Extract>();
    // On a new screen the same switch is toggled through the accessible toggle action, and the
    // pickup must equal the one the click gave.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(checkBox(u"T_okiniiri"_s));
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QApplication::processEvents();
    ASSERT_TRUE(checkBox(u"T_okiniiri"_s)->isChecked());
    click(u"C_Entory"_s);
    EXPECT_EQ(count(), byClick);
}

TEST_F(ConditionScreenTest, AgeOrderGridStandsInForThePlayOnly)
{
    open<Form_Extract>();
    chooseParkAndPersons();
    // With T_Age on, the player runs with 2 columns, and the 3×2 set in SetUp is back once the
    // player closes.
    Click(checkBox(u"T_Age"_s));
    click(u"C_Entory"_s);
    ASSERT_TRUE(button(u"C_Enter"_s)->isEnabled()) << messages.texts().join(u'|').toStdString();
    int columns = 0;
    DriveModal(form.get(), u"Form_アルバムプレイ"_s, [&columns](QDialog* player) {
        // G_PlayX is read while the player is still open.
        columns = G_PlayX;
        player->reject();
    });
    click(u"C_Enter"_s);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(G_PlayX, 3);
    EXPECT_EQ(G_PlayY, 2);
}

TEST_F(ConditionScreenTest, EndingAfterAnUnsavedPickupAsksOnExtractionOnly)
{
    open<Form_Extract>();
    click(u"C_Entory"_s);
    // Ending without a pickup, or with the name of the chosen set, does not ask.
    box(u"T_Add"_s)->setText(q("未登録"));
    // The single answer, No, keeps the screen open; the second C_Cancel closes it without asking
    // and leaves G_PhotoCount at 0.
    messages.answers = {MsgAnswer::No};
    click(u"C_Cancel"_s);
    EXPECT_EQ(messages.texts(), QStringList{q("アルバム抽出条件が登録されてません。　終了しますか。")});
    EXPECT_TRUE(form->isVisible());
    messages.clear();
    click(u"C_Cancel"_s);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(G_PhotoCount, 0);

    // The play screen closes without asking and leaves G_PhotoCount at the 13 its pickup found.
    open<Form_PlayConditions>();
    click(u"C_Entory"_s);
    messages.clear();
    click(u"C_Cancel"_s);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(G_PhotoCount, 13);
}

TEST_F(ConditionScreenTest, PlayScreensHideForTheShowAndCloseAfterIt)
{
    struct Case {
        ConditionScreenKind kind;
        const char* shows;
    } cases[] = {{ConditionScreenKind::Play, "Form_アルバムプレイ"},
                 {ConditionScreenKind::Saver, "Form_アルバムプレイⅡ表示"}};
    // For each show, the conditions screen is hidden while the show runs, then ends Accepted with
    // its database closed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        if (c.kind == ConditionScreenKind::Play) {
            open<Form_PlayConditions>();
        } else {
            open<Form_SaverConditions>();
        }
        click(u"C_Entory"_s);
        bool hiddenDuringShow = false;
        DriveModal(form.get(), QString::fromUtf8(c.shows), [this, &hiddenDuringShow](QDialog* show) {
            hiddenDuringShow = !form->isVisible();
            show->reject();
        });
        click(u"C_Enter"_s);
        EXPECT_TRUE(hiddenDuringShow);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_FALSE(form->IsDatabaseOpen());
    }
}

TEST_F(ConditionScreenTest, LockHidesTheSetButtonsOnExtractionOnly)
{
    // While G_Lock is 1, the three set buttons are hidden on extraction only, and C_Clear shows on
    // every screen; the lock is reset at the end so later tests run unlocked.
    G_Lock = 1;
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        if (kind == 0) {
            open<Form_Extract>();
        } else if (kind == 1) {
            open<Form_PlayConditions>();
        } else {
            open<Form_SaverConditions>();
        }
        for (const char* name : {"C_New", "C_Def", "C_Del"}) {
            EXPECT_EQ(button(QString::fromUtf8(name))->isHidden(), kind == 0) << name;
            // Hidden is not enough: a screen reader still finds the button.
            if (kind == 0) {
                EXPECT_FALSE(button(QString::fromUtf8(name))->isEnabled()) << name;
            }
        }
        EXPECT_FALSE(button(u"C_Clear"_s)->isHidden());
    }
    G_Lock = 0;
}

// Tab reads the screen as a person does: each date mode with its own boxes, each list's buttons
// before the chosen list beside it, then the saved sets and the buttons.
TEST_F(ConditionScreenTest, TabReadsTheScreenLineByLine)
{
    open<Form_Extract>();
    // Collects focus names by Tab from T_When onward; each Option1 date mode is followed by its
    // own boxes.
    EXPECT_EQ(TabOrder(control<QWidget>(u"T_When"_s)),
              (QStringList{u"T_When"_s,        u"C_Gengou"_s,      u"Option1(0)"_s,    u"T_ym_y_st"_s,
                           u"T_ym_m_st"_s,     u"T_ym_y_ed"_s,     u"T_ym_m_ed"_s,     u"Option1(1)"_s,
                           u"T_y_y_st"_s,      u"T_y_y_ed"_s,      u"Option1(2)"_s,    u"T_m_m_st"_s,
                           u"T_m_m_ed"_s,      u"Option1(3)"_s,    u"T_year_st"_s,     u"T_year_ed"_s,
                           u"Option1(4)"_s,    u"T_siki_i(0)"_s,   u"T_siki_i(1)"_s,   u"T_siki_i(2)"_s,
                           u"T_siki_i(3)"_s,   u"T_Where"_s,       u"L_doko_Moto"_s,   u"L_doko_Add"_s,
                           u"L_doko_Del"_s,    u"L_doko_AddALL"_s, u"L_doko_DelALL"_s, u"L_doko_Saki"_s,
                           u"T_Who"_s,         u"Option2(0)"_s,    u"Option2(1)"_s,    u"Option2(2)"_s,
                           u"C_gp"_s,          u"C_Sort"_s,        u"L_name_Moto"_s,   u"L_name_Add"_s,
                           u"L_name_Del"_s,    u"L_name_AddALL"_s, u"L_name_DelALL"_s, u"L_name_Saki"_s,
                           u"O_And"_s,         u"O_Or"_s,          u"T_Age"_s,         u"C_name_Age"_s,
                           u"T_name_Age_st"_s, u"T_name_Age_ed"_s, u"T_Sex_Man"_s,     u"T_Sex_Woman"_s,
                           u"T_okiniiri"_s,    u"O_Sort_123"_s,    u"O_Sort_321"_s,    u"C_Text"_s,
                           u"T_Add"_s,         u"C_New"_s,         u"C_Def"_s,         u"C_Del"_s,
                           u"L_Cnt"_s,         u"C_Entory"_s,      u"C_Enter"_s,       u"C_Clear"_s,
                           u"C_Cancel"_s}));
}

// ＞ ＜ >> << follow the current item of their lists, however it became current: the arrow keys,
// a screen reader's selection, the focus coming back to a list. Every pick list of every screen.
TEST_F(ConditionScreenTest, PickListsWorkWithoutAMouse)
{
    // Each pick-list pair on each screen is driven only by keys and the accessibility interface.
    const struct {
        const char16_t* prefix;
        const char16_t* toggle;
    } lists[] = {{u"L_doko", u"T_Where"}, {u"L_name", u"T_Who"}};
    for (int kind = 0; kind < 3; ++kind) {
        openKind(kind);
        // The window is made active so that key clicks and focus changes act as they would for a
        // user.
        ShowActive(form.get());
        for (const auto& l : lists) {
            const QString p = QString::fromUtf16(l.prefix);
            SCOPED_TRACE(form->objectName().toStdString() + ' ' + p.toStdString());
            QCheckBox* toggle = checkBox(QString::fromUtf16(l.toggle));
            toggle->setFocus(Qt::TabFocusReason);
            // Space on the focused switch turns its list on.
            QTest::keyClick(toggle, Qt::Key_Space);
            ASSERT_TRUE(toggle->isChecked());
            QListWidget* moto = pickList(p + u"_Moto"_s);
            QListWidget* saki = pickList(p + u"_Saki"_s);
            QPushButton* add = button(p + u"_Add"_s);
            QPushButton* del = button(p + u"_Del"_s);
            // Lists which of the four move buttons are enabled, one entry each, with "-" for a
            // disabled button.
            auto enabled = [&] {
                return QStringList{add->isEnabled() ? u"add"_s : u"-"_s,
                                   button(p + u"_AddALL"_s)->isEnabled() ? u"addAll"_s : u"-"_s,
                                   del->isEnabled() ? u"del"_s : u"-"_s,
                                   button(p + u"_DelALL"_s)->isEnabled() ? u"delAll"_s : u"-"_s};
            };
            const QStringList none{u"-"_s, u"-"_s, u"-"_s, u"-"_s};
            const QStringList adding{u"add"_s, u"addAll"_s, u"-"_s, u"-"_s};
            const QStringList removing{u"-"_s, u"-"_s, u"del"_s, u"delAll"_s};
            const int candidates = moto->count();
            // At least two candidates are needed: one to add, and a second to select afterwards.
            ASSERT_GE(candidates, 2);
            EXPECT_EQ(enabled(), none);

            moto->setFocus(Qt::TabFocusReason);
            // Down makes the first candidate current, which enables the adding side only.
            QTest::keyClick(moto, Qt::Key_Down);
            EXPECT_EQ(enabled(), adding);
            const QString first = moto->currentItem()->text();
            add->setFocus(Qt::TabFocusReason);
            QTest::keyClick(add, Qt::Key_Space);
            EXPECT_EQ(ListTexts(saki), QStringList{first});
            // Add moves the current candidate across: it appears in saki and leaves moto.
            EXPECT_EQ(moto->count(), candidates - 1);

            // Back in the candidates, a screen reader selects the second one without moving the
            // current item.
            moto->setFocus(Qt::BacktabFocusReason);
            QAccessibleInterface* candidatesIface = QAccessible::queryAccessibleInterface(moto);
            ASSERT_NE(candidatesIface->tableInterface(), nullptr);
            // selectRow through the table interface moves the current row to 1, and the buttons
            // stay on the adding side.
            candidatesIface->tableInterface()->selectRow(1);
            EXPECT_EQ(moto->currentRow(), 1);
            EXPECT_EQ(enabled(), adding);

            saki->setFocus(Qt::TabFocusReason);
            // Home in saki makes its first entry current and switches the buttons to the removing
            // side.
            QTest::keyClick(saki, Qt::Key_Home);
            EXPECT_EQ(enabled(), removing);
            // Back in the candidates, whose item is still current: their side again.
            moto->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(enabled(), adding);
            // Focus alone decides the side: going back to saki gives the removing side again.
            saki->setFocus(Qt::BacktabFocusReason);
            EXPECT_EQ(enabled(), removing);
            del->setFocus(Qt::TabFocusReason);
            // Del moves the entry back, emptying saki and restoring moto's count.
            QTest::keyClick(del, Qt::Key_Space);
            EXPECT_EQ(saki->count(), 0);
            EXPECT_EQ(moto->count(), candidates);
        }
    }
}

// The count a pickup finds is told to a screen reader where the user is (a notice), and the
// count itself is reached by Tab, read with its caption and unit.
TEST_F(ConditionScreenTest, PickupCountIsAnnouncedAndReadWithItsCaption)
{
    open<Form_Extract>();
    chooseParkAndPersons();
    click(u"C_Entory"_s);
    ASSERT_FALSE(count().isEmpty());
    // Caption, count and unit joined by a blank; for a count of 4 this gives 抽出件数 4件.
    const QString said = u"抽出件数 "_s + count() + u"件"_s;
    auto* countLabel = control<QLabel>(u"L_Cnt"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(countLabel)->text(QAccessible::Name), said);
    // The notice is found by kNoticeName; its role is Notification, and it speaks the same words
    // as the label.
    auto* notice = form->findChild<QWidget*>(QString::fromLatin1(kNoticeName));
    ASSERT_NE(notice, nullptr);
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(notice);
    EXPECT_EQ(told->role(), QAccessible::Notification);
    EXPECT_EQ(told->text(QAccessible::Name), said);
    // A changed condition takes the count back; the caption stays.
    Click(checkBox(u"T_okiniiri"_s));
    EXPECT_EQ(count(), QString());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(countLabel)->text(QAccessible::Name), u"抽出件数"_s);
}

TEST_F(ConditionScreenTest, GroupsAreEnabledByTheirSwitchesAndModes)
{
    open<Form_Extract>();
    // With their switches off, the date boxes and both candidate lists are disabled.
    EXPECT_FALSE(box(u"T_ym_y_st"_s)->isEnabled());
    EXPECT_FALSE(pickList(u"L_doko_Moto"_s)->isEnabled());
    EXPECT_FALSE(pickList(u"L_name_Moto"_s)->isEnabled());
    Click(checkBox(u"T_When"_s));
    // T_When on enables only the boxes of the current mode: the T_ym boxes, not the T_y ones,
    // until Option1(1) is chosen.
    EXPECT_TRUE(box(u"T_ym_y_st"_s)->isEnabled());
    EXPECT_FALSE(box(u"T_y_y_st"_s)->isEnabled());
    Click(control<QRadioButton>(at("Option1", 1)));
    EXPECT_FALSE(box(u"T_ym_y_st"_s)->isEnabled());
    EXPECT_TRUE(box(u"T_y_y_st"_s)->isEnabled());
    Click(checkBox(u"T_Who"_s));
    EXPECT_TRUE(pickList(u"L_name_Moto"_s)->isEnabled());
    // Add needs a current candidate; Del needs a current chosen entry.
    EXPECT_FALSE(button(u"L_name_Add"_s)->isEnabled());
    ChooseItem(pickList(u"L_name_Moto"_s), q("次郎"));
    EXPECT_TRUE(button(u"L_name_Add"_s)->isEnabled());
    EXPECT_FALSE(button(u"L_name_Del"_s)->isEnabled());
    // Option2(2) disables the name list and enables the sex choice.
    Click(control<QRadioButton>(at("Option2", 2)));
    EXPECT_FALSE(pickList(u"L_name_Moto"_s)->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(u"T_Sex_Woman"_s)->isEnabled());
}

} // namespace

namespace {

// Every control a person can reach is named for a screen reader, on all three screens.
TEST_F(ConditionScreenTest, EveryControlHasASpokenName)
{
    for (int kind = 0; kind < 3; ++kind) {
        openKind(kind);
        for (QWidget* w : form->findChildren<QWidget*>()) {
            // Only buttons, line edits, combo boxes and list widgets that take Tab focus are
            // checked; each needs an accessible name or, for a button, its text.
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w);
            if (!control || !(w->focusPolicy() & Qt::TabFocus)) {
                continue;
            }
            const auto* b = qobject_cast<QAbstractButton*>(w);
            const QString spoken = !w->accessibleName().isEmpty() ? w->accessibleName()
                                   : b                            ? b->text()
                                                                  : QString();
            EXPECT_FALSE(spoken.isEmpty()) << kind << " " << w->objectName().toStdString();
        }
    }
}

} // namespace
