/*
 * Builds a fixed set of kTiles photo tiles once, lays them out as a grid in twips, and draws pages
 * of pictures and marks on them. Each tile is a frame holding a picture label, overlay labels,
 * three exclusive option buttons, a favourite check box and a turn menu button. DrawPage sets
 * names and marks at once and hands decode requests to PictureLoader. Its pictureReady and
 * pageDone answers are matched against m_page, so results from a replaced page are dropped.
 * m_silent stops marks set by code from being reported as the user's choices, and the event filter
 * turns clicks, keys and focus changes into the grid's signals.
 */
#include "TileGrid.h"

#include "platform/PictureFit.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// Also sets the step between rows: the option row sits exactly one kChoiceHeight above the check
// box.
constexpr int kChoiceHeight = 300; // twips of an option button or the check box
constexpr int kPictureLeft = 30;
constexpr int kPictureTop = 120;
constexpr int kChoiceLeft = 100;
constexpr int kTurnWidth = 560; // twips of the turn menu's button over the picture's top right
// A page whose pictures come from thumbnails is up sooner than a bar could be seen: the bar is
// shown only for a page that is still decoding after this long.
constexpr int kProgressDelayMs = 250;

// Builds per-tile object names, e.g. name "Frame2" and k 5 give "Frame2(5)".
QString Indexed(const char16_t* name, int k)
{
    return QString::fromUtf16(name) + u"("_s + QString::number(k) + u")"_s;
}

// Starts from the application's palette for the widget, so an invalid colour restores the default
// look. Auto-fill is on only for a valid colour, so an unpainted control keeps its normal
// background.
void Paint(QWidget* w, const QColor& colour)
{
    QPalette palette = QApplication::palette(w);
    if (colour.isValid()) {
        palette.setColor(QPalette::Button, colour);
        palette.setColor(QPalette::Window, colour);
    }
    w->setPalette(palette);
    w->setAutoFillBackground(colour.isValid());
}
} // namespace

// Every tile is created here and hidden. Later calls only fill, show, hide and re-place these
// widgets, so the pointers in m_tiles stay valid for the grid's lifetime.
TileGrid::TileGrid(const Style& style, QWidget* parent) : QWidget(parent), m_style(style)
{
    setObjectName(u"TileGrid"_s);
    m_loader = new PictureLoader(this);
    connect(m_loader, &PictureLoader::pictureReady, this, &TileGrid::PictureReady);
    connect(m_loader, &PictureLoader::pageDone, this, &TileGrid::PageFinished);
    for (int k = 0; k < kTiles; ++k) {
        Tile& t = m_tiles.at(static_cast<std::size_t>(k));
        t.frame = new QFrame(this);
        t.frame->setObjectName(Indexed(u"Frame2", k));
        t.frame->setFrameShape(QFrame::Panel);
        t.frame->setFrameShadow(QFrame::Sunken);
        t.image = new QLabel(t.frame);
        t.image->setObjectName(Indexed(u"Image1", k));
        t.image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        t.image->setCursor(Qt::PointingHandCursor);
        // Reachable by Tab, so that Enter or Space opens the photo as a click does; the frame
        // shows where the focus is.
        t.image->setFocusPolicy(Qt::StrongFocus);
        t.image->setStyleSheet(u"QLabel:focus { border: 3px solid palette(highlight); }"_s);
        // Lets eventFilter see this label's clicks and keys and turn them into pictureClicked.
        t.image->installEventFilter(this);
        t.done = new QLabel(u"複写・移動済み"_s, t.frame);
        t.done->setObjectName(Indexed(u"L_Label", k));
        t.done->setAlignment(Qt::AlignCenter);
        t.done->hide();
        t.camera = new QLabel(t.frame);
        t.camera->setObjectName(Indexed(u"L_Camera", k));
        t.camera->setAlignment(Qt::AlignCenter);
        t.camera->setAutoFillBackground(true);
        // The overlays lie over the picture, and passing mouse events through keeps a click on
        // them a click on the picture.
        t.camera->setAttribute(Qt::WA_TransparentForMouseEvents);
        t.camera->hide();
        t.registered = new QLabel(t.frame);
        t.registered->setObjectName(Indexed(u"L_Registered", k));
        t.registered->setAlignment(Qt::AlignCenter);
        t.registered->setWordWrap(true);
        t.registered->setAutoFillBackground(true);
        t.registered->setAttribute(Qt::WA_TransparentForMouseEvents);
        Paint(t.registered, QColor(255, 225, 160));
        t.registered->hide();
        // The group makes the three options exclusive, and its ids 0 to 2 are what Colour reads
        // back through checkedId.
        t.group = new QButtonGroup(t.frame);
        static constexpr std::array<const char16_t*, 3> kNames = {u"Option1", u"Option2", u"Option3"};
        for (int o = 0; o < 3; ++o) {
            auto* option = new QRadioButton(style.options.at(static_cast<std::size_t>(o)), t.frame);
            option->setObjectName(Indexed(kNames.at(static_cast<std::size_t>(o)), k));
            option->installEventFilter(this);
            t.group->addButton(option, o);
            t.options.at(static_cast<std::size_t>(o)) = option;
            // Only the button that turns on emits, so one change of mark gives one markChosen.
            // m_silent hides the setChecked calls made by ShowMark.
            connect(option, &QRadioButton::toggled, this, [this, k, o](bool on) {
                if (on && !m_silent) {
                    Q_EMIT markChosen(k, o);
                }
            });
        }
        t.turn = new QToolButton(t.frame);
        t.turn->setObjectName(Indexed(u"S_Turn", k));
        t.turn->setText(u"回す"_s);
        t.turn->setToolTip(u"写真の向きを変える"_s);
        t.turn->setPopupMode(QToolButton::InstantPopup);
        t.turn->setFocusPolicy(Qt::StrongFocus);
        auto* menu = new QMenu(t.turn);
        static constexpr std::array<std::pair<const char16_t*, TurnAction>, 3> kTurns = {
            {{u"左に回す", TurnAction::Left},
             {u"右に回す", TurnAction::Right},
             {u"上下を反転", TurnAction::Flip}}};
        for (const auto& [text, action] : kTurns) {
            // triggered: a click, a key in the menu and a screen reader's action alike.
            connect(menu->addAction(QString::fromUtf16(text)), &QAction::triggered, this,
                    [this, k, action] { Q_EMIT turnChosen(k, action); });
        }
        t.turn->setMenu(menu);
        t.fav = new QCheckBox(u"お気に入り"_s, t.frame);
        t.fav->setObjectName(Indexed(u"お気に入り", k));
        // Unlike the options, this reports both checking and unchecking.
        connect(t.fav, &QCheckBox::toggled, this, [this, k](bool checked) {
            if (!m_silent) {
                Q_EMIT favouriteClicked(k, checked);
            }
        });
        t.frame->hide();
    }
}

// Six widgets per tile, so the list holds 216 entries for the 36 tiles, including tiles that are
// hidden.
QList<QWidget*> TileGrid::TabOrder() const
{
    QList<QWidget*> order;
    for (const Tile& t : m_tiles) {
        order << t.image << t.turn;
        for (QRadioButton* option : t.options) {
            order << option;
        }
        order << t.fav;
    }
    return order;
}

QRadioButton* TileGrid::Option(int k, int which) const
{
    return m_tiles.at(static_cast<std::size_t>(k)).options.at(static_cast<std::size_t>(which));
}

// Columns and rows are clamped to 1..6, so PageSize never exceeds kTiles. Sizes use integer
// division: a 9000-twip width over 4 columns gives tiles 2250 wide.
void TileGrid::S_Layout(const QRect& areaTwips, int columns, int rows)
{
    m_columns = std::clamp(columns, 1, 6);
    m_rows = std::clamp(rows, 1, 6);
    Zel_Place(this, areaTwips.left(), areaTwips.top(), areaTwips.width(), areaTwips.height());
    m_tileWidth = areaTwips.width() / m_columns;
    m_tileHeight = areaTwips.height() / m_rows;
    for (int k = 0; k < kTiles; ++k) {
        Tile& t = m_tiles.at(static_cast<std::size_t>(k));
        // k 7 with 3 columns gives column 1, row 2. Tiles past PageSize get places below the area,
        // and DrawPage keeps them hidden.
        const int column = k % m_columns;
        const int row = k / m_columns;
        Zel_Place(t.frame, column * m_tileWidth, row * m_tileHeight, m_tileWidth, m_tileHeight);
        PlaceInside(t, {m_tileWidth, m_tileHeight});
    }
}

QRect TileGrid::TileRect(int k) const
{
    return m_tiles.at(static_cast<std::size_t>(k)).frame->geometry();
}

// Works up from the tile's bottom. With height 3000 and checkBottomGap 40, the check box top is
// 2660 and the option row top is 2360.
void TileGrid::PlaceInside(Tile& t, const QSize& size)
{
    const int checkTop = size.height() - m_style.checkBottomGap - kChoiceHeight;
    const int optionTop = checkTop - kChoiceHeight;
    Zel_Place(t.fav, kChoiceLeft, checkTop, std::max(0, size.width() - kChoiceLeft - 30), kChoiceHeight);
    // The three options side by side, sharing what the tile's width gives them.
    const int optionWidth = std::max(0, (size.width() - kChoiceLeft - 30) / 3);
    for (int o = 0; o < 3; ++o) {
        Zel_Place(t.options.at(static_cast<std::size_t>(o)), kChoiceLeft + o * optionWidth, optionTop,
                  optionWidth, kChoiceHeight);
    }
    // Height 3000 with pictureSpare 200 leaves a 2200-high picture box. The max keeps a tiny tile
    // from getting a negative size.
    const int boxHeight = std::max(0, size.height() - (2 * kChoiceHeight + m_style.pictureSpare));
    const int boxWidth = std::max(0, size.width() - 100);
    Zel_Place(t.image, kPictureLeft, kPictureTop, boxWidth, boxHeight);
    // The done label takes the picture's exact box, since DrawPage shows one or the other.
    Zel_Place(t.done, kPictureLeft, kPictureTop, boxWidth, boxHeight);
    // Over the foot of the picture box: the picture keeps the whole box.
    Zel_Place(t.camera, kPictureLeft, kPictureTop + std::max(0, boxHeight - 260), boxWidth,
              std::min(260, boxHeight));
    Zel_Place(t.registered, kPictureLeft, kPictureTop, boxWidth, std::min(520, boxHeight));
    // Right-aligned in the box and raised, so the turn button stays above the picture and the
    // overlays placed before it.
    Zel_Place(t.turn, kPictureLeft + std::max(0, boxWidth - kTurnWidth), kPictureTop,
              std::min(kTurnWidth, boxWidth), std::min(kChoiceHeight, boxHeight));
    t.turn->raise();
}

// Read from tile 0 because S_Layout gives every tile the same size, so this is only meaningful
// after a layout.
QSize TileGrid::BoxSize() const
{
    return m_tiles.front().image->size();
}

void TileGrid::HideAll()
{
    // Stops outstanding decoding and drops the busy pointer, so a cleared grid is not left looking
    // busy.
    m_loader->Cancel();
    EndBusy();
    for (Tile& t : m_tiles) {
        t.frame->hide();
        t.image->clear();
        t.done->hide();
        t.camera->hide();
        t.registered->hide();
    }
}

// The first mark code maps to option 0, the second to 1, and any other value to 2. Neither
// markChosen nor favouriteClicked is emitted for these changes.
void TileGrid::ShowMark(int k, const PhotoMark& mark)
{
    Tile& t = m_tiles.at(static_cast<std::size_t>(k));
    m_silent = true;
    const int which = mark.Mark == kMarkFirst ? 0 : mark.Mark == kMarkSecond ? 1 : 2;
    t.options.at(static_cast<std::size_t>(which))->setChecked(true);
    t.fav->setChecked(mark.Fav != u"0"_s);
    m_silent = false;
    Colour(k);
}

void TileGrid::Colour(int k)
{
    Tile& t = m_tiles.at(static_cast<std::size_t>(k));
    // checkedId is -1 when no option is checked, which leaves all three options unpainted.
    const int which = t.group->checkedId();
    Paint(t.options[0], which == 0 ? QColor(Qt::yellow) : QColor());
    Paint(t.options[1], which == 1 ? QColor(Qt::red) : QColor());
    // The third option always keeps the default look.
    Paint(t.options[2], QColor());
    Paint(t.fav, t.fav->isChecked() ? QColor(Qt::cyan) : QColor());
}

void TileGrid::SetMoveAllowed(int k, bool allowed)
{
    m_tiles.at(static_cast<std::size_t>(k)).options[1]->setEnabled(allowed);
}

void TileGrid::SetEnabledMarks(int k, bool enabled)
{
    Tile& t = m_tiles.at(static_cast<std::size_t>(k));
    for (QRadioButton* option : t.options) {
        option->setEnabled(enabled);
    }
    t.fav->setEnabled(enabled);
}

void TileGrid::DrawPage(const QVector<TileContent>& tiles, bool enlarge, QProgressBar* progress)
{
    m_loader->Cancel();
    // A page that replaces one still drawing keeps the existing busy pointer instead of creating a
    // second.
    if (!m_busy) {
        m_busy.emplace();
    }
    m_received = 0;
    m_progress = progress;
    // Measured once and captured by value in each fit function, so the decoder never reads widget
    // sizes.
    const QSize box = BoxSize();
    QVector<PictureRequest> requests;
    for (int k = 0; k < kTiles; ++k) {
        Tile& t = m_tiles.at(static_cast<std::size_t>(k));
        // Nothing of an earlier page may stay under this page's names and marks.
        t.image->clear();
        // The camera date is set afresh through cameraDateRead when this page's picture arrives.
        t.camera->clear();
        t.camera->hide();
        // The caller may pass fewer tiles than PageSize on the last page, and those extra frames
        // stay hidden.
        if (k >= tiles.size() || k >= PageSize()) {
            t.frame->hide();
            continue;
        }
        const TileContent& c = tiles.at(k);
        t.name = c.name;
        t.image->setToolTip(c.name);
        t.image->setAccessibleName(c.name);
        for (int o = 0; o < 3; ++o) {
            t.options.at(static_cast<std::size_t>(o))
                ->setAccessibleName(m_style.options.at(static_cast<std::size_t>(o)) + u" "_s + c.name);
        }
        t.fav->setAccessibleName(u"お気に入り "_s + c.name);
        t.turn->setAccessibleName(u"回す "_s + c.name);
        // A done file shows the done label instead of its picture and turn button. Its marks are
        // disabled and drawn from a default-constructed PhotoMark, and no decode is requested for
        // it.
        t.turn->setVisible(!c.mark.Done);
        t.done->setVisible(c.mark.Done);
        t.registered->hide();
        t.image->setVisible(!c.mark.Done);
        SetEnabledMarks(k, !c.mark.Done);
        if (!c.mark.Done) {
            // Only matters for files that are not done, since a done file's options are all
            // disabled.
            SetMoveAllowed(k, c.moveAllowed);
        }
        ShowMark(k, c.mark.Done ? PhotoMark{} : c.mark);
        t.frame->show();
        if (!c.mark.Done) {
            requests.append(
                {k, c.path,
                 [box, enlarge](const QSize& natural) { return Zel_FitInBox(natural, box, enlarge); },
                 c.turn});
        }
    }
    if (m_progress) {
        // The maximum is at least 1 because a 0..0 range makes QProgressBar show a busy indicator
        // instead of an empty bar.
        m_progress->setMaximum(std::max(1, int(requests.size())));
        m_progress->setValue(0);
        if (requests.isEmpty()) {
            m_progress->hide();
        }
    }
    // The id returned here is what PictureReady and PageFinished compare against, so answers for
    // earlier pages are ignored.
    m_page = m_loader->LoadPage(requests);
    if (m_progress && !requests.isEmpty() && !m_progress->isVisible()) {
        // The captured page and bar are checked on expiry. The bar appears only if the same page
        // is still drawing into the same bar after the delay.
        QTimer::singleShot(kProgressDelayMs, this, [this, page = m_page, progress = m_progress] {
            if (page == m_page && m_busy && m_progress == progress) {
                progress->show();
            }
        });
    }
}

// Drops answers for a replaced page and slots outside the tile array.
void TileGrid::PictureReady(quint64 page, const PictureResult& result)
{
    if (page != m_page || result.slot < 0 || result.slot >= kTiles) {
        return;
    }
    QLabel* image = m_tiles.at(static_cast<std::size_t>(result.slot)).image;
    if (result.image.isNull()) {
        // A picture that failed to decode leaves the label empty, and eventFilter then ignores
        // clicks and keys on it.
        image->clear();
    } else {
        image->setPixmap(QPixmap::fromImage(result.image));
        // The label is aligned top-left, so these margins place the fitted picture at the offset
        // given in result.rect.
        image->setContentsMargins(result.rect.left(), result.rect.top(), 0, 0);
    }
    if (m_progress) {
        // Every answer counts, including failed ones, so the bar can reach the number of requests.
        m_progress->setValue(++m_received);
    }
    if (!result.image.isNull() && result.taken.isValid()) {
        Q_EMIT cameraDateRead(result.slot, result.taken.date());
    }
}

// Stays hidden on a done tile even with text. Raising the turn button after this label keeps the
// button on top.
void TileGrid::ShowRegistered(int k, const QString& text)
{
    Tile& t = m_tiles.at(static_cast<std::size_t>(k));
    t.registered->setText(text);
    t.registered->setAccessibleName(text.isEmpty() ? QString() : text + u" "_s + t.name);
    t.registered->setVisible(!text.isEmpty() && !t.done->isVisible());
    t.registered->raise();
    t.turn->raise();
}

void TileGrid::ShowCameraDate(int k, const QString& text)
{
    QLabel* camera = m_tiles.at(static_cast<std::size_t>(k)).camera;
    camera->setText(text);
    camera->setAccessibleName(text.isEmpty() ? QString()
                                             : text + u" "_s + m_tiles.at(static_cast<std::size_t>(k)).name);
    camera->setVisible(!text.isEmpty());
    camera->raise();
}

void TileGrid::PageFinished(quint64 page)
{
    // Only the current page may hide the bar and end the busy state.
    if (page != m_page) {
        return;
    }
    if (m_progress) {
        m_progress->hide();
    }
    EndBusy();
    Q_EMIT pageDrawn();
}

void TileGrid::EndBusy()
{
    m_busy.reset();
}

bool TileGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Each tile is checked against the watched object. A picture acts only when it has a pixmap,
    // and its click or key is consumed.
    for (int k = 0; k < kTiles; ++k) {
        const Tile& t = m_tiles.at(static_cast<std::size_t>(k));
        if (watched == t.image && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !t.image->pixmap().isNull()) {
            Q_EMIT pictureClicked(k);
            return true;
        }
        if (watched == t.image && event->type() == QEvent::KeyPress && !t.image->pixmap().isNull()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                Q_EMIT pictureClicked(k);
                return true;
            }
        }
        // A focus leaving any of the tile's options emits optionLeft. The event is not consumed
        // and goes on to the base filter.
        if (event->type() == QEvent::FocusOut) {
            for (QRadioButton* option : t.options) {
                if (watched == option) {
                    Q_EMIT optionLeft(k);
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
