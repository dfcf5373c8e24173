/*
 * Builds the fixed-size version dialog: the application icon, the program name with its version in
 * a larger bold font, a one-line description, and an OK button that closes it with accept.
 */
#include "Form_Version.h"

#include "AppIcon.h"

#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QLabel>

using namespace Qt::StringLiterals;

Form_Version::Form_Version(QWidget* parent)
    : Zel_Screen(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(u"Form_トモリエバージョン"_s);
    setWindowTitle(u"トモリエバージョン"_s);
    setFixedSize(Zel_Twips(6000), Zel_Twips(2280));
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground));

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(u"picIcon"_s);
    Zel_Place(picIcon, 300, 300, 720, 720);
    // The pixmap is requested at the label's width, so this call must follow Zel_Place, which sets
    // that width to the 720-twip square.
    picIcon->setPixmap(Zel_AppPixmap(picIcon->width()));
    // The title beside it says what the icon would.
    HideDecoration(picIcon);

    auto* Label1 = new QLabel(u"トモリエ  Version 2.0.1"_s, this);
    Label1->setObjectName(u"Label1"_s);
    QFont titleFont = Label1->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    Zel_Place(Label1, 1260, 330, 4200, 400);

    auto* lblDescription = new QLabel(u"家族の写真を整理して楽しむアルバムソフトです。"_s, this);
    lblDescription->setObjectName(u"lblDescription"_s);
    Zel_Place(lblDescription, 1260, 840, 4560, 300);

    auto* cmdOK = new PictureButton(u"OK"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdOK->setFace(QString::fromUtf16(kButtonFace));
    // As the default button that also holds the focus, OK answers Enter at once.
    cmdOK->setDefault(true);
    Zel_Place(cmdOK, 4500, 1560, 1215, 420);
    cmdOK->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &Form_Version::cmdOK_Click);
}

void Form_Version::cmdOK_Click()
{
    accept();
}
