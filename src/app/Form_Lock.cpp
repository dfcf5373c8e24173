/*
 * A dialog that lets the user switch the access lock only after typing the stored password. The
 * radio buttons write the chosen state into G_LockNew as they toggle, and the constructor checks
 * one of them from G_Lock, so G_LockNew starts in step with what is shown. OK verifies the
 * password through the screen's connection and sets LockOK before accepting; Cancel clears it and
 * rejects.
 */
#include "Form_Lock.h"

#include "db/Settings.h"
#include "db/Zel_ConstDef.h"
#include "platform/Messages.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
// Every message here goes out with the login title, no icon and a single OK button.
void showLoginMessage(QWidget* parent, const QString& text)
{
    Zel_ShowMessage({parent, u"ﾛｸﾞｲﾝ"_s, text, MsgIcon::None, MsgButtons::Ok});
}
} // namespace

Form_Lock::Form_Lock(QWidget* parent) : Zel_Screen(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(u"Form_トモリエロック"_s);
    setWindowTitle(u"トモリエロック"_s);
    setFixedSize(Zel_Twips(4020), Zel_Twips(1800));
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground));
    const QString face = QString::fromUtf16(kButtonFace);

    auto* label = new QLabel(u"ﾊﾟｽﾜｰﾄﾞ"_s, this);
    label->setObjectName(u"lblLabels(1)"_s);
    Zel_Place(label, 360, 180, 1000, 300);

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(u"txtPassword"_s);
    txtPassword->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*", not the style's bullet.
    txtPassword->setStyleSheet(u"lineedit-password-character: 42;"_s);
    // With input methods disabled, the password field takes plain key input and no composition
    // window opens.
    txtPassword->setAttribute(Qt::WA_InputMethodEnabled, false);
    Zel_Place(txtPassword, 1440, 120, 2280, 360);
    NameByLabel(label, txtPassword);

    Option1 = new PictureRadio(u"ロックする"_s, this);
    Option1->setObjectName(u"Option1"_s);
    Option1->setFace(face);
    Zel_Place(Option1, 600, 600, 1380, 390);

    Option2 = new PictureRadio(u"ロックしない"_s, this);
    Option2->setObjectName(u"Option2"_s);
    Option2->setFace(face);
    Zel_Place(Option2, 2100, 600, 1560, 390);

    cmdOK = new PictureButton(u"OK"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdOK->setFace(face);
    cmdOK->setDefault(true);
    Zel_Place(cmdOK, 300, 1140, 1215, 420);

    cmdCancel = new PictureButton(u"ｷｬﾝｾﾙ"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    cmdCancel->setFace(face);
    // Cancel never becomes the default even when focused, so Enter always goes to OK.
    cmdCancel->setAutoDefault(false);
    Zel_Place(cmdCancel, 2460, 1140, 1215, 420);

    setTabOrder(txtPassword, Option1);
    setTabOrder(Option1, Option2);
    setTabOrder(Option2, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // toggled fires both for the button turning on and for the one turning off, and each handler
    // acts only on the turning on.
    connect(Option1, &QRadioButton::toggled, this, &Form_Lock::Option1_Click);
    connect(Option2, &QRadioButton::toggled, this, &Form_Lock::Option2_Click);
    connect(cmdOK, &QPushButton::clicked, this, &Form_Lock::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &Form_Lock::cmdCancel_Click);

    // The stored password hash is read through the screen's own connection.
    OpenDatabase();
    // Showing an option on counts as choosing it, so G_LockNew always matches the screen.
    if (G_Lock != 0) {
        Option1->setChecked(true);
    } else {
        Option2->setChecked(true);
    }
    // Focus goes to the password after the options are set, so typing can start at once.
    txtPassword->setFocus();
}

Form_Lock::~Form_Lock() = default;

void Form_Lock::Option1_Click(bool on)
{
    if (on) {
        G_LockNew = 1;
    }
}

void Form_Lock::Option2_Click(bool on)
{
    if (on) {
        G_LockNew = 0;
    }
}

void Form_Lock::cmdOK_Click()
{
    const QString typed = txtPassword->text();
    // An empty password is refused before any check against the stored hash.
    if (typed.isEmpty()) {
        showLoginMessage(this, u"ﾊﾟｽﾜｰﾄﾞを入力してください !"_s);
        return;
    }
    if (!Zel_CheckLockPassword(m_db, typed)) {
        showLoginMessage(this, u"ﾊﾟｽﾜｰﾄﾞが正しくありません。もう一度入力してください !"_s);
        // After a wrong password the text is selected, so the next typing replaces it.
        txtPassword->setFocus();
        txtPassword->selectAll();
        return;
    }
    LockOK = true;
    accept();
}

void Form_Lock::cmdCancel_Click()
{
    LockOK = false;
    reject();
}
