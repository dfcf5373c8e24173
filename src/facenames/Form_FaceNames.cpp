/*
 * Runs the face naming screen. Unnamed faces are read from the album and grouped by likeness on a
 * worker thread. Then kRows groups are shown per page, each as a captioned row of face crops with
 * a suggested person. The user names a whole group, marks it as nobody, takes one face out into a
 * group of its own, or undoes the last naming. Each change rewrites the album and reshapes the
 * groups in memory before the page is redrawn. Crops come from photos decoded once per page by
 * PictureLoader, and m_loadPage drops stale results. m_current is the global index of the current
 * group; m_ready holds back actions until grouping ends.
 */
#include "Form_FaceNames.h"

#include "db/Zel_ConstDef.h"
#include "input/PersonPickerLogic.h"
#include "master/Form_PeopleRegister.h"
#include "platform/BusyPointer.h"
#include "platform/HelpViewer.h"
#include "platform/Messages.h"
#include "platform/PictureLoader.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Face icon side in pixels; the first row's top and the spacing between rows, in twips.
constexpr int kFacePixels = 52;
constexpr int kRowTop = 540;
constexpr int kRowPitch = 1440;
// The crops come from a decode no larger than this, nor smaller than a tile's thumbnail.
constexpr int kLargestDecode = 2000;
constexpr int kSmallestDecode = 256;

// Function-local statics hold the openers for every Form_FaceNames. The photo opener starts empty,
// which keeps 写真を見る disabled, while the register opener defaults to Form_PeopleRegister.
Form_FaceNames::PhotoOpener& photoOpener()
{
    static Form_FaceNames::PhotoOpener opener;
    return opener;
}

Form_FaceNames::RegisterOpener& registerOpener()
{
    static Form_FaceNames::RegisterOpener opener = Zel_OpenModal<Form_PeopleRegister>;
    return opener;
}

// The date without padding, e.g. 2024年3月7日.
QString photoDate(const AlbumPhoto& p)
{
    return u"%1年%2月%3日"_s.arg(p.yy).arg(p.mm).arg(p.dd);
}

} // namespace

void Form_FaceNames::SetPhotoOpener(PhotoOpener opener)
{
    photoOpener() = std::move(opener);
}

// An empty opener brings back the default instead of leaving none.
void Form_FaceNames::SetRegisterOpener(RegisterOpener opener)
{
    registerOpener() = opener ? std::move(opener) : RegisterOpener(Zel_OpenModal<Form_PeopleRegister>);
}

namespace {
// For the current row: a blue frame, and its selected face framed and filled. kOtherRow hides the
// selection in the other rows.
const QString kChosenFace = u"QListView { border: 2px solid #1f5fbf; }"
                            u"QListView::item { border: 3px solid transparent; }"
                            u"QListView::item:selected { border: 3px solid #1f5fbf; background: #1f5fbf; }"_s;
const QString kOtherRow =
    u"QListView::item { border: 3px solid transparent; }"
    u"QListView::item:selected { border: 3px solid transparent; background: transparent; }"_s;
} // namespace

// Loading starts only if the database opens.
Form_FaceNames::Form_FaceNames(QWidget* parent)
    : Zel_Screen(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(u"Form_顔の名前"_s);
    setWindowTitle(u"顔の名前"_s);
    buildControls();
    Zel_CentreOnScreen(this);
    m_loader = new PictureLoader(this);
    connect(m_loader, &PictureLoader::pictureReady, this, &Form_FaceNames::pictureReady);
    connect(&m_grouping, &QFutureWatcherBase::finished, this, &Form_FaceNames::grouped);
    // Whenever a row takes focus, by mouse or key, its group becomes current, but only once
    // grouping is done.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (int r = 0; r < kRows; ++r) {
            if (now == m_rows[r] && m_ready) {
                SetCurrentGroup(m_page * kRows + r);
            }
        }
    });
    if (OpenDatabase()) {
        load();
    }
}

Form_FaceNames::~Form_FaceNames()
{
    // The grouping works on its own copy of the faces; its result is not wanted any more.
    if (m_grouping.isRunning()) {
        // Blocks until the worker ends, so it does not outlive the screen.
        m_grouping.waitForFinished();
    }
}

// All geometry is in twips. Each group is a label above a one-line, non-wrapping list of face
// icons.
void Form_FaceNames::buildControls()
{
    setFixedSize(Zel_Twips(13200), Zel_Twips(10440));
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground));

    auto label = [this](const QString& name, const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        Zel_Place(l, left, top, width, 300);
        return l;
    };
    m_unnamed = label(u"L_Unnamed"_s, QString(), 240, 150, 5000);
    m_photos = label(u"L_Photos"_s, QString(), 5400, 150, 7000);
    m_wait = label(u"L_Wait"_s, u"似ている顔をまとめています…"_s, 240, 900, 6000);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"P_Wait"_s);
    // A 0..0 range shows an indeterminate busy bar.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(u"似ている顔をまとめています"_s);
    m_progress->setFocusPolicy(Qt::NoFocus);
    Zel_Place(m_progress, 240, 1260, 6000, 240);

    for (int r = 0; r < kRows; ++r) {
        const int top = kRowTop + r * kRowPitch;
        m_rowLabels[r] = label(u"L_Group(%1)"_s.arg(r), QString(), 240, top, 12700);
        auto* list = new QListWidget(this);
        list->setObjectName(u"L_Faces(%1)"_s.arg(r));
        list->setViewMode(QListView::IconMode);
        list->setFlow(QListView::LeftToRight);
        list->setWrapping(false);
        list->setMovement(QListView::Static);
        list->setIconSize(QSize(kFacePixels, kFacePixels));
        list->setGridSize(QSize(kFacePixels + 8, kFacePixels + 8));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab leaves the list instead of stepping through its faces.
        list->setTabKeyNavigation(false);
        Zel_Place(list, 240, top + 280, 12700, 1100);
        m_rows[r] = list;
        // Enter on a face shows its photo.
        connect(list, &QListWidget::itemActivated, this, &Form_FaceNames::S_Open_Click);
        // A large group goes on as its last face shown is reached, by the keys, the mouse or the scroll bar.
        connect(list, &QListWidget::currentRowChanged, this, [this, r](int face) {
            if (face >= 0 && face == m_rows[r]->count() - 1) {
                showMore(r);
            }
        });
        connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, r](int value) {
            if (value > 0 && value == m_rows[r]->horizontalScrollBar()->maximum()) {
                showMore(r);
            }
        });
        // The filter turns Up and Down into moves between groups.
        list->installEventFilter(this);
    }

    const int band = kRowTop + kRows * kRowPitch + 60;
    m_personLabel = label(u"L_Person"_s, u"だれ"_s, 240, band + 60, 600);
    m_person = new QComboBox(this);
    m_person->setObjectName(u"C_Person"_s);
    // A group with no suggestion starts with nobody chosen.
    m_person->setPlaceholderText(u"（選んでください）"_s);
    Zel_Place(m_person, 840, band, 2940, 360);
    NameByLabel(m_personLabel, m_person, u"名前を付ける人"_s);

    auto button = [this](const QString& name, const QString& text, int left, int top, auto slot) {
        auto* b = new PictureButton(text, this);
        b->setObjectName(name);
        b->setFace(QString::fromUtf16(kButtonFace));
        b->setAutoDefault(false);
        Zel_Place(b, left, top, 1560, 495);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    m_name = button(u"S_Name"_s, u"この人にする"_s, 3900, band, &Form_FaceNames::S_Name_Click);
    m_newPerson = button(u"S_NewPerson"_s, u"新しい人…"_s, 5520, band, &Form_FaceNames::S_NewPerson_Click);
    m_takeOut = button(u"S_TakeOut"_s, u"顔を外す"_s, 7920, band, &Form_FaceNames::S_TakeOut_Click);
    m_nobody = button(u"S_Nobody"_s, u"名前を付けない"_s, 9540, band, &Form_FaceNames::S_Nobody_Click);
    m_open = button(u"S_Open"_s, u"写真を見る"_s, 11160, band, &Form_FaceNames::S_Open_Click);
    const int band2 = band + 600;
    m_undoButton = button(u"S_Undo"_s, u"元に戻す"_s, 240, band2, &Form_FaceNames::S_Undo_Click);
    m_prev = button(u"S_Prev"_s, u"前の組"_s, 3900, band2, &Form_FaceNames::S_Prev_Click);
    m_pageLabel = label(u"L_Page"_s, QString(), 5520, band2 + 90, 1560);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_next = button(u"S_Next"_s, u"次の組"_s, 7140, band2, &Form_FaceNames::S_Next_Click);
    m_end = button(u"S_End"_s, u"終了"_s, 11160, band2, &Form_FaceNames::S_End_Click);

    QWidget* previous = nullptr;
    // The rows, then だれ and the buttons. showCurrent later leaves only the current row a Tab stop.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_rows[0], m_rows[1], m_rows[2], m_rows[3], m_rows[4], m_rows[5], m_person, m_name, m_newPerson,
             m_takeOut, m_nobody, m_open, m_undoButton, m_prev, m_next, m_end}) {
        if (previous) {
            setTabOrder(previous, w);
        }
        previous = w;
    }
    NameLabelsAsSaid(this);
}

// Reads every person by birth date: m_names maps id to name, and m_personOrder keeps the order for
// the だれ list.
void Form_FaceNames::readNames()
{
    m_names.clear();
    m_personOrder.clear();
    QVector<PickerPerson> people;
    F_PickerPeopleRead(m_db, std::nullopt, PersonOrder::BirthDate, people);
    for (const PickerPerson& p : std::as_const(people)) {
        m_names.insert(p.id, p.name);
        m_personOrder.push_back(p.id);
    }
}

// Ignored while a grouping runs. It clears the groups and rows, then reads the names, the matcher
// and the unnamed faces on the UI thread. The grouping then runs on a copy of the faces, and
// grouped() carries on when it ends.
void Form_FaceNames::load()
{
    if (m_grouping.isRunning()) {
        return;
    }
    m_ready = false;
    m_groups.clear();
    m_current = -1;
    m_wait->show();
    m_progress->show();
    for (int r = 0; r < kRows; ++r) {
        m_rowLabels[r]->hide();
        m_rows[r]->hide();
        m_rows[r]->clear();
    }
    enableControls();
    {
        const Zel_BusyPointer busy;
        readNames();
        m_matcher.Load(m_db);
        if (!F_UnnamedFaces(m_db, m_faces)) {
            m_faces.clear();
            Zel_MsgError(this, u"顔を読めませんでした。"_s);
        }
    }
    // Thousands of faces take a few seconds: the screen stays up and says so meanwhile.
    m_grouping.setFuture(QtConcurrent::run([faces = m_faces] { return F_GroupUnnamedFaces(faces); }));
}

// Each result lists indexes into m_faces. Every group starts with no suggestion worked out and no
// grown row. Focus goes to the first row so the keys work at once.
void Form_FaceNames::grouped()
{
    m_groups.clear();
    for (const std::vector<int>& faces : m_grouping.result()) {
        m_groups.push_back({faces, false, 0});
    }
    m_wait->hide();
    m_progress->hide();
    m_ready = true;
    m_page = 0;
    m_current = m_groups.empty() ? -1 : 0;
    showPage();
    if (!m_groups.empty()) {
        m_rows[0]->setFocus();
    }
}

// The groups as face ids instead of m_faces indexes.
std::vector<std::vector<int>> Form_FaceNames::Groups() const
{
    std::vector<std::vector<int>> ids;
    for (const Group& g : m_groups) {
        std::vector<int>& out = ids.emplace_back();
        for (int f : g.faces) {
            out.push_back(m_faces[size_t(f)].id);
        }
    }
    return ids;
}

// Asks the matcher once per group and caches the answer until suggested is cleared. A person
// missing from m_names counts as none (0), and so does a group out of range.
int Form_FaceNames::Suggested(int group)
{
    if (group < 0 || group >= int(m_groups.size())) {
        return 0;
    }
    Group& g = m_groups[size_t(group)];
    if (!g.suggested) {
        std::vector<FaceDescriptor> descriptors;
        std::vector<QDate> dates;
        for (int f : g.faces) {
            const AlbumPhoto& p = m_faces[size_t(f)].photo;
            descriptors.push_back(m_faces[size_t(f)].descriptor);
            // Dates are forced valid: the month into 1..12, the day into that month. E.g. 2023, 2,
            // 31 gives 2023-02-28, and month 0 becomes January.
            const QDate first(p.yy, std::clamp(p.mm, 1, 12), 1);
            dates.push_back(QDate(p.yy, first.month(), std::clamp(p.dd, 1, first.daysInMonth())));
        }
        const std::optional<FaceSuggestion> s = m_matcher.SuggestGroup(descriptors, dates);
        g.person = s && m_names.contains(s->person) ? s->person : 0;
        g.suggested = true;
    }
    return g.person;
}

// Photos are counted by distinct path, so two faces in one photo count once. E.g. group index 2
// with 5 faces in 4 photos, 3 shown, reads 組3: 顔5つ、写真4枚、はじめの3を表示, then the suggestion.
QString Form_FaceNames::groupCaption(int group, int shown)
{
    const Group& g = m_groups[size_t(group)];
    QSet<QString> photos;
    for (int f : g.faces) {
        photos.insert(m_faces[size_t(f)].photo.path());
    }
    // Said as it reads: no spaced single letters, nothing a screen reader would spell out.
    QString text = u"組%1: 顔%2つ、写真%3枚"_s.arg(group + 1).arg(g.faces.size()).arg(photos.size());
    if (shown < int(g.faces.size())) {
        text += u"、はじめの%1を表示"_s.arg(shown);
    }
    const int person = Suggested(group);
    text += person != 0 ? u"、候補★"_s + m_names.value(person) : u"、候補なし"_s;
    return text;
}

void Form_FaceNames::showPage()
{
    // There is at least one page even with no groups; e.g. 13 groups with kRows of 6 give 3 pages.
    const int pages = std::max(1, int((m_groups.size() + kRows - 1) / kRows));
    m_page = std::clamp(m_page, 0, pages - 1);
    m_loader->Cancel();
    m_pagePhotos.clear();
    m_picturesShown = 0;
    // m_filling keeps showMore from reacting to the row signals fired while rows are filled and
    // their current row set.
    m_filling = true;
    // A photo with faces in several groups of the page is decoded once.
    QHash<QString, int> photoSlot;
    for (int r = 0; r < kRows; ++r) {
        const int group = m_page * kRows + r;
        QListWidget* list = m_rows[r];
        list->clear();
        const bool shown = group < int(m_groups.size());
        list->setVisible(shown);
        m_rowLabels[r]->setVisible(shown);
        if (!shown) {
            continue;
        }
        // A row shows at least kShownFaces faces, or as many as it had grown to before.
        addFaces(r, std::max(kShownFaces, m_groups[size_t(group)].shown), photoSlot);
        captionRow(r);
        list->setCurrentRow(0);
    }
    m_filling = false;
    m_pageLabel->setText(u"%1/%2"_s.arg(m_page + 1).arg(pages));
    NameControl(m_pageLabel, u"ページ%1/%2"_s.arg(m_page + 1).arg(pages));
    // Requests go out after all rows are filled, so a photo shared by rows is asked for once.
    requestPictures();
    updateCounts();
    showCurrent();
}

// Appends faces from the row's current count up to upTo. Each photo gets a slot in m_pagePhotos,
// which also lists the row and position of every item needing a crop from it.
void Form_FaceNames::addFaces(int r, int upTo, QHash<QString, int>& photoSlot)
{
    const Group& g = m_groups[size_t(m_page * kRows + r)];
    QListWidget* list = m_rows[r];
    const size_t firstSlot = m_pagePhotos.size();
    for (size_t k = size_t(list->count()); k < g.faces.size() && int(k) < upTo; ++k) {
        const int f = g.faces[k];
        const UnnamedFace& face = m_faces[size_t(f)];
        auto* item = new QListWidgetItem(list);
        item->setData(Qt::UserRole, f);
        const QString said = u"顔 %1: %2の写真"_s.arg(k + 1).arg(photoDate(face.photo));
        item->setData(Qt::AccessibleTextRole, said);
        item->setToolTip(said);
        item->setSizeHint(QSize(kFacePixels + 8, kFacePixels + 8));
        const QString path = face.photo.path();
        auto it = photoSlot.find(path);
        if (it == photoSlot.end()) {
            it = photoSlot.insert(path, int(m_pagePhotos.size()));
            m_pagePhotos.push_back({face.photo, {}});
        }
        m_pagePhotos[size_t(*it)].items.emplace_back(r, int(k));
    }
    // The face pictures come from each photo decoded small (or from its thumbnail): large enough for its
    // smallest face.
    for (size_t s = firstSlot; s < m_pagePhotos.size(); ++s) {
        int side = 0;
        for (const auto& [row, k] : m_pagePhotos[s].items) {
            const int f = m_rows[row]->item(k)->data(Qt::UserRole).toInt();
            const QRect box = m_faces[size_t(f)].box;
            side = side == 0 ? std::max(box.width(), box.height())
                             : std::min(side, std::max(box.width(), box.height()));
        }
        // want is the decode scale at which the smallest face's 1.4x crop comes out 1.5 times the
        // icon size. E.g. a smallest face side of 100 px gives 78 / 140 ≈ 0.557; max(1, side)
        // avoids dividing by zero.
        m_pagePhotos[s].want = 1.5 * kFacePixels / (1.4 * std::max(1, side));
    }
}

// Adds kShownFaces more faces once the last one shown is reached. It does nothing while grouping
// or filling is under way, or once all faces are shown.
void Form_FaceNames::showMore(int r)
{
    const int group = m_page * kRows + r;
    if (m_ready && !m_filling && group < int(m_groups.size()) &&
        m_rows[r]->count() < int(m_groups[size_t(group)].faces.size())) {
        growRow(r, m_rows[r]->count() + kShownFaces);
    }
}

void Form_FaceNames::growRow(int r, int upTo)
{
    m_filling = true;
    // The faces shown already keep their slots: a photo of these may be decoded once more (from the cache).
    QHash<QString, int> photoSlot;
    addFaces(r, upTo, photoSlot);
    // shown keeps the grown count, so coming back to this page shows as many faces.
    m_groups[size_t(m_page * kRows + r)].shown = m_rows[r]->count();
    captionRow(r);
    m_filling = false;
    requestPictures();
}

// The caption is also the list's accessible name.
void Form_FaceNames::captionRow(int r)
{
    const QString caption = groupCaption(m_page * kRows + r, m_rows[r]->count());
    m_rowLabels[r]->setText(caption);
    NameByLabel(m_rowLabels[r], m_rows[r], caption);
}

// Decoded off the UI thread. Every photo still on its way is asked for again with those just added: a new
// page drops the loader's earlier one, and a decode already running is waited for, not done twice.
void Form_FaceNames::requestPictures()
{
    m_loader->Cancel();
    QVector<PictureRequest> requests;
    for (size_t s = 0; s < m_pagePhotos.size(); ++s) {
        // A photo whose result already came is not asked for again.
        if (m_pagePhotos[s].arrived) {
            continue;
        }
        requests.push_back({int(s), m_pagePhotos[s].photo.path(),
                            [want = m_pagePhotos[s].want](const QSize& natural) {
                                // The scale is want, clamped so the longest side falls between
                                // kSmallestDecode and kLargestDecode pixels and never above
                                // natural size. E.g. a 4000-px photo with want 0.557 gets 0.5
                                // (2000 px); a 200-px photo gets 1.0.
                                const int longest = std::max(natural.width(), natural.height());
                                const double low = std::min(1.0, double(kSmallestDecode) / longest);
                                const double high = std::min(1.0, double(kLargestDecode) / longest);
                                const double scale = std::clamp(want, low, high);
                                return QRect(QPoint(), (QSizeF(natural) * scale).toSize());
                            },
                            0});
    }
    // The number LoadPage returns tags the results; pictureReady ignores any other.
    m_loadPage = m_loader->LoadPage(requests);
}

void Form_FaceNames::pictureReady(quint64 page, const PictureResult& result)
{
    if (page != m_loadPage || result.slot < 0 || result.slot >= int(m_pagePhotos.size())) {
        return;
    }
    // A slot counts as arrived even when its image is null, so it is not asked for again.
    m_pagePhotos[size_t(result.slot)].arrived = true;
    if (result.image.isNull() || result.natural.isEmpty()) {
        return;
    }
    // Face boxes are multiplied by this ratio of decoded to natural width to land on the decoded
    // image.
    const double scale = double(result.image.width()) / result.natural.width();
    for (const auto& [r, k] : m_pagePhotos[size_t(result.slot)].items) {
        QListWidgetItem* item = m_rows[r]->item(k);
        if (!item) {
            continue;
        }
        const QRectF box = m_faces[size_t(item->data(Qt::UserRole).toInt())].box;
        // A little of the hair and chin around the found box, square, as the input's face row.
        const double side = std::max(box.width(), box.height()) * 1.4 * scale;
        QRectF crop(0, 0, side, side);
        crop.moveCenter(box.center() * scale);
        const QImage face = result.image.copy(crop.toAlignedRect());
        item->setIcon(QPixmap::fromImage(
            face.scaled(kFacePixels, kFacePixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        ++m_picturesShown;
    }
}

// Icons set since the page was last shown; only showPage resets it.
int Form_FaceNames::FacePicturesShown() const
{
    return m_picturesShown;
}

// Totals over all the groups, not just the page: faces, and the distinct photos holding them.
void Form_FaceNames::updateCounts()
{
    size_t faces = 0;
    QSet<QString> photos;
    for (const Group& g : m_groups) {
        faces += g.faces.size();
        for (int f : g.faces) {
            photos.insert(m_faces[size_t(f)].photo.path());
        }
    }
    m_unnamed->setText(u"名前のない顔: %1"_s.arg(faces));
    m_photos->setText(u"名前を付けると人が加わる写真: %1枚"_s.arg(photos.size()));
}

// A group on another page changes the page and redraws it. On the same page only the highlight and
// the person list change.
void Form_FaceNames::SetCurrentGroup(int group)
{
    if (group < 0 || group >= int(m_groups.size())) {
        return;
    }
    if (group / kRows != m_page) {
        m_page = group / kRows;
        m_current = group;
        showPage();
        return;
    }
    m_current = group;
    showCurrent();
}

void Form_FaceNames::showCurrent()
{
    // After groups are dropped, m_current may point past the end; it moves back to the last group,
    // or to -1 when none remain.
    if (m_current >= int(m_groups.size())) {
        m_current = m_groups.empty() ? -1 : int(m_groups.size()) - 1;
    }
    for (int r = 0; r < kRows; ++r) {
        const bool current = m_page * kRows + r == m_current;
        // Only the current group's row is a Tab stop: Tab from it reaches だれ and the buttons with that
        // group still current; the arrow keys move between the groups, the mouse takes any row.
        m_rows[r]->setFocusPolicy(current ? Qt::StrongFocus : Qt::ClickFocus);
        QFont font = m_rowLabels[r]->font();
        font.setBold(current);
        m_rowLabels[r]->setFont(font);
        // The chosen face of the current group framed so it shows against the faces; the other
        // rows keep a current face for the keys but show none.
        m_rows[r]->setStyleSheet(current ? kChosenFace : kOtherRow);
    }
    fillPersons();
    enableControls();
}

// The suggested person comes first with a star, and is chosen. Everyone else follows in birth-date
// order. Without a suggestion nobody is chosen, so the placeholder shows.
void Form_FaceNames::fillPersons()
{
    const QSignalBlocker block(m_person);
    m_person->clear();
    if (m_current < 0) {
        return;
    }
    const int suggested = Suggested(m_current);
    if (suggested != 0) {
        m_person->addItem(u"★ "_s + m_names.value(suggested), suggested);
    }
    for (int id : std::as_const(m_personOrder)) {
        if (id != suggested) {
            m_person->addItem(m_names.value(id), id);
        }
    }
    m_person->setCurrentIndex(suggested != 0 ? 0 : -1);
}

int Form_FaceNames::ChosenPerson() const
{
    // 0 when nobody is chosen.
    return m_person->currentIndex() < 0 ? 0 : m_person->currentData().toInt();
}

void Form_FaceNames::ChoosePerson(int person)
{
    // A person not in the list makes findData return -1, which leaves nobody chosen.
    m_person->setCurrentIndex(m_person->findData(person));
}

void Form_FaceNames::enableControls()
{
    // G_Lock == 1 blocks every change to the album but still lets photos be opened and pages be
    // turned. Taking a face out needs at least two faces in the group.
    const bool open = G_Lock != 1 && m_ready;
    const bool group = m_ready && m_current >= 0;
    for (QWidget* w : {static_cast<QWidget*>(m_person), static_cast<QWidget*>(m_name),
                       static_cast<QWidget*>(m_newPerson), static_cast<QWidget*>(m_nobody)}) {
        w->setEnabled(open && group);
    }
    m_takeOut->setEnabled(open && group && m_groups[size_t(m_current)].faces.size() > 1);
    m_open->setEnabled(group && bool(photoOpener()));
    m_undoButton->setEnabled(open && !m_undo.IsEmpty());
    m_prev->setEnabled(m_ready && m_page > 0);
    m_next->setEnabled(m_ready && (m_page + 1) * kRows < int(m_groups.size()));
}

// The m_faces index of the current row's chosen face. It is -1 when the current group is not on
// this page or its row has no current item.
int Form_FaceNames::chosenFace() const
{
    if (m_current < 0 || m_current / kRows != m_page) {
        return -1;
    }
    const QListWidgetItem* item = m_rows[m_current % kRows]->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

// The later groups move up one place, so m_current now names the group that followed. showPage
// pulls it back if the dropped group was the last.
void Form_FaceNames::dropGroup(int group)
{
    m_groups.erase(m_groups.begin() + group);
    showPage();
    if (m_current >= 0 && m_current / kRows == m_page) {
        m_rows[m_current % kRows]->setFocus();
    }
}

// Names every face of the current group in one call. On success the new undo record replaces any
// older one, the matcher is reloaded, all suggestions are recomputed, and the group is dropped. A
// refusal for too many persons, or a failure, keeps the group.
bool Form_FaceNames::nameCurrent(int person)
{
    if (G_Lock == 1 || !m_ready || m_current < 0 || person <= 0) {
        return false;
    }
    std::vector<int> ids;
    for (int f : m_groups[size_t(m_current)].faces) {
        ids.push_back(m_faces[size_t(f)].id);
    }
    FaceNamingResult result;
    {
        const Zel_BusyPointer busy;
        result = F_NameFaces(m_db, ids, person);
    }
    switch (result.outcome) {
    case FaceNamingResult::TooManyPersons:
        Zel_MsgError(this, F_TooManyPersonsMessage(result.tooMany));
        return false;
    case FaceNamingResult::Failed:
        Zel_MsgError(this, u"名前を付けられませんでした。"_s);
        return false;
    case FaceNamingResult::Named:
        break;
    }
    m_undo = std::move(result.undo);
    {
        // The faces just named make the suggestions of the other groups better.
        const Zel_BusyPointer busy;
        m_matcher.Load(m_db);
        for (Group& g : m_groups) {
            g.suggested = false;
        }
    }
    dropGroup(m_current);
    Zel_MsgInfo(
        this,
        u"%1 枚の写真のだれ？に「%2」を加えました。"_s.arg(result.photosChanged).arg(m_names.value(person)));
    return true;
}

void Form_FaceNames::S_Name_Click()
{
    if (G_Lock == 1 || m_current < 0) {
        return;
    }
    const int person = ChosenPerson();
    if (person == 0) {
        Zel_MsgError(this, u"だれの顔か選んで下さい。"_s);
        return;
    }
    nameCurrent(person);
}

// The new person is taken as the highest id that was not there before. If nobody was added, only
// the list is refilled; otherwise the group is named at once.
void Form_FaceNames::S_NewPerson_Click()
{
    if (G_Lock == 1 || m_current < 0) {
        return;
    }
    const QVector<int> before = m_personOrder;
    const RegisterOpener open = registerOpener();
    open(this);
    readNames();
    int added = 0;
    for (int id : std::as_const(m_personOrder)) {
        if (!before.contains(id)) {
            added = std::max(added, id);
        }
    }
    if (added == 0) {
        fillPersons();
        return;
    }
    m_matcher.Load(m_db);
    if (!nameCurrent(added)) {
        // When naming fails, the list is still refilled, so the new person can be chosen by hand.
        fillPersons();
    }
}

void Form_FaceNames::S_TakeOut_Click()
{
    if (G_Lock == 1 || m_current < 0) {
        return;
    }
    const int face = chosenFace();
    std::vector<int>& faces = m_groups[size_t(m_current)].faces;
    if (face < 0 || faces.size() < 2) {
        return;
    }
    // Kept in the album, so the face stays out when the faces are grouped again.
    if (!F_KeepFaceApart(m_db, m_faces[size_t(face)].id)) {
        Zel_MsgError(this, u"変更できませんでした。"_s);
        return;
    }
    faces.erase(std::find(faces.begin(), faces.end(), face));
    // The smaller group gets a fresh suggestion.
    m_groups[size_t(m_current)].suggested = false;
    // Alone now, at the end with the other single faces.
    m_groups.push_back({{face}, false, 0});
    const int row = m_current % kRows;
    const int at = std::max(0, m_rows[row]->currentRow());
    showPage();
    // The row keeps the faces it showed, the keys on the face that came into the place of the one taken out.
    m_rows[row]->setCurrentRow(std::min(at, m_rows[row]->count() - 1));
    m_rows[row]->setFocus();
}

// Marks the whole group as nobody, keeping an undo record, then drops it as a naming does.
void Form_FaceNames::S_Nobody_Click()
{
    if (G_Lock == 1 || !m_ready || m_current < 0) {
        return;
    }
    std::vector<int> ids;
    for (int f : m_groups[size_t(m_current)].faces) {
        ids.push_back(m_faces[size_t(f)].id);
    }
    FaceNamingUndo undo;
    if (!F_MarkFacesNobody(m_db, ids, &undo)) {
        Zel_MsgError(this, u"変更できませんでした。"_s);
        return;
    }
    m_undo = std::move(undo);
    dropGroup(m_current);
}

void Form_FaceNames::S_Open_Click()
{
    if (!m_ready || m_current < 0 || !photoOpener()) {
        return;
    }
    int face = chosenFace();
    if (face < 0) {
        // With no chosen face, the photo of the group's first face opens.
        face = m_groups[size_t(m_current)].faces.front();
    }
    const PhotoOpener open = photoOpener();
    open(this, m_faces[size_t(face)].photo);
}

// A successful undo clears the record and reloads and regroups everything, since the undone faces
// become unnamed again.
void Form_FaceNames::S_Undo_Click()
{
    if (G_Lock == 1 || m_undo.IsEmpty()) {
        return;
    }
    bool undone = false;
    {
        const Zel_BusyPointer busy;
        undone = F_UndoNaming(m_db, m_undo);
    }
    if (!undone) {
        Zel_MsgError(this, u"元に戻せませんでした。"_s);
        return;
    }
    m_undo = {};
    load();
}

// Up and Down with no modifiers, on the current row, move to the next group, even across pages,
// and focus its row. At the first or last group the key is still taken, so the list does not move.
// Other keys and other rows go on to the base filter.
bool Form_FaceNames::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_ready && m_current >= 0) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int step = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
        const int row = m_current % kRows;
        if (step != 0 && key->modifiers() == Qt::NoModifier && watched == m_rows[row]) {
            const int group = m_current + step;
            if (group >= 0 && group < int(m_groups.size())) {
                SetCurrentGroup(group);
                m_rows[group % kRows]->setFocus(Qt::TabFocusReason);
            }
            return true;
        }
    }
    return Zel_Screen::eventFilter(watched, event);
}

// Goes to the first group of the previous page.
void Form_FaceNames::S_Prev_Click()
{
    if (m_ready && m_page > 0) {
        SetCurrentGroup((m_page - 1) * kRows);
        m_rows[0]->setFocus();
    }
}

// Goes to the first group of the next page.
void Form_FaceNames::S_Next_Click()
{
    if (m_ready && (m_page + 1) * kRows < int(m_groups.size())) {
        SetCurrentGroup((m_page + 1) * kRows);
        m_rows[0]->setFocus();
    }
}

// Closes the screen as accepted.
void Form_FaceNames::S_End_Click()
{
    accept();
}
