/*
 * Tests the lock screen, both its layout and how it handles passwords. Each test builds the screen
 * through open(), which seeds the global lock state the screen reads. The test then types or
 * clicks, presses OK or a key, and checks four things: LockOK, the dialog result, the global
 * choice G_LockNew and the messages the fixture captured. The screen reports only whether the
 * password was confirmed and which option was chosen. It never writes G_Lock itself.
 */
#include "AppFixture.h"

#include "app/Form_Lock.h"
#include "db/Settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kEmptyMessage = u"ﾊﾟｽﾜｰﾄﾞを入力してください !"_s;
const QString kWrongMessage = u"ﾊﾟｽﾜｰﾄﾞが正しくありません。もう一度入力してください !"_s;

class LockTest : public AppTest {
protected:
    // The screen as the menu opens it, with the lock state given.
    std::unique_ptr<Form_Lock> open(Int16 lock)
    {
        G_Lock = lock;
        // -1 is a value the screen never sets, so each later check on G_LockNew shows what the
        // screen itself wrote when it opened.
        G_LockNew = -1;
        auto form = std::make_unique<Form_Lock>();
        form->show();
        return form;
    }
    // Looks up controls by object name, so every test breaks if the form renames a control.
    static QLineEdit* password(Form_Lock& f) { return Find<QLineEdit>(&f, u"txtPassword"_s); }
    static QRadioButton* option(Form_Lock& f, int n) { return Find<QRadioButton>(&f, u"Option%1"_s.arg(n)); }
    static void ok(Form_Lock& f) { Find<QPushButton>(&f, u"cmdOK"_s)->click(); }
};

TEST_F(LockTest, Layout)
{
    auto form = open(0);
    EXPECT_EQ(form->objectName(), u"Form_トモリエロック"_s);
    EXPECT_EQ(form->windowTitle(), u"トモリエロック"_s);
    EXPECT_EQ(Find<QLabel>(form.get(), u"lblLabels(1)"_s)->text(), u"ﾊﾟｽﾜｰﾄﾞ"_s);
    EXPECT_EQ(option(*form, 1)->text(), u"ロックする"_s);
    EXPECT_EQ(option(*form, 2)->text(), u"ロックしない"_s);
    EXPECT_EQ(Find<QPushButton>(form.get(), u"cmdOK"_s)->text(), u"OK"_s);
    EXPECT_TRUE(Find<QPushButton>(form.get(), u"cmdOK"_s)->isDefault());
    EXPECT_EQ(Find<QPushButton>(form.get(), u"cmdCancel"_s)->text(), u"ｷｬﾝｾﾙ"_s);
    EXPECT_EQ(form->focusWidget(), password(*form));
    EXPECT_EQ(password(*form)->echoMode(), QLineEdit::Password);
    // Tab order: password, the two options, OK, Cancel.
    QWidget* w = password(*form);
    // Walks the focus chain from the password box, so the order is checked on the widgets as they
    // are really linked, not on what the tab order was set to.
    for (const QString& next : {u"Option1"_s, u"Option2"_s, u"cmdOK"_s, u"cmdCancel"_s}) {
        w = w->nextInFocusChain();
        EXPECT_EQ(w->objectName(), next);
    }
}

TEST_F(LockTest, ShownOptionFollowsTheLockAndSetsTheChoice)
{
    const struct {
        Int16 lock;
        bool option1;
        Int16 lockNew;
    } cases[] = {{1, true, 1}, {0, false, 0}, {2, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock);
        auto form = open(c.lock);
        EXPECT_EQ(option(*form, 1)->isChecked(), c.option1);
        EXPECT_EQ(option(*form, 2)->isChecked(), !c.option1);
        EXPECT_EQ(G_LockNew, c.lockNew);
        // Clicks the option that is not shown, so the choice must flip: with a lock of 1 the
        // second option is clicked and G_LockNew goes from 1 to 0.
        option(*form, c.option1 ? 2 : 1)->click();
        EXPECT_EQ(G_LockNew, c.lockNew == 1 ? 0 : 1) << "the choice follows the option shown on";
    }
}

TEST_F(LockTest, RightPasswordConfirms)
{
    auto form = open(1);
    password(*form)->setText(u"fern"_s);
    ok(*form);
    EXPECT_TRUE(form->LockOK);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Confirming only sets LockOK; the caller of the screen is left to apply G_LockNew to G_Lock.
    EXPECT_EQ(G_Lock, 1) << "the screen itself changes nothing";
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LockTest, RefusedPasswordsKeepTheScreenOpen)
{
    const struct {
        const char16_t* typed;
        QString message;
    } cases[] = {
        {u"", kEmptyMessage},      {u"Fern", kWrongMessage}, {u"fern ", kWrongMessage},
        {u" fern", kWrongMessage}, {u"FERN", kWrongMessage}, {u"fer", kWrongMessage},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        messages.clear();
        auto form = open(1);
        password(*form)->setText(typed);
        // Clears the selection and moves focus away before OK, so the checks below can only pass
        // if the refusal itself refocuses the password box and selects all of it.
        password(*form)->deselect();
        option(*form, 1)->setFocus();
        ok(*form);

        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(messages.shown[0].title, u"ﾛｸﾞｲﾝ"_s);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
        EXPECT_FALSE(form->LockOK);
        EXPECT_TRUE(form->isVisible());
        // For an empty entry there is nothing to select, so focus and selection are checked only
        // for typed text.
        if (!typed.isEmpty()) {
            EXPECT_EQ(form->focusWidget(), password(*form));
            EXPECT_EQ(password(*form)->selectionStart(), 0);
            EXPECT_EQ(password(*form)->selectedText().size(), typed.size());
        }
    }
}

TEST_F(LockTest, NoLimitOnAttempts)
{
    auto form = open(0);
    for (int i = 0; i < 5; ++i) {
        password(*form)->setText(u"ferm"_s);
        ok(*form);
    }
    password(*form)->setText(u"fern"_s);
    ok(*form);
    // Five refusals give five messages, and the sixth, correct attempt is still accepted.
    EXPECT_EQ(messages.shown.size(), 5u);
    EXPECT_TRUE(form->LockOK);
}

TEST_F(LockTest, PasswordIsCheckedAgainstTheStoredHash)
{
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        // Once a password is stored, the stored hash replaces the one the other tests accept, so
        // that one is refused.
        ASSERT_TRUE(Zel_SetLockPassword(db, u"sakura"_s));
    }
    auto form = open(0);
    password(*form)->setText(u"fern"_s);
    ok(*form);
    EXPECT_FALSE(form->LockOK);
    EXPECT_EQ(messages.texts(), QStringList{kWrongMessage});
    password(*form)->setText(u"sakura"_s);
    ok(*form);
    EXPECT_TRUE(form->LockOK);
}

TEST_F(LockTest, EnterActsAsOkAndEscapeAsCancel)
{
    const struct {
        Qt::Key key;
        bool lockOK;
        QDialog::DialogCode result;
    } cases[] = {{Qt::Key_Return, true, QDialog::Accepted},
                 {Qt::Key_Enter, true, QDialog::Accepted},
                 {Qt::Key_Escape, false, QDialog::Rejected}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto form = open(1);
        QTest::keyClicks(password(*form), u"fern"_s);
        QTest::keyClick(password(*form), c.key);
        EXPECT_EQ(form->LockOK, c.lockOK);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), c.result);
    }
}

TEST_F(LockTest, EnterOnTheFocusedCancelButtonCancels)
{
    auto form = open(1);
    option(*form, 2)->click();
    QTest::keyClicks(password(*form), u"fern"_s);
    QPushButton* cancel = Find<QPushButton>(form.get(), u"cmdCancel"_s);
    cancel->setFocus();
    // A focused push button takes Return before the default button does, so this cancels even
    // though the password typed is right.
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_FALSE(form->LockOK);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(LockTest, CloseBoxIsCancel)
{
    auto form = open(1);
    password(*form)->setText(u"fern"_s);
    // Closing through the window counts as a rejection, and the right password left in the box is
    // ignored.
    form->close();
    EXPECT_FALSE(form->LockOK);
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(LockTest, TypedCharactersShowAsStars)
{
    auto form = open(0);
    password(*form)->setText(u"fern"_s);
    EXPECT_EQ(password(*form)->displayText(), u"****"_s);
}

} // namespace
