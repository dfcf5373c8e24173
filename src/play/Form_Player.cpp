/*
 * Runs the full-screen slideshow: PlayerLogic decides which photo goes on which tile at each step,
 * and this form turns each StepOutcome into pictures and texts on the tiles. Every control handler
 * calls into m_logic first, then sync() copies the logic's state into the buttons, labels,
 * position slider and QTimer. New tile fills wait in m_pending, keyed by tile, and go to the
 * PictureLoader as one numbered page. Picture_Ready shows each tile as its picture arrives, and
 * Page_Done shows whatever is left as an empty tile, so a tile's texts and picture always change
 * together. Only results for the newest page (m_page) are used, and once nothing is pending the
 * next step is prefetched.
 */
#include "Form_Player.h"

#include "platform/BusyPointer.h"
#include "platform/Clock.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A function-local static, so every player shares one opener; it stays empty until
// SetSingleViewOpener is called, and Image1_Click tests it before calling.
Form_Player::SingleViewOpener& singleViewOpener()
{
    static Form_Player::SingleViewOpener opener;
    return opener;
}

// The play list may be shorter than its count when a pickup went wrong: never read past it.
int sharedPlayCount()
{
    // Example: G_PhotoCount 10 with 7 entries in G_PlayList gives 7; a negative count gives 0.
    return std::max(0, std::min(G_PhotoCount, int(G_PlayList.size())));
}

PlayGrid sharedGrid()
{
    // Each side is clamped to 1..kPlayMaxSide, so a stored 0 or a negative value still gives one
    // column or row.
    return {std::clamp<int>(G_PlayX, 1, kPlayMaxSide), std::clamp<int>(G_PlayY, 1, kPlayMaxSide)};
}

PlayMode sharedMode()
{
    // Stored values outside 0..2 are pulled to the nearest of the three modes, which match the
    // three mode combo entries.
    return PlayMode(std::clamp<int>(G_PlayAll, 0, 2));
}

PlayRepeat sharedRepeat()
{
    return PlayRepeat(std::clamp<int>(G_PlayRepert, 0, 1));
}

// Busy pointer for as long as the guard lives.

} // namespace

// Replaces the opener for every later tile click, in every player.
void Form_Player::SetSingleViewOpener(SingleViewOpener opener)
{
    singleViewOpener() = std::move(opener);
}

// m_logic is built from the clamped shared settings before any widget exists; buildControls must
// come before anything below that touches a control.
Form_Player::Form_Player(QWidget* parent)
    : Zel_Screen(parent), m_logic(sharedPlayCount(), sharedGrid(), sharedMode(), sharedRepeat(), G_PlaySpeed)
{
    setObjectName(u"Form_アルバムプレイ"_s);
    setWindowTitle(u"アルバムプレイ"_s);
    buildControls();

    m_loader = new PictureLoader(this);
    connect(m_loader, &PictureLoader::pictureReady, this, &Form_Player::Picture_Ready);
    connect(m_loader, &PictureLoader::pageDone, this, &Form_Player::Page_Done);

    // The whole of the owner's screen.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        setGeometry(screen->geometry());
    }
    setWindowState(Qt::WindowFullScreen);

    // The lookup tables are read once here, so S_FillTile reads nothing from the database; the
    // current year is fixed when the screen opens and drives the "years ago" text.
    OpenDatabase();
    m_lookup.Read(m_db);
    m_currentYear = Zel_Today().year();

    // G_ShowTitle and G_ShowHosoku are what S_FillTile reads, so they are set from the play
    // settings before any tile is filled.
    m_enlarge = G_PlayZoom == 1;
    m_kakudai->setChecked(m_enlarge);
    G_ShowTitle = G_PlayComent;
    m_coment->setChecked(G_ShowTitle == 1);
    G_ShowHosoku = G_PlayHosoku;
    m_hosoku->setChecked(G_ShowHosoku == 1);

    // At least 1 as the maximum, so an empty play list still gives the slider a valid range.
    m_slider2->setRange(1, std::max(1, m_logic.count()));
    {
        const QSignalBlocker modeBlock(m_mode);
        const QSignalBlocker repeatBlock(m_repeat);
        // Items are added in enum order, so a combo index is the PlayMode or PlayRepeat value the
        // handlers cast it to.
        m_mode->addItems({u"順次"_s, u"段"_s, u"一括"_s});
        m_mode->setCurrentIndex(int(m_logic.mode()));
        m_repeat->addItems({u"繰り返す"_s, u"繰り返さない"_s});
        m_repeat->setCurrentIndex(int(m_logic.repeat()));
    }

    m_layout.columns = m_logic.grid().columns;
    m_layout.rows = m_logic.grid().rows;
    // One path slot per tile of the grid; showTile writes each tile's file into its slot.
    G_PhotoFile = QStringList(m_logic.grid().tiles());
    S_PlayLayout();

    {
        const QSignalBlocker block(m_slider1);
        m_slider1->setValue(m_logic.interval());
    }
    // Label3 is filled by hand because the slider's valueChanged is not connected yet.
    m_label3->setText(QString::number(m_logic.interval()));
    sync();

    connect(m_timer, &QTimer::timeout, this, &Form_Player::Timer1_Timer);
    connect(m_startEnd, &QPushButton::clicked, this, &Form_Player::C_Disp_Start_End_Click);
    connect(m_next, &QPushButton::clicked, this, &Form_Player::C_Disp_Next_Click);
    connect(m_mode, &QComboBox::activated, this, &Form_Player::C_Disp_Jyotai_Click);
    connect(m_repeat, &QComboBox::activated, this, &Form_Player::C_Disp_Repert_Click);
    connect(m_kakudai, &QCheckBox::toggled, this, &Form_Player::C_Kakudai_Click);
    connect(m_coment, &QCheckBox::toggled, this, &Form_Player::C_Coment_Click);
    connect(m_hosoku, &QCheckBox::toggled, this, &Form_Player::C_Hosoku_Click);
    connect(m_end, &QPushButton::clicked, this, &Form_Player::C_End_Click);
    connect(m_slider1, &QSlider::sliderPressed, this, &Form_Player::Slider_Pressed);
    connect(m_slider1, &QSlider::valueChanged, this, &Form_Player::Slider1_Change);
    connect(m_slider1, &QSlider::sliderReleased, this, &Form_Player::Slider1_Released);
    connect(m_slider2, &QSlider::sliderPressed, this, &Form_Player::Slider_Pressed);
    connect(m_slider2, &QSlider::sliderReleased, this, &Form_Player::Slider2_Released);
    connect(m_slider2, &QSlider::valueChanged, this, &Form_Player::Slider2_Change);
}

void Form_Player::done(int result)
{
    // Nothing may land on the tiles once the screen is closing.
    m_timer->stop();
    m_loader->Cancel();
    // With nothing pending, Picture_Ready finds no slot for a late result and Page_Done has no
    // tile to show.
    m_pending.clear();
    Zel_Screen::done(result);
}

void Form_Player::resizeEvent(QResizeEvent* event)
{
    Zel_Screen::resizeEvent(event);
    // The layout is in twips and depends on the form's size, so every resize places tiles and
    // controls again.
    S_PlayLayout();
}

int Form_Player::PlayCount() const
{
    return m_logic.count();
}

// m_syncing stays true while controls are updated, so the setValue on Slider2 does not come back
// as a user move through Slider2_Change.
void Form_Player::sync(bool restartClock)
{
    m_syncing = true;
    m_startEnd->setText(m_logic.running() ? u"ストップ"_s : u"スタート"_s);
    m_next->setEnabled(m_logic.nextEnabled());
    const bool remain = m_logic.remainVisible();
    for (QLabel* label : m_label1) {
        label->setVisible(remain);
    }
    const RemainText& r = m_logic.remain();
    const QString numbers[] = {r.hours, r.minutes, r.seconds};
    for (int k = 0; k < 3; ++k) {
        m_label2[k]->setText(numbers[k]);
        m_label2[k]->setVisible(remain);
    }
    // While the user holds the position slider, its thumb is left where the user put it.
    if (!m_slider2->isSliderDown()) {
        m_slider2->setValue(m_logic.slider2());
    }
    m_timer->setInterval(m_logic.interval());
    // restartClock starts the interval again from zero after a step was shown; without it, a clock
    // that is already running keeps its phase.
    if (!m_logic.timerOn()) {
        m_timer->stop();
    } else if (restartClock || !m_timer->isActive()) {
        m_timer->start();
    }
    m_syncing = false;
}

void Form_Player::Timer1_Timer()
{
    const StepOutcome step = m_logic.Tick();
    showStep(step);
    // The clock restarts so the full interval passes after this step before the next one.
    sync(true);
}

void Form_Player::C_Disp_Start_End_Click()
{
    // Stopping returns an empty outcome, so showStep changes no tile and sync only stops the
    // clock.
    const StepOutcome step = m_logic.StartStop();
    showStep(step);
    sync(true);
}

void Form_Player::C_Disp_Next_Click()
{
    const Zel_BusyPointer busy;
    showStep(m_logic.Next());
    sync();
}

void Form_Player::C_Disp_Jyotai_Click(int index)
{
    // ChooseMode resets the tile and row cursors, so the step prefetched before no longer applies
    // and is asked for again.
    m_logic.ChooseMode(PlayMode(std::clamp(index, 0, 2)));
    sync();
    prefetchNext();
}

void Form_Player::C_Disp_Repert_Click(int index)
{
    m_logic.ChooseRepeat(PlayRepeat(std::clamp(index, 0, 1)));
    sync();
    prefetchNext();
}

void Form_Player::C_Kakudai_Click(bool on)
{
    // Only fills created from now on use the new setting; tiles already shown keep their size.
    m_enlarge = on;
    prefetchNext();
}

void Form_Player::C_Coment_Click(bool on)
{
    G_ShowTitle = on ? 1 : 0;
    prefetchNext();
}

void Form_Player::C_Hosoku_Click(bool on)
{
    G_ShowHosoku = on ? 1 : 0;
    prefetchNext();
}

void Form_Player::C_End_Click()
{
    // The clock and loader stop before the shared lists are cleared, since S_FillTile and
    // Image1_Click index G_PlayList.
    m_timer->stop();
    m_loader->Cancel();
    S_ClearPhotoArrays();
    G_PhotoFile.clear();
    G_PlayList.clear();
    accept();
}

void Form_Player::Slider_Pressed()
{
    // Both sliders share this handler: the logic pauses the clock and remembers whether it was
    // running, and a second press while held is ignored.
    m_logic.SliderPressed();
    sync();
}

void Form_Player::Slider1_Change(int value)
{
    // Runs on every move, including drags; the clock is paused while the slider is held, so the
    // new interval takes effect after release.
    m_logic.Slider1Changed(value);
    m_label3->setText(QString::number(m_logic.interval()));
    sync();
}

void Form_Player::Slider1_Released()
{
    const StepOutcome step = m_logic.Slider1Released();
    showStep(step);
    // The clock is restarted only when the release actually showed a step, i.e. when the clock had
    // been running before the press.
    sync(!step.fills.isEmpty());
}

void Form_Player::Slider2_Released()
{
    // The logic clamps the value into 1..count, jumps the position there and runs one step only if
    // the clock had been running.
    const StepOutcome step = m_logic.Slider2Released(m_slider2->value());
    showStep(step);
    sync(!step.fills.isEmpty());
    // The next step now starts from the new position, so it is prefetched again.
    prefetchNext();
}

void Form_Player::Slider2_Change(int)
{
    // Keys move the slider without pressing it: take such a move as a press and release.
    if (m_syncing || m_slider2->isSliderDown()) {
        return;
    }
    Slider_Pressed();
    Slider2_Released();
}

// The clock is paused, the clicked tile's data goes into the shared G_View variables (the tile
// index 1-based) and the single view opens; afterwards the view variables are cleared and the
// clock resumes as it was.
void Form_Player::Image1_Click(int tile)
{
    m_logic.PauseForView();
    sync();
    G_ViewIndex = tile + 1;
    G_ViewPhoto = m_tiles[tile].photo;
    G_ViewHosoku = m_tiles[tile].hosoku->text();
    G_PreviewTitle = m_tiles[tile].coment->text();
    const int photo = G_ViewPhoto;
    // An empty tile has photo 0, so its turn is read as 0 and no redraw follows.
    const int turn = photo >= 1 && photo <= PlayCount() ? G_PlayList[photo - 1].turn : 0;
    if (singleViewOpener()) {
        singleViewOpener()(this);
    }
    G_ViewIndex = 0;
    G_ViewPhoto = 0;
    // If the single view changed the photo's turn, every tile showing that photo is loaded again.
    if (photo >= 1 && photo <= PlayCount() && G_PlayList[photo - 1].turn != turn) {
        redrawPhoto(photo);
    }
    m_logic.ResumeAfterView();
    sync();
}

// ---- Filling tiles ---------------------------------------------------------------------------

Form_Player::PendingTile Form_Player::S_FillTile(int photo) const
{
    // Callers pass a photo in 1..PlayCount: showStep and redrawPhoto check it, and the logic's
    // fills stay in that range.
    const PlayItem& item = G_PlayList[photo - 1];
    PendingTile p;
    p.path = F_PlayFilePath(item);
    p.hosoku = F_HosokuText(item, m_lookup, m_currentYear);
    // A single space is how a record says "no title".
    if (!item.title.trimmed().isEmpty()) {
        p.title = item.title;
    }
    // A title is shown only when the record has one and titles are switched on.
    p.titleShown = !p.title.isEmpty() && G_ShowTitle == 1;
    p.hosokuShown = G_ShowHosoku == 1;
    p.enlarge = m_enlarge;
    p.turn = item.turn;
    p.photo = photo;
    // The picture area grows over the title and supplement boxes when they are hidden; it is
    // converted from layout twips to pixels.
    const QRect area = S_PictureArea(m_layout, p.titleShown, p.hosokuShown);
    p.area = Zel_TwipsRect(area.x(), area.y(), area.width(), area.height());
    return p;
}

PictureRequest Form_Player::request(int tile, const PendingTile& pending) const
{
    PictureRequest r;
    r.slot = tile;
    r.path = pending.path;
    // The box size and enlarge flag are captured by value, so the loader can run the fit later
    // without reading the form; the fit is placed at the box's origin and showTile moves it into
    // the tile.
    r.fit = [box = pending.area.size(), enlarge = pending.enlarge](const QSize& natural) {
        return S_PictureFit(natural, QRect(QPoint(), box), enlarge);
    };
    r.turn = pending.turn;
    return r;
}

void Form_Player::showStep(const StepOutcome& step)
{
    if (step.fills.isEmpty()) {
        return;
    }
    for (const TileFill& fill : step.fills) {
        // Fills outside the play list or the tile array are dropped; insert replaces an older
        // pending fill of the same tile, so only the newest photo of each tile loads.
        if (fill.photo >= 1 && fill.photo <= PlayCount() && fill.tile < kPlayMaxTiles) {
            m_pending.insert(fill.tile, S_FillTile(fill.photo));
        }
    }
    loadPending();
}

void Form_Player::redrawPhoto(int photo)
{
    // Only tiles of the current grid are searched; a photo may be on more than one tile.
    for (int tile = 0; tile < m_logic.grid().tiles() && tile < kPlayMaxTiles; ++tile) {
        if (m_tiles[tile].photo == photo) {
            m_pending.insert(tile, S_FillTile(photo));
        }
    }
    if (!m_pending.isEmpty()) {
        loadPending();
    }
}

void Form_Player::loadPending()
{
    // Tiles of an earlier step whose pictures have not arrived yet go along with this page.
    QVector<PictureRequest> requests;
    requests.reserve(m_pending.size());
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        requests.push_back(request(it.key(), it.value()));
    }
    // Each call starts a new page with all pending tiles, and the new page number makes results of
    // older pages be ignored.
    m_page = m_loader->LoadPage(requests);
}

void Form_Player::Picture_Ready(quint64 page, const PictureResult& result)
{
    if (page != m_page) {
        return;
    }
    // The slot must still be pending for the same file; anything else is a stale result.
    const auto it = m_pending.constFind(result.slot);
    if (it == m_pending.cend() || it->path != result.path) {
        return;
    }
    showTile(result.slot, *it, result);
    m_pending.erase(it);
}

void Form_Player::Page_Done(quint64 page)
{
    if (page != m_page) {
        return;
    }
    // Whatever the loader did not deliver could not be loaded.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        // An empty result makes showTile leave the picture empty while the texts still appear.
        showTile(it.key(), it.value(), PictureResult{});
    }
    m_pending.clear();
    // Nothing is pending now, so the next step can be fetched ahead.
    prefetchNext();
}

void Form_Player::showTile(int tile, const PendingTile& p, const PictureResult& result)
{
    Tile& t = m_tiles[tile];
    t.hosoku->setText(p.hosoku);
    // The box shows from the start of a long text.
    t.hosoku->setCursorPosition(0);
    t.hosoku->setVisible(p.hosokuShown);
    t.coment->setText(p.title);
    t.coment->setCursorPosition(0);
    t.coment->setVisible(p.titleShown);

    // A picture that could not be loaded leaves the tile empty, never the previous photo.
    t.image->setImage(result.image);
    // The loader's fit is relative to the area's origin, so it is shifted into tile coordinates;
    // with no picture or an empty fit the widget takes the whole area.
    const QRect fit = result.image.isNull() ? QRect() : result.rect.translated(p.area.topLeft());
    t.image->setGeometry(fit.isEmpty() ? p.area : fit);
    t.image->setToolTip(p.hosoku);
    t.image->setAccessibleName(u"写真 "_s + QFileInfo(p.path).fileName());
    t.image->setAccessibleDescription(p.hosoku);
    t.image->show();
    t.frame->setAccessibleDescription(p.title.isEmpty() ? p.hosoku : p.title + u' ' + p.hosoku);
    t.frame->show();
    t.photo = p.photo;
    // G_PhotoFile was sized to the tile count at opening, so the slot is written only when it
    // exists.
    if (tile < G_PhotoFile.size()) {
        G_PhotoFile[tile] = p.path;
    }
}

void Form_Player::prefetchNext()
{
    // Prefetching waits until the current page is done, and an empty play list has no next step.
    if (PlayCount() < 1 || !m_pending.isEmpty()) {
        return;
    }
    QVector<PictureRequest> requests;
    // PeekNextStep works on a copy of the cursor, so looking ahead does not advance the show.
    for (const TileFill& fill : m_logic.PeekNextStep()) {
        requests.push_back(request(fill.tile, S_FillTile(fill.photo)));
    }
    m_loader->Prefetch(requests);
}
