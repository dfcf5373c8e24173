/*
 * Shows one photo on the whole screen, with supplement and title lines and buttons to print, close
 * and turn it. The constructor pauses the opener's clock through ClockHold, builds the controls
 * and lays them out. S_Layout reloads and refits the picture at each resize and after each turn. A
 * turn is written to the album first through a short-lived connection, and the play-list item
 * changes only when that succeeds. done and the destructor both end in resumeClock, which gives
 * the clock back once.
 */
#include "Form_SingleView.h"

#include "ViewLayout.h"

#include "db/PhotoTurns.h"
#include "db/Zel_ConstDef.h"
#include "db/Zel_DBAccess.h"
#include "platform/BusyPointer.h"
#include "platform/Messages.h"
#include "platform/Pictures.h"
#include "platform/PrintFile.h"
#include "platform/Printer.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {
QLineEdit* makeTextLine(QWidget* parent, const QString& name, const QString& spoken)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAccessibleName(spoken);
    box->hide();
    return box;
}

// Waiting for lp shows the busy pointer, restored on every way out.
} // namespace

Form_SingleView::Form_SingleView(QWidget* parent, ClockHold clock)
    : Zel_Screen(parent, Qt::Dialog | Qt::FramelessWindowHint), m_clock(std::move(clock))
{
    setObjectName(u"Form_アルバムプレイ個別表示"_s);
    setWindowTitle(u"アルバムプレイ個別表示"_s);
    // m_clockHeld records that pause ran, so resume is called only after a pause.
    if (m_clock.pause) {
        m_clock.pause();
        m_clockHeld = true;
    }

    Zel_SetBackground(this, QString::fromUtf16(kFormBackground))->setObjectName(u"Image2"_s);
    const QString face = QString::fromUtf16(kButtonFace);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setAccessibleName(u"写真"_s);
    Image1->setScaledContents(true);
    Image1->installEventFilter(this);
    Image1->hide();

    T_Hosoku = makeTextLine(this, u"T_Hosoku"_s, u"補足"_s);
    T_Coment = makeTextLine(this, u"T_Coment"_s, u"タイトル"_s);

    S_Print = new PictureButton(u"印刷"_s, this);
    S_Print->setObjectName(u"S_Print"_s);
    S_Print->setFace(face);
    S_End = new PictureButton(u"閉じる"_s, this);
    S_End->setObjectName(u"S_End"_s);
    S_End->setFace(face);
    connect(S_Print, &QPushButton::clicked, this, &Form_SingleView::S_Print_Click);
    connect(S_End, &QPushButton::clicked, this, &Form_SingleView::S_End_Click);
    // face is captured by reference, which holds because the lambda is used only within this
    // constructor.
    const auto turnButton = [this, &face](const QString& name, const QString& text) {
        auto* button = new PictureButton(text, this);
        button->setObjectName(name);
        button->setFace(face);
        // Only a photo of the album can be turned, and not while the album is locked.
        button->setVisible(Item() != nullptr);
        button->setEnabled(G_Lock != 1);
        return button;
    };
    S_TurnLeft = turnButton(u"S_TurnLeft"_s, u"左に回す"_s);
    S_TurnRight = turnButton(u"S_TurnRight"_s, u"右に回す"_s);
    S_TurnFlip = turnButton(u"S_TurnFlip"_s, u"上下を反転"_s);
    connect(S_TurnLeft, &QPushButton::clicked, this, &Form_SingleView::S_TurnLeft_Click);
    connect(S_TurnRight, &QPushButton::clicked, this, &Form_SingleView::S_TurnRight_Click);
    connect(S_TurnFlip, &QPushButton::clicked, this, &Form_SingleView::S_TurnFlip_Click);
    // Reading order: the turns, then 印刷 and 閉じる.
    setTabOrder(S_TurnLeft, S_TurnRight);
    setTabOrder(S_TurnRight, S_TurnFlip);
    setTabOrder(S_TurnFlip, S_Print);
    setTabOrder(S_Print, S_End);

    // The path is fixed for the view's life; an empty one (a tile number pointing at no tile)
    // fails to load, and the photo area stays empty.
    m_path = F_ViewPhotoPath();
    T_Hosoku->setText(G_ViewHosoku);
    T_Coment->setText(G_PreviewTitle);
    Image1->setToolTip(G_ViewHosoku);

    // The whole of the opener's screen; the layout follows the size the window gets.
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        setGeometry(screen->geometry());
    }
    setWindowState(Qt::WindowFullScreen);
    // Lays out once with the geometry just set; resizeEvent lays out again whenever the size
    // changes.
    S_Layout();
}

Form_SingleView::~Form_SingleView()
{
    resumeClock();
}

void Form_SingleView::S_Layout()
{
    const int w = width();
    const int h = height();

    const QSize screen = size();
    PictureResult picture;
    {
        // The whole photo is decoded for the screen while the user waits.
        const Zel_BusyPointer busy;
        const PlayItem* item = Item();
        picture =
            m_loader.LoadNow({0, m_path,
                              [screen](const QSize& natural) {
                                  return Zel_ViewPhotoRect(screen, natural, Zel_Twips(2500), Zel_Twips(500));
                              },
                              item ? item->turn : 0});
    }
    // A picture that cannot be loaded leaves the area empty; the texts still show.
    if (picture.image.isNull() || picture.rect.isEmpty()) {
        Image1->clear();
        Image1->hide();
    } else {
        Image1->setPixmap(QPixmap::fromImage(picture.image));
        Image1->setGeometry(picture.rect);
        Image1->show();
    }

    const int lineHeight = Zel_Twips(400);
    // The texts end where the turn buttons begin, when there are turn buttons.
    const int textWidth = w - Zel_Twips(S_TurnLeft->isVisibleTo(this) ? 4500 : 2000);
    T_Hosoku->setGeometry(Zel_Twips(200), h - Zel_Twips(1400), textWidth, lineHeight);
    T_Hosoku->setVisible(G_ShowHosoku != 0);
    T_Coment->setGeometry(Zel_Twips(200), h - Zel_Twips(900), textWidth, lineHeight);
    T_Coment->setVisible(F_ShowTitleLine(G_ShowTitle, G_PreviewTitle));
    S_Print->setGeometry(w - Zel_Twips(1500), h - Zel_Twips(1400), Zel_Twips(1215), Zel_Twips(420));
    S_End->setGeometry(w - Zel_Twips(1500), h - Zel_Twips(900), Zel_Twips(1215), Zel_Twips(420));
    // The columns start 4200, 2850 and 1500 twips from the right, and each button is 1215 wide, so
    // each gap is 135 twips: 4200 − 1215 = 2985, which is 135 short of 2850.
    S_TurnLeft->setGeometry(w - Zel_Twips(4200), h - Zel_Twips(1400), Zel_Twips(1215), Zel_Twips(420));
    S_TurnRight->setGeometry(w - Zel_Twips(2850), h - Zel_Twips(1400), Zel_Twips(1215), Zel_Twips(420));
    S_TurnFlip->setGeometry(w - Zel_Twips(2850), h - Zel_Twips(900), Zel_Twips(1215), Zel_Twips(420));
}

PlayItem* Form_SingleView::Item() const
{
    // G_ViewPhoto is 1-based and bounded by both the count and the list: with G_PhotoCount 2 and
    // three entries, only 1 and 2 give a record. The pointer goes into the global list and is
    // taken afresh at each use.
    if (G_ViewPhoto < 1 || G_ViewPhoto > std::min(G_PhotoCount, int(G_PlayList.size()))) {
        return nullptr;
    }
    return &G_PlayList[G_ViewPhoto - 1];
}

void Form_SingleView::S_TurnLeft_Click()
{
    Turn(TurnAction::Left);
}

void Form_SingleView::S_TurnRight_Click()
{
    Turn(TurnAction::Right);
}

void Form_SingleView::S_TurnFlip_Click()
{
    Turn(TurnAction::Flip);
}

void Form_SingleView::Turn(TurnAction action)
{
    // A disabled button can still be pressed from outside (a screen reader's action).
    PlayItem* item = Item();
    if (G_Lock == 1 || !item) {
        return;
    }
    // The new turn is worked out from the record's current turn, but it is kept apart until the
    // album has it.
    const int turn = Zel_TurnAfter(item->turn, action);
    bool saved = false;
    {
        // The view keeps no connection of its own: one for this change only.
        Zel_DBAccess db;
        S_DBOpen(db);
        // Saved only when the connection opened and the album took the turn, for the photo keyed
        // by year, month, what, serial and file type.
        saved = db.IsOpen() &&
                F_SavePhotoTurns(
                    db, {{{item->year, item->month, item->what, item->serial, item->fileType}, turn}});
        // The connection is closed whether or not the save succeeded.
        S_DBClose(db);
    }
    if (!saved) {
        Zel_MsgError(this, u"写真の向きを保存できません。"_s);
        return;
    }
    // Updating the record only after the save keeps the shown turn equal to the stored one;
    // S_Layout then redraws with it.
    item->turn = turn;
    S_Layout();
}

void Form_SingleView::resizeEvent(QResizeEvent* event)
{
    Zel_Screen::resizeEvent(event);
    S_Layout();
}

bool Form_SingleView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A left-button release on the photo closes the view as 閉じる does.
        S_End_Click();
        return true;
    }
    return Zel_Screen::eventFilter(watched, event);
}

void Form_SingleView::S_End_Click()
{
    accept();
}

void Form_SingleView::S_Print_Click()
{
    // Cancelling the set-up ends printing without a word.
    if (!Zel_PrinterSetup(this)) {
        return;
    }
    const QPrinter& printer = Zel_Printer();
    PrintFailure failure = PrintFailure::None;
    {
        Zel_BusyPointer busy;
        const PlayItem* item = Item();
        // The file is printed with its turn, on the printer and copy count just set up, under the
        // busy pointer until the scope ends.
        failure = Zel_PrintFile(m_path, printer.printerName(), printer.copyCount(), item ? item->turn : 0);
    }
    if (failure != PrintFailure::None) {
        // The message is chosen by the kind of failure.
        Zel_MsgError(this, Zel_PrintFailureText(failure));
    }
}

void Form_SingleView::done(int result)
{
    // The opener's clock goes on before the base class ends the dialog.
    resumeClock();
    Zel_Screen::done(result);
}

void Form_SingleView::resumeClock()
{
    if (m_clockHeld) {
        // The flag is cleared first, so the destructor's call after done resumes nothing.
        m_clockHeld = false;
        if (m_clock.resume) {
            m_clock.resume();
        }
    }
}
