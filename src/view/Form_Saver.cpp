/*
 * Plays G_PlayList once as a full-screen screensaver. The constructor sizes the window to the
 * screen, holds off desktop blanking and starts Timer1. Each timeout asks SaverSteps for the next
 * entry and shows its photo and texts, and the tick after the last entry closes the screen. A left
 * click on the photo or Escape also closes it. done stops the timer, drops the blanking hold and
 * empties the batch's globals. One process-wide HosokuSource serves every saver.
 */
#include "Form_Saver.h"

#include "ScreenBlanking.h"

#include "db/Zel_ConstDef.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
Form_Saver::HosokuSource& hosokuSource()
{
    // Built on first use and shared by every Form_Saver; it is read again at each photo, so a new
    // source also reaches a running show at its next photo.
    static Form_Saver::HosokuSource source;
    return source;
}

// A speed of 0 would stop the show for good, with only a click as the way out.
constexpr int kFallbackInterval = 1000;

QLineEdit* makeTextLine(QWidget* parent, const QString& name, const QString& spoken)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAccessibleName(spoken);
    QFont font = box->font();
    font.setPointSizeF(15.75);
    font.setBold(true);
    box->setFont(font);
    box->hide();
    return box;
}
} // namespace

void Form_Saver::SetHosokuSource(HosokuSource source)
{
    hosokuSource() = std::move(source);
}

Form_Saver::Form_Saver(QWidget* parent)
    : Zel_Screen(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_steps(std::clamp<int>(G_PhotoCount, 0, int(G_PlayList.size())))
{
    setObjectName(u"Form_アルバムプレイⅡ表示"_s);
    setWindowTitle(u"スクリーンセーバ"_s);
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground))->setObjectName(u"Image2"_s);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setAccessibleName(u"写真"_s);
    Image1->setScaledContents(true);
    Image1->installEventFilter(this);
    Image1->hide();
    T_Hosoku = makeTextLine(this, u"T_Hosoku"_s, u"補足"_s);
    T_Coment = makeTextLine(this, u"T_Coment"_s, u"タイトル"_s);

    OpenDatabase();
    // The settings decide, not the switches last used on the player.
    G_ShowTitle = G_PlayComent;
    G_ShowHosoku = G_PlayHosoku;

    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        setGeometry(screen->geometry());
    }
    setWindowState(Qt::WindowFullScreen);

    m_blanking = std::make_unique<ScreenBlankingHold>(u"スクリーンセーバ表示中"_s);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    // The interval is in milliseconds; a negative speed also falls back.
    Timer1->setInterval(G_PlaySpeed > 0 ? int(G_PlaySpeed) : kFallbackInterval);
    connect(Timer1, &QTimer::timeout, this, &Form_Saver::Timer1_Timer);
    // The first photo comes after one interval.
    Timer1->start();
}

Form_Saver::~Form_Saver() = default;

void Form_Saver::Timer1_Timer()
{
    const int index = m_steps.Tick();
    if (index < 0) {
        // accept goes through done, which stops the timer and clears the list.
        accept();
        return;
    }
    S_ShowPhoto(index);
}

void Form_Saver::S_ShowPhoto(int index)
{
    m_current = index;
    const PlayItem& item = G_PlayList.at(index);
    const HosokuSource& source = hosokuSource();
    // Without a source the supplement is empty; the same text becomes the photo's tooltip.
    const QString hosoku = source ? source(m_db, item) : QString();
    T_Hosoku->setText(hosoku);
    T_Hosoku->setVisible(G_ShowHosoku != 0);
    Image1->setToolTip(hosoku);
    T_Coment->setText(item.title);
    T_Coment->setVisible(F_ShowTitleLine(G_ShowTitle, item.title));
    S_PlaceTexts();
    S_PlacePhoto();
}

void Form_Saver::S_PlacePhoto()
{
    // Before the first tick there is no photo, so a resize then only places the texts.
    if (m_current < 0) {
        return;
    }
    const QSize screen = size();
    const PlayItem& item = G_PlayList.at(m_current);
    const PictureResult picture =
        m_loader.LoadNow({0, F_PlayItemPath(item),
                          [screen](const QSize& natural) {
                              // The 2500-twip margin shrinks the area the photo fits in, and the
                              // 500-twip lift raises it above the two text lines.
                              return Zel_ViewPhotoRect(screen, natural, Zel_Twips(2500), Zel_Twips(500));
                          },
                          item.turn});
    // A photo that cannot be loaded leaves the screen empty under its own texts; the show goes on.
    if (picture.image.isNull() || picture.rect.isEmpty()) {
        Image1->clear();
        Image1->hide();
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(picture.image));
    Image1->setGeometry(picture.rect);
    Image1->show();
}

void Form_Saver::S_PlaceTexts()
{
    const int w = width();
    const int h = height();
    // The supplement's top is 1400 twips above the bottom and the title's is 900; each is 450
    // high, so the supplement ends at 950, clear of the title.
    T_Hosoku->setGeometry(Zel_Twips(200), h - Zel_Twips(1400), w - Zel_Twips(400), Zel_Twips(450));
    T_Coment->setGeometry(Zel_Twips(200), h - Zel_Twips(900), w - Zel_Twips(400), Zel_Twips(450));
}

void Form_Saver::resizeEvent(QResizeEvent* event)
{
    Zel_Screen::resizeEvent(event);
    S_PlaceTexts();
    S_PlacePhoto();
}

bool Form_Saver::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the photo closes the show; everything else goes to the base
    // filter.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        accept();
        return true;
    }
    return Zel_Screen::eventFilter(watched, event);
}

void Form_Saver::done(int result)
{
    // The timer is stopped before the list is cleared, so no tick can index the emptied list.
    Timer1->stop();
    m_blanking.reset();
    // The batch is over however the show ended.
    S_ClearPhotoArrays();
    G_PhotoFile.clear();
    G_PlayList.clear();
    G_PhotoCount = 0;
    Zel_Screen::done(result);
}
