/*
 * Runs one parameterised suite of screen tests against both name registers, Group and What, and
 * compares what the screen does with the rows read straight from the album's database. Each
 * RegisterCase holds what differs between the two: its config, a factory for the screen, its flag
 * globals, helpers that make and release references from another table, and two expected texts.
 * RegisterScreen builds the screen in open(), while stored() and storeDirectly() go around it to
 * read or seed the table. So a test seeds first, then opens, then acts and compares. m_album
 * injects raw SQL faults, and m_messages records message boxes and supplies scripted answers.
 */
#include "master/Form_GroupRegister.h"
#include "master/Form_WhatRegister.h"

#include "ScreenDriver.h"
#include "TestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Stored = std::vector<std::pair<int, QString>>;

// What the two registers differ in, seen from outside.
struct RegisterCase {
    // Used as the instantiated test's name by caseName and printed by PrintTo.
    const char* label;
    // Returns the register's table, field, control and message names; the fixture calls it each
    // time through config() and keeps no copy.
    const RegisterConfig& (*config)();
    // Builds a fresh screen without showing it; the caller takes ownership, in m_screen or a local
    // unique_ptr.
    NameRegister* (*open)();
    Int16* flag;      // hides the delete button
    Int16* otherFlag; // the other register's flag, which must not
    // Makes rows of another table refer to entry id; release points them at entry other instead.
    void (*refer)(Zel_DBAccess& db, int id);
    void (*release)(Zel_DBAccess& db, int other);
    // The only message expected when deleting an entry that refer() has put in use; the text
    // differs between the two registers.
    QString inUseMessage;
    // The S_New caption expected right after adding from a chosen entry. Group keeps the caption
    // that choosing shows, and What returns to the caption the screen opens with.
    QString captionAfterNewFromChoice;
};

// Inserts two person rows whose na_guid is id, which puts group entry id in use; the Group case's
// in-use message contains the first person's name.
void referByPersons(Zel_DBAccess& db, int id)
{
    // Seven columns, matching the seven placeholders and the seven values given.
    const QString fields = u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s;
    ASSERT_TRUE(
        db.F_MDBInsert(u"名前DB"_s, fields, u"?,?,?,?,?,?,?"_s, {1, u"山田太郎"_s, 1970, 4, 1, 0, id}));
    ASSERT_TRUE(
        db.F_MDBInsert(u"名前DB"_s, fields, u"?,?,?,?,?,?,?"_s, {2, u"山田花子"_s, 1972, 5, 2, 1, id}));
}

// With no condition given, every person row is meant to move to other, so none refers to the entry
// that was in use.
void releasePersons(Zel_DBAccess& db, int other)
{
    ASSERT_TRUE(db.F_MDBUpdate(u"名前DB"_s, u"na_guid="_s + QString::number(other), QString()));
}

// Inserts one photo row whose ka_baid is id, which puts What entry id in use; the other values
// just make a complete row.
void referByPhoto(Zel_DBAccess& db, int id)
{
    ASSERT_TRUE(db.F_MDBInsert(
        u"管理DB"_s, u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki,ka_taitol,ka_ok,ka_nameid"_s,
        u"?,?,?,?,?,?,?,?,?"_s, {2020, 5, 3, id, 1, u"JPG"_s, u"花見"_s, u"0"_s, u"00000"_s}));
}

// Moves every photo row's ka_baid to other, in the same way as releasePersons.
void releasePhoto(Zel_DBAccess& db, int other)
{
    ASSERT_TRUE(db.F_MDBUpdate(u"管理DB"_s, u"ka_baid="_s + QString::number(other), QString()));
}

// One entry per register, and INSTANTIATE_TEST_SUITE_P runs every test once for each. The lambdas
// capture nothing, so they convert to the plain function pointer in RegisterCase.
const RegisterCase kCases[] = {
    {"Group", &GroupRegisterConfig, []() -> NameRegister* { return new Form_グループ登録(nullptr); },
     &G_FromInputGroup, &G_FromInputWhat, &referByPersons, &releasePersons,
     u"だれ？=山田太郎で使用されているため、削除できません｡"_s, u"引用登録"_s},
    {"What", &WhatRegisterConfig, []() -> NameRegister* { return new Form_場所登録(nullptr); },
     &G_FromInputWhat, &G_FromInputGroup, &referByPhoto, &releasePhoto,
     u"他で使用されているため、削除できません｡"_s, u"新規登録"_s},
};

// Lets gtest print a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const RegisterCase& c, std::ostream* os)
{
    *os << c.label;
}

// ScreenDriver reaches the screen under test through the overridden screen(), so its helpers act
// on m_screen.
class RegisterScreen : public ::testing::TestWithParam<RegisterCase>, protected ScreenDriver {
protected:
    const RegisterConfig& config() const { return GetParam().config(); }

    // Opens the screen as the menu would (unless a flag was set before) and makes it the active window.
    void open()
    {
        // reset deletes any screen left from an earlier open() before the new one takes its place.
        m_screen.reset(GetParam().open());
        ShowActive(m_screen.get());
    }

    QWidget* screen() const override { return m_screen.get(); }
    // Each register gives its name box a different object name, so the name comes from the config.
    QLineEdit* nameBox() const { return control<QLineEdit>(config().nameBox); }

    // Sets the text directly rather than by keystrokes, so the spaces and line break that some
    // tests type reach the screen unchanged.
    void type(const QString& text) { nameBox()->setText(text); }

    // Adding is typing and then pressing S_New. Whether the add was refused shows only in
    // m_messages and stored().
    void add(const QString& name)
    {
        type(name);
        click(u"S_New"_s);
    }

    // The register's table as stored, in id order.
    Stored stored() const
    {
        // A connection separate from the screen's, so the check sees what really reached the
        // database.
        Zel_DBAccess db;
        S_DBOpen(db);
        Zel_Recordset rec;
        Stored rows;
        const RegisterConfig& c = config();
        // Ordered by the id field, so Stored literals are compared by id and not in the list's
        // name order.
        EXPECT_TRUE(db.F_MDBSelect(rec, c.idField + u","_s + c.nameField, c.table, QString(), c.idField));
        // Walks the recordset with RecordCount and MoveNext, reading the id into a 32-bit integer.
        for (int i = 0; i < rec.RecordCount(); ++i) {
            std::int32_t id = 0;
            QString name;
            rec.Get(c.idField, id);
            rec.Get(c.nameField, name);
            rows.emplace_back(id, name);
            rec.MoveNext();
        }
        return rows;
    }

    // Rows written around the screen, before it opens.
    void storeDirectly(const Stored& rows)
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        const RegisterConfig& c = config();
        // Rows go in with the ids given, which lets tests seed gaps or an id at the top of the
        // range, such as 32767.
        for (const auto& [id, name] : rows) {
            ASSERT_TRUE(db.F_MDBInsert(c.table, c.idField + u","_s + c.nameField, u"?,?"_s, {id, name}));
        }
    }

    // Declared before m_screen, so m_screen is destroyed first, while the album and the recorder
    // still exist.
    TestAlbum m_album;
    MessageRecorder m_messages;
    std::unique_ptr<NameRegister> m_screen;
};

// Checks the screen as first opened: fixed texts, Update and Delete disabled, and the focus chain.
// The loop follows nextInFocusChain from the list back round to itself and keeps only the six
// controls of interest. Other widgets in the chain do not matter, but the order of these six does.
TEST_P(RegisterScreen, OpensEmptyWithItsControlsInTabOrder)
{
    open();
    EXPECT_EQ(m_screen->objectName(), config().formName);
    EXPECT_EQ(m_screen->windowTitle(), config().caption);
    EXPECT_TRUE(m_screen->IsDatabaseOpen());
    EXPECT_EQ(nameBox()->maxLength(), 10);
    EXPECT_EQ(button(u"S_New"_s)->text(), u"新規登録"_s);
    EXPECT_FALSE(button(u"S_UpDate"_s)->isEnabled());
    EXPECT_FALSE(button(u"S_Del"_s)->isEnabled());
    EXPECT_EQ(button(u"S_End"_s)->text(), u"終了"_s);
    EXPECT_NE(m_screen->findChild<QLabel*>(u"Image1"_s), nullptr);

    const QStringList expected{u"L_List"_s,   config().nameBox, u"S_New"_s,
                               u"S_UpDate"_s, u"S_Del"_s,       u"S_End"_s};
    QStringList order;
    QWidget* w = list();
    do {
        if (expected.contains(w->objectName())) {
            order << w->objectName();
        }
        w = w->nextInFocusChain();
    } while (w != list());
    EXPECT_EQ(order, expected);
}

TEST_P(RegisterScreen, FirstIdIsOneAndTheHighestIdIsReusedAfterItsDeletion)
{
    open();
    // Leading and trailing spaces are expected to be trimmed before the name is stored, and the
    // box is then cleared and focused.
    add(u"  海  "_s);
    EXPECT_EQ(stored(), Stored({{1, u"海"_s}}));
    EXPECT_EQ(nameBox()->text(), QString());
    EXPECT_EQ(focused(), nameBox());

    // The id is one more than the highest stored: 1 in an empty table, then 2.
    add(u"庭"_s);
    EXPECT_EQ(stored(), Stored({{1, u"海"_s}, {2, u"庭"_s}}));
    // In name order as the database sorts it, not in the order of adding.
    EXPECT_EQ(listed(), QStringList({u"庭"_s, u"海"_s}));

    choose(u"庭"_s);
    click(u"S_Del"_s);
    EXPECT_EQ(stored(), Stored({{1, u"海"_s}}));
    // With 2 deleted the highest id is 1 again, so the next add gets 2 once more, not 3.
    add(u"山"_s);
    EXPECT_EQ(stored(), Stored({{1, u"海"_s}, {2, u"山"_s}}));
    // No message box over the whole sequence; on failure the joined texts are printed.
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
}

// Choosing fills and selects the name and switches S_New to the quote caption. S_New then adds a
// new row from the box and keeps the chosen one, after which the caption depends on the register.
// Update sets the opening caption back, moves focus to the list and disables Update.
TEST_P(RegisterScreen, ChoosingAnEntryQuotesItUntilTheNextChange)
{
    storeDirectly({{1, u"北海道"_s}, {2, u"沖縄"_s}});
    open();
    choose(u"沖縄"_s);
    EXPECT_EQ(nameBox()->text(), u"沖縄"_s);
    EXPECT_EQ(nameBox()->selectedText(), u"沖縄"_s);
    EXPECT_EQ(focused(), nameBox());
    EXPECT_EQ(button(u"S_New"_s)->text(), u"引用登録"_s);
    EXPECT_TRUE(button(u"S_UpDate"_s)->isEnabled());
    EXPECT_TRUE(button(u"S_Del"_s)->isEnabled());

    add(u"沖縄本島"_s);
    // The new id is 3, one past the highest stored id, 2.
    EXPECT_EQ(stored(), Stored({{1, u"北海道"_s}, {2, u"沖縄"_s}, {3, u"沖縄本島"_s}}));
    EXPECT_EQ(button(u"S_New"_s)->text(), GetParam().captionAfterNewFromChoice);
    EXPECT_FALSE(button(u"S_UpDate"_s)->isEnabled());
    EXPECT_FALSE(button(u"S_Del"_s)->isEnabled());

    choose(u"北海道"_s);
    type(u"道央"_s);
    click(u"S_UpDate"_s);
    EXPECT_EQ(stored(), Stored({{1, u"道央"_s}, {2, u"沖縄"_s}, {3, u"沖縄本島"_s}}));
    EXPECT_EQ(button(u"S_New"_s)->text(), u"新規登録"_s);
    EXPECT_EQ(focused(), list());
    EXPECT_FALSE(button(u"S_UpDate"_s)->isEnabled());
}

// Renaming an entry to its own unchanged name writes nothing and shows nothing. Renaming it to
// another entry's name shows the duplicate message as a critical box with the program's title and
// leaves the entry chosen.
TEST_P(RegisterScreen, RenamingToItsOwnNameIsAcceptedAndToAnothersRefused)
{
    storeDirectly({{1, u"家族"_s}, {2, u"友人"_s}});
    open();
    choose(u"家族"_s);
    click(u"S_UpDate"_s);
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_EQ(stored(), Stored({{1, u"家族"_s}, {2, u"友人"_s}}));

    choose(u"家族"_s);
    type(u"友人"_s);
    click(u"S_UpDate"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{config().duplicateMessage});
    EXPECT_EQ(m_messages.shown.front().icon, MsgIcon::Critical);
    EXPECT_EQ(m_messages.shown.front().title, u"トモリエ"_s);
    EXPECT_EQ(stored(), Stored({{1, u"家族"_s}, {2, u"友人"_s}}));
    // Refused without a refresh: the entry is still chosen.
    EXPECT_TRUE(button(u"S_UpDate"_s)->isEnabled());
}

// The duplicate check trims the typed name but otherwise compares exactly, so case and character
// width make names distinct. The last try shows that the full-width name added by the fourth try
// is now itself a duplicate.
TEST_P(RegisterScreen, NewRefusesOnlyAnExactDuplicate)
{
    storeDirectly({{1, u"abc"_s}});
    open();
    struct Try {
        QString typed;
        bool refused;
    };
    const Try tries[] = {
        {u"abc"_s, true},     {u" abc "_s, true},  {u"ABC"_s, false},
        {u"ａｂｃ"_s, false}, {u"ａｂｃ"_s, true}, // the width-different name, now stored itself
    };
    Stored expected{{1, u"abc"_s}};
    for (const Try& t : tries) {
        m_messages.clear();
        add(t.typed);
        if (t.refused) {
            EXPECT_EQ(m_messages.texts(), QStringList{config().duplicateMessage}) << t.typed.toStdString();
        } else {
            EXPECT_TRUE(m_messages.shown.empty()) << t.typed.toStdString();
            // Ids run without gaps here, so the expected id is the row count plus one: 2 for ABC,
            // 3 for the full-width name.
            expected.emplace_back(static_cast<int>(expected.size()) + 1, t.typed);
        }
        EXPECT_EQ(stored(), expected) << t.typed.toStdString();
    }
}

// Each write button is tried with a chosen entry and a name of only spaces, and each must show
// only the empty-name message and write nothing.
TEST_P(RegisterScreen, EveryButtonRefusesAnEmptyName)
{
    storeDirectly({{1, u"公園"_s}});
    open();
    for (const QString& name : {u"S_New"_s, u"S_UpDate"_s, u"S_Del"_s}) {
        m_messages.clear();
        // Chosen again each round so that Update and Delete are enabled whatever the previous
        // round left.
        choose(u"公園"_s);
        type(u"   "_s);
        click(name);
        EXPECT_EQ(m_messages.texts(), QStringList{config().emptyMessage}) << name.toStdString();
        EXPECT_EQ(stored(), Stored({{1, u"公園"_s}})) << name.toStdString();
    }
}

// refer() puts entry 1 in use from another table before the screen opens, so Delete is refused and
// the screen stays as it was. After release() points the references at entry 2, the same click
// deletes 1 without a new choice, and the screen resets.
TEST_P(RegisterScreen, AnEntryInUseCannotBeDeletedUntilNothingRefersToIt)
{
    storeDirectly({{1, u"家族"_s}, {2, u"親戚"_s}});
    {
        // Scoped so that this connection is gone before the screen opens.
        Zel_DBAccess db;
        S_DBOpen(db);
        GetParam().refer(db, 1);
    }
    open();
    choose(u"家族"_s);
    click(u"S_Del"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{GetParam().inUseMessage});
    EXPECT_EQ(stored(), Stored({{1, u"家族"_s}, {2, u"親戚"_s}}));
    // Refused without a refresh.
    EXPECT_EQ(nameBox()->text(), u"家族"_s);
    EXPECT_EQ(button(u"S_New"_s)->text(), u"引用登録"_s);

    {
        Zel_DBAccess db;
        S_DBOpen(db);
        // Points every reference at 2, which is kept, so entry 1 is free while 2 is now in use.
        GetParam().release(db, 2);
    }
    m_messages.clear();
    // No choose() here: the entry is still chosen from the refused attempt.
    click(u"S_Del"_s);
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
    EXPECT_EQ(stored(), Stored({{2, u"親戚"_s}}));
    EXPECT_EQ(button(u"S_New"_s)->text(), u"新規登録"_s);
    EXPECT_EQ(focused(), list());
}

// Opens the screen twice, once for each flag value. The other register's flag is always set to the
// opposite value, so the visibility seen cannot come from that flag.
TEST_P(RegisterScreen, DeleteButtonIsHiddenOnlyWhenOpenedFromAnInputScreen)
{
    for (const bool fromInput : {false, true}) {
        *GetParam().flag = fromInput ? 1 : 0;
        *GetParam().otherFlag = fromInput ? 0 : 1;
        open();
        const QLabel* note = control<QLabel>(u"L_Del_Msg"_s);
        EXPECT_EQ(button(u"S_Del"_s)->isVisible(), !fromInput) << fromInput;
        EXPECT_EQ(note->isVisible(), fromInput) << fromInput;
        EXPECT_EQ(note->text(), u"ここでは削除できません"_s);
        // Deletes the screen before the next round's open().
        m_screen.reset();
    }
}

// End with text in the box asks a Yes/No question. No keeps the screen and its database open; Yes
// hides the screen and closes the database. answers supplies the reply that the recorder gives.
TEST_P(RegisterScreen, EndAsksWhileTheNameBoxHoldsText)
{
    storeDirectly({{1, u"学校"_s}});
    open();
    choose(u"学校"_s);
    m_messages.answers = {MsgAnswer::No};
    click(u"S_End"_s);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, config().endQuestion);
    EXPECT_EQ(m_messages.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(m_messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(m_messages.shown[0].title, u"トモリエ"_s);
    EXPECT_TRUE(m_screen->isVisible());
    EXPECT_TRUE(m_screen->IsDatabaseOpen());

    m_messages.answers = {MsgAnswer::Yes};
    click(u"S_End"_s);
    // Two questions in all, one for each click.
    EXPECT_EQ(m_messages.shown.size(), 2u);
    EXPECT_FALSE(m_screen->isVisible());
    EXPECT_FALSE(m_screen->IsDatabaseOpen());
}

TEST_P(RegisterScreen, ClosesModallyWithoutAQuestionWhenTheNameBoxIsEmpty)
{
    // Not shown through open(): RunModal runs the screen as a dialog, and the callback clicks End
    // while it runs. Because the box is empty, End must close it without asking anything.
    std::unique_ptr<NameRegister> screen(GetParam().open());
    RunModal(*screen, [](QDialog& modal) {
        QTest::mouseClick(Find<QPushButton>(&modal, u"S_End"_s), Qt::LeftButton);
    });
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_FALSE(screen->IsDatabaseOpen());
}

TEST_P(RegisterScreen, TheCloseBoxClosesTheDatabase)
{
    open();
    type(u"書きかけ"_s);
    // Closing the window directly, even with unsaved text in the box, hides it and closes its
    // database.
    m_screen->close();
    EXPECT_FALSE(m_screen->isVisible());
    EXPECT_FALSE(m_screen->IsDatabaseOpen());
}

// Apostrophes pass unchanged through add, the duplicate check, rename and delete. The duplicate
// message is the only one expected in the whole sequence.
TEST_P(RegisterScreen, NamesWithAnApostropheAreStoredIntact)
{
    open();
    add(u"O'Brien家"_s);
    EXPECT_EQ(stored(), Stored({{1, u"O'Brien家"_s}}));
    EXPECT_EQ(listed(), QStringList{u"O'Brien家"_s});

    add(u"O'Brien家"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{config().duplicateMessage});

    m_messages.clear();
    choose(u"O'Brien家"_s);
    type(u"D'Arcy's"_s);
    click(u"S_UpDate"_s);
    EXPECT_EQ(stored(), Stored({{1, u"D'Arcy's"_s}}));
    choose(u"D'Arcy's"_s);
    click(u"S_Del"_s);
    EXPECT_EQ(stored(), Stored());
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();
}

// The database refusing a write is reported, and the list shows what is really stored.
TEST_P(RegisterScreen, RefusedWritesAreReported)
{
    const RegisterConfig& c = config();
    storeDirectly({{1, u"旅行"_s}});
    // Adds one trigger per kind of write on the register's table, and each aborts its statement,
    // so every write the screen makes fails in the database.
    for (const char* op : {"INSERT", "UPDATE", "DELETE"}) {
        m_album.sabotage(u"CREATE TRIGGER refuse_"_s + QLatin1StringView(op) + u" BEFORE "_s +
                         QLatin1StringView(op) + u" ON \""_s + c.table +
                         u"\" BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    }
    open();

    add(u"運動会"_s);
    choose(u"旅行"_s);
    type(u"旅"_s);
    click(u"S_UpDate"_s);
    choose(u"旅行"_s);
    click(u"S_Del"_s);
    // One failure message for each operation, in the order tried; neither the list nor the table
    // changes.
    EXPECT_EQ(m_messages.texts(), QStringList({u"登録できませんでした。"_s, u"変更できませんでした。"_s,
                                               u"削除できませんでした。"_s}));
    EXPECT_EQ(listed(), QStringList{u"旅行"_s});
    EXPECT_EQ(stored(), Stored({{1, u"旅行"_s}}));
}

// Names are one line, and a write the album refuses leaves the typed name for another try.
TEST_P(RegisterScreen, APastedNameIsOneLineAndAFailedSaveKeepsIt)
{
    open();
    // The line break is dropped and the two parts are joined into one name.
    add(u"運動\n会"_s);
    EXPECT_EQ(listed(), QStringList{u"運動会"_s});
    EXPECT_EQ(stored(), Stored({{1, u"運動会"_s}}));

    // Only inserts are refused this time. The failed add must keep the typed name and the focus in
    // the box, so that once the trigger is dropped a bare click on S_New stores the name.
    m_album.sabotage(u"CREATE TRIGGER refuse BEFORE INSERT ON \""_s + config().table +
                     u"\" BEGIN SELECT RAISE(ABORT, 'read-only'); END"_s);
    add(u"旅行"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"登録できませんでした。"_s});
    EXPECT_EQ(nameBox()->text(), u"旅行"_s);
    EXPECT_EQ(focused(), nameBox());
    m_album.sabotage(u"DROP TRIGGER refuse"_s);
    click(u"S_New"_s);
    EXPECT_EQ(stored(), Stored({{1, u"運動会"_s}, {2, u"旅行"_s}}));
}

// With 32767 stored, the next id would be 32768, past the 16-bit signed range, so the add reports
// failure and stores nothing.
TEST_P(RegisterScreen, NoNewIdPastTheSixteenBitRange)
{
    storeDirectly({{32767, u"最後"_s}});
    open();
    add(u"次"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"登録できませんでした。"_s});
    EXPECT_EQ(stored(), Stored({{32767, u"最後"_s}}));
}

TEST_P(RegisterScreen, NothingIsDeletedWhenTheUseCheckCannotBeRead)
{
    storeDirectly({{1, u"祭り"_s}});
    open();
    // Dropping useFrom, the table the in-use check reads, makes that check fail; Delete must then
    // report failure and not treat the entry as unused.
    m_album.sabotage(u"DROP TABLE \""_s + config().useFrom + u"\""_s);
    choose(u"祭り"_s);
    click(u"S_Del"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"削除できませんでした。"_s});
    EXPECT_EQ(stored(), Stored({{1, u"祭り"_s}}));
    EXPECT_EQ(listed(), QStringList{u"祭り"_s});
}

// Keys as on any list-box screen: Enter presses the focused button, Esc leaves like 終了.
TEST_P(RegisterScreen, EnterPressesTheFocusedButtonAndEscAsksLikeEnd)
{
    // Enter in the name box presses nothing, while Enter on a focused S_New adds the name. Esc
    // asks the End question: No keeps the screen, and Yes hides it and closes its database.
    open();
    type(u"運動会"_s);
    QTest::keyClick(nameBox(), Qt::Key_Return);
    EXPECT_EQ(stored(), Stored()) << "Enter in the name box presses no button";
    button(u"S_New"_s)->setFocus();
    QTest::keyClick(button(u"S_New"_s), Qt::Key_Return);
    EXPECT_EQ(stored(), Stored({{1, u"運動会"_s}}));

    type(u"書きかけ"_s);
    m_messages.answers = {MsgAnswer::No};
    QTest::keyClick(nameBox(), Qt::Key_Escape);
    EXPECT_EQ(m_messages.texts(), QStringList{config().endQuestion});
    EXPECT_TRUE(m_screen->isVisible());
    m_messages.answers = {MsgAnswer::Yes};
    QTest::keyClick(nameBox(), Qt::Key_Escape);
    EXPECT_FALSE(m_screen->isVisible());
    EXPECT_FALSE(m_screen->IsDatabaseOpen());
}

TEST_P(RegisterScreen, AChosenEntryStaysChosenAndNothingIsChosenBeforeTheListIsRead)
{
    storeDirectly({{1, u"家族"_s}});
    open();
    EXPECT_FALSE(button(u"S_UpDate"_s)->isEnabled());
    choose(u"家族"_s);
    // A Ctrl+click at the centre of the chosen first item, which in a list that lets items be
    // toggled would unselect it.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list()->visualItemRect(list()->item(0)).center());
    EXPECT_EQ(list()->selectedItems().size(), 1)
        << "a Ctrl+click must not leave the buttons without an entry";
    type(u"親族"_s);
    click(u"S_UpDate"_s);
    EXPECT_EQ(stored(), Stored({{1, u"親族"_s}}));
    // The screen is destroyed before its table is dropped and a new one is built.
    m_screen.reset();

    // With the table gone the list cannot be read, so the new screen must open with nothing chosen
    // and Update and Delete disabled.
    m_album.sabotage(u"DROP TABLE \""_s + config().table + u"\""_s);
    open();
    EXPECT_FALSE(button(u"S_UpDate"_s)->isEnabled());
    EXPECT_FALSE(button(u"S_Del"_s)->isEnabled());
}

// Names each instantiation by its label, so the test names end in /Group and /What.
std::string caseName(const ::testing::TestParamInfo<RegisterCase>& param)
{
    return param.param.label;
}

INSTANTIATE_TEST_SUITE_P(Registers, RegisterScreen, ::testing::ValuesIn(kCases), &caseName);

} // namespace
