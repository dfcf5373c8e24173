// The people register as a user types into it: keystrokes through the date boxes, pasted names,
// failed saves and the messages of the leaving checks.

#include "PeopleRegisterFixture.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace people_test;

namespace {

const QString kBelow100 = u"西暦１００年未満は入力できません。"_s;
const QString kAgeBelow100 = u"西暦１００年未満になる年齢は入力できません。"_s;
const QString kEndQuestion = u"だれ？が登録されてません。　終了しますか。"_s;
const QString kRefuseInserts =
    u"CREATE TRIGGER refuse BEFORE INSERT ON \"名前DB\" BEGIN SELECT RAISE(ABORT, 'read-only'); END"_s;

class PeopleEntry : public PeopleRegister {
protected:
    void SetUp() override { storeGroups({{1, u"家族"_s}}); }

    // Keys as a keyboard sends them: each to whatever has the focus when it arrives.
    static void keys(const QString& typed)
    {
        for (const QChar c : typed) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QApplication::processEvents();
        }
    }
    static void key(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    }
    QStringList dateTexts() const
    {
        return {text(u"T_YYYY"_s), text(u"T_MM"_s), text(u"T_DD"_s), text(u"T_Age"_s)};
    }
};

TEST_F(PeopleEntry, AFullDateBoxMovesTheFocusOnSoOneRunOfDigitsGivesTheWholeDate)
{
    open();
    box(u"T_Name"_s)->setText(u"一郎"_s);
    box(u"T_YYYY"_s)->setFocus();
    QApplication::processEvents();
    keys(u"19850315"_s);
    key(Qt::Key_Tab);
    EXPECT_EQ(dateTexts(), QStringList({u"1985"_s, u"3"_s, u"15"_s, u"41"_s}));
    click(u"S_New"_s);
    EXPECT_EQ(stored(), People({{1, u"一郎"_s, u"1985"_s, u"3"_s, u"15"_s, u"0"_s, u"1"_s}}));
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.texts().join(u'/').toStdString();

    // The screen writing a box itself moves nothing: the focus stays in the list.
    choose(u"一郎"_s);
    EXPECT_EQ(focused(), list());
}

TEST_F(PeopleEntry, APastedNameIsStoredOnOneLine)
{
    open();
    for (const QString& pasted : {u"山田\n太郎"_s, u"\t花子\r\n"_s}) {
        type(pasted, u"1990"_s);
        click(u"S_New"_s);
    }
    EXPECT_EQ(listed(), QStringList({u"山田太郎"_s, u"花子"_s}));
    ASSERT_EQ(stored().size(), 2u);
    EXPECT_EQ(stored()[0].name, u"山田太郎"_s);
    EXPECT_EQ(stored()[1].name, u"花子"_s);
    // One line is what the duplicate test compares, too.
    type(u"花\u2028子"_s, u"1990"_s);
    click(u"S_New"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{kDuplicate});
}

TEST_F(PeopleEntry, AFailedSaveKeepsWhatWasTyped)
{
    m_album.sabotage(kRefuseInserts);
    open();
    type(u"花子"_s, u"1990"_s, u"4"_s, u"30"_s);
    choice(u"C_Sex"_s)->setCurrentIndex(1);
    click(u"S_New"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"登録できませんでした。"_s});
    EXPECT_EQ(text(u"T_Name"_s), u"花子"_s);
    EXPECT_EQ(dateTexts(), QStringList({u"1990"_s, u"4"_s, u"30"_s, u"36"_s}));
    EXPECT_EQ(chosen(u"C_Sex"_s), u"女"_s);
    EXPECT_EQ(focused(), box(u"T_Name"_s));

    // Once the album can be written again, the same click stores it.
    m_album.sabotage(u"DROP TRIGGER refuse"_s);
    click(u"S_New"_s);
    EXPECT_EQ(stored(), People({{1, u"花子"_s, u"1990"_s, u"4"_s, u"30"_s, u"1"_s, u"1"_s}}));
    EXPECT_EQ(text(u"T_Name"_s), QString());
}

TEST_F(PeopleEntry, AnAlbumDeletedWhileOpenIsReportedAtTheNextSave)
{
    open();
    for (const char16_t* suffix : {u"", u"-wal", u"-shm"}) {
        QFile::remove(m_album.file(u"zel.qmd"_s + QString::fromUtf16(suffix)));
    }
    type(u"花子"_s, u"1990"_s);
    click(u"S_New"_s);
    ASSERT_EQ(m_messages.shown.size(), 2u) << m_messages.texts().join(u'/').toStdString();
    EXPECT_TRUE(m_messages.shown[0].text.startsWith(u"アルバムのデータベース（zel.qmd）が削除されたか"_s));
    EXPECT_EQ(m_messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(m_messages.shown[1].text, u"登録できませんでした。"_s);
    EXPECT_EQ(text(u"T_Name"_s), u"花子"_s);
    EXPECT_FALSE(QFile::exists(m_album.file(u"zel.qmd"_s))) << "no new, empty album is made";

    // Told once: the next try only fails.
    click(u"S_New"_s);
    EXPECT_EQ(m_messages.shown.size(), 3u);
}

TEST_F(PeopleEntry, LeavingForEndOrEscAsksOnlyTheClosingQuestion)
{
    open();
    type(u"花子"_s, u"99"_s);
    leave(u"T_YYYY"_s, u"T_MM"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{kBelow100});

    // The click on 終了 is not eaten by the date's message: the closing question comes at once.
    m_messages.clear();
    m_messages.answers = {MsgAnswer::No};
    QTest::mouseClick(button(u"S_End"_s), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(m_messages.texts(), QStringList{kEndQuestion});
    EXPECT_TRUE(m_screen->isVisible());

    m_messages.clear();
    m_messages.answers = {MsgAnswer::Yes};
    box(u"T_YYYY"_s)->setText(u"98"_s);
    box(u"T_MM"_s)->setFocus();
    QApplication::processEvents();
    key(Qt::Key_Escape);
    EXPECT_EQ(m_messages.texts(), QStringList{kEndQuestion});
    EXPECT_FALSE(m_screen->isVisible());
}

TEST_F(PeopleEntry, ARefusedValueIsReportedOnce)
{
    open();
    box(u"T_Age"_s)->setText(u"2000"_s);
    leave(u"T_Age"_s, u"T_YYYY"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{kAgeBelow100});
    // Moving between the date boxes without changing them brings no further message.
    leave(u"T_YYYY"_s, u"T_MM"_s);
    leave(u"T_MM"_s, u"T_DD"_s);
    leave(u"T_DD"_s, u"T_YYYY"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{kAgeBelow100});

    // A changed value is checked again; a good one silently, a refused one once more.
    box(u"T_YYYY"_s)->setText(u"50"_s);
    leave(u"T_YYYY"_s, u"T_MM"_s);
    leave(u"T_MM"_s, u"T_DD"_s);
    EXPECT_EQ(m_messages.texts(), QStringList({kAgeBelow100, kBelow100}));
    box(u"T_YYYY"_s)->setText(u"1950"_s);
    leave(u"T_YYYY"_s, u"T_MM"_s);
    EXPECT_EQ(m_messages.texts(), QStringList({kAgeBelow100, kBelow100}));
    EXPECT_EQ(text(u"T_Age"_s), u"76"_s);

    // Saving checks regardless: a refused value is never stored.
    box(u"T_Name"_s)->setText(u"花子"_s);
    box(u"T_YYYY"_s)->setText(u"50"_s);
    leave(u"T_YYYY"_s, u"T_MM"_s);
    click(u"S_New"_s);
    EXPECT_EQ(m_messages.texts(), QStringList({kAgeBelow100, kBelow100, kBelow100, kBelow100}));
    EXPECT_TRUE(stored().empty());
}

} // namespace
