/*
 * Shows the faces of one photo as a row of buttons on an input screen, suggests a person for each,
 * and records what the user confirms, changes or declines. Open takes the album's stored face rows
 * or runs the analyser, crops each face from a reduced decode, asks the matcher for suggestions,
 * and builds the buttons. For a large photo the small faces are searched on a worker thread, and
 * takeSmallFaces merges them into the row later. rebuild keeps m_faces and m_buttons
 * index-aligned. A choice reaches the person picker at once, but face rows are written only by
 * Store, which first waits for any search still running.
 */
#include "FaceStrip.h"

#include "PersonPicker.h"
#include "PersonPickerDialog.h"
#include "PersonPickerLogic.h"

#include "facework/FaceAnalysis.h"
#include "platform/BusyPointer.h"
#include "platform/FindFile.h"
#include "platform/PhotoTurn.h"
#include "platform/PictureLoader.h"
#include "platform/Twips.h"
#include "store/AlbumStore.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Side of each face icon in pixels. A button's minimum width adds 28 to it.
constexpr int kFacePixels = 56;
// The crops come from a decode no larger than this: enough for a 56-pixel face of a group photo.
constexpr int kCropDecode = 2000;

// Label used in tooltips, spoken names and the dialog title, counting faces from 1.
QString faceName(int k)
{
    return u"顔 "_s + QString::number(k + 1);
}

} // namespace

// The caption and note take the left side, and the scroll row spans from twip 1500 to 240 short of
// the 13440-twip screen width. The connection reruns refresh whenever the picker's persons change,
// so the on-photo marks follow the lists.
FaceStrip::FaceStrip(QWidget* form, Zel_DBAccess& db, PersonPicker* picker, int top, int height)
    : QObject(form), m_form(form), m_db(db), m_picker(picker)
{
    auto* label = new QLabel(u"写真の顔"_s, form);
    label->setObjectName(u"LabelFaces"_s);
    Zel_Place(label, 240, top + 30, 1200, 300);
    m_note = new QLabel(form);
    m_note->setObjectName(u"LabelFaceNote"_s);
    m_note->setWordWrap(true);
    Zel_Place(m_note, 240, top + 390, 1200, height - 390);

    m_area = new QScrollArea(form);
    m_area->setObjectName(u"FaceRow"_s);
    m_area->setFocusPolicy(Qt::NoFocus);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setAutoFillBackground(false);
    m_area->viewport()->setAutoFillBackground(false);
    Zel_Place(m_area, 1500, top, 13440 - 1500 - 240, height);
    // The layout ends with a stretch, and rebuild inserts buttons before it by index, so the faces
    // stay packed to the left.
    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addStretch();
    m_area->setWidget(m_row);
    // The screen's wood shows through; setWidget turned the row's own background on.
    m_row->setAutoFillBackground(false);

    connect(m_picker, &PersonPicker::personsChanged, this, [this] { refresh(); });
}

FaceStrip::~FaceStrip()
{
    // The search ends at its next step, on its own: the screen does not wait for it.
    stopSmallFaces();
}

// Read again on each Open and after the person dialog, so refresh shows current names.
void FaceStrip::readNames()
{
    m_names.clear();
    QVector<PickerPerson> people;
    F_PickerPeopleRead(m_db, std::nullopt, PersonOrder::BirthDate, people);
    for (const PickerPerson& p : std::as_const(people)) {
        m_names.insert(p.id, p.name);
    }
}

// Any id missing from the table, including 0, shows as a question mark.
QString FaceStrip::personName(int id) const
{
    return m_names.value(id, u"？"_s);
}

// Matches an album-relative path of five digits, a slash, a year and month, a slash and a
// five-digit serial. For example, "00012/198805/00034.jpg" gives what 12, yy 1988, mm 5, serial 34
// and type "JPG".
std::optional<AlbumPhoto> FaceStrip::registeredPhoto(const QString& path)
{
    // A photo of the album is opened by its place in the album folder (the editing screen)...
    static const QRegularExpression kStored(uR"(^(\d{5})/(\d{4})(\d{2})/(\d{5})\.([A-Za-z0-9]+)$)"_s);
    const QRegularExpressionMatch m = kStored.match(path);
    if (m.hasMatch()) {
        AlbumPhoto p;
        p.what = m.captured(1).toInt();
        p.yy = m.captured(2).toInt();
        p.mm = m.captured(3).toInt();
        p.serial = m.captured(4).toInt();
        p.type = m.captured(5).toUpper();
        return p;
    }
    // ...a file of the creation screen by its content, when the album already holds it.
    AlbumFingerprints album;
    if (!album.Load(m_db) || album.IsEmpty()) {
        return std::nullopt;
    }
    return album.Find(path);
}

// Returns nullopt when there is no analyser or the analysis fails, and Open then shows the failure
// note.
std::optional<std::vector<FaceRow>> FaceStrip::analyse(const QString& path,
                                                       const std::optional<AlbumPhoto>& photo)
{
    // The shared analyser is fetched once and kept. lookForSmallFaces hands the same one to the
    // worker.
    if (!m_analyser) {
        m_analyser = ScreenFaceAnalyser::Get();
    }
    FaceAnalyser* analyser = m_analyser->Analyser();
    if (analyser == nullptr) {
        return std::nullopt;
    }
    QElapsedTimer timer;
    timer.start();
    // The user waits with the busy pointer: both cores, for the faces the photo's own size shows.
    const bool steps = FaceFinder::SearchesSmallApart(Zel_PictureSize(path));
    const Found found = analyser->Analyse(path, 2, steps ? FaceReach::Large : FaceReach::All);
    // Set whenever an analysis ran, even a failed one; otherwise it stays -1.
    m_analysisMs = timer.elapsed();
    if (!found) {
        return std::nullopt;
    }
    // In the split case nothing is stored yet. mergeSmallFaces stores large and small faces
    // together, so the rows returned below carry id 0 until then.
    if (steps) {
        // Stored with the small ones, as one analysis.
        lookForSmallFaces(path, photo);
    } else if (photo) {
        // Stored as the background job would, so that the faces can be named.
        const FacesStored stored = F_StorePhotoFaces(m_db, *photo, *found);
        // An already analysed photo also gets its stored rows, with ids. If reading them fails,
        // the unstored rows below are used instead.
        if (stored == FacesStored::Stored || stored == FacesStored::AlreadyAnalysed) {
            if (auto rows = F_PhotoFaces(m_db, *photo)) {
                return rows;
            }
        }
    }
    // These rows carry no id, so Store skips their faces.
    std::vector<FaceRow> rows;
    for (const FoundPhotoFace& f : *found) {
        FaceRow row;
        row.box = f.box;
        row.descriptor = f.descriptor;
        rows.push_back(row);
    }
    return rows;
}

void FaceStrip::Open(const QString& path, int turn, const QDate& taken)
{
    // A search left from the previous photo is stopped before its file and photo are replaced.
    stopSmallFaces();
    m_turn = turn;
    m_taken = taken;
    m_faces.clear();
    readNames();
    m_matcher.Load(m_db);

    // An empty path means the file was not found: no faces, and the failure note.
    const QString file = Zel_FindFile(path);
    std::optional<std::vector<FaceRow>> rows;
    if (!file.isEmpty()) {
        const Zel_BusyPointer busy;
        const std::optional<AlbumPhoto> photo = registeredPhoto(path);
        // An album photo's stored rows are used as they are. Analysis runs only when none come
        // back.
        if (photo) {
            rows = F_PhotoFaces(m_db, *photo);
        }
        if (!rows) {
            rows = analyse(file, photo);
        }
        if (rows) {
            for (const FaceRow& row : *rows) {
                // Each face starts with no choice and no suggestions; suggest fills in the
                // suggestions below.
                m_faces.push_back({row, {}, Choice::None, 0, {}});
            }
            cropFaces(file);
        }
    }
    // Must follow the search start inside analyse, so the note can show that small faces are still
    // being looked for.
    showNote(file.isEmpty() || !rows);
    suggest();
    rebuild();
}

// Failure wins over the searching note. The label is hidden whenever its text is empty.
void FaceStrip::showNote(bool failed)
{
    if (failed) {
        m_note->setText(u"顔を調べられません"_s);
    } else if (m_small != nullptr) {
        m_note->setText(u"小さな顔を探しています…"_s);
    } else {
        m_note->setText(m_faces.empty() ? u"顔は見つかりません"_s : QString());
    }
    m_note->setVisible(!m_note->text().isEmpty());
}

// The file and photo are kept because mergeSmallFaces crops from the file and stores to the photo
// when the search ends.
void FaceStrip::lookForSmallFaces(const QString& file, const std::optional<AlbumPhoto>& photo)
{
    m_smallFile = file;
    m_smallPhoto = photo;
    // Each search gets its own flag, so stopping an old search never stops a newer one.
    m_stopSmall = std::make_shared<std::atomic<bool>>(false);
    m_small = new QFutureWatcher<Found>(this);
    connect(m_small, &QFutureWatcherBase::finished, this, [this] { takeSmallFaces(false); });
    // The models and the flag live as long as the search, whatever becomes of the screen.
    m_small->setFuture(QtConcurrent::run([models = m_analyser, stop = m_stopSmall, file]() -> Found {
        FaceAnalyser* analyser = models->Analyser();
        if (analyser == nullptr) {
            return std::nullopt;
        }
        return analyser->Analyse(file, 2, FaceReach::Small, stop.get());
    }));
}

void FaceStrip::stopSmallFaces()
{
    if (m_small == nullptr) {
        return;
    }
    // The flag asks the worker to end early. Disconnecting keeps its finish from reaching
    // takeSmallFaces.
    m_stopSmall->store(true);
    m_small->disconnect(this);
    // The search itself goes on to its next step: the watcher must not wait for it.
    m_small->setParent(nullptr);
    m_small->deleteLater();
    // A null m_small means no search, as LookingForSmallFaces and showNote read it.
    m_small = nullptr;
}

// Blocks under the busy pointer until the worker ends, then takes the result even if a menu or
// dialog is open.
void FaceStrip::WaitForSmallFaces()
{
    if (m_small == nullptr) {
        return;
    }
    const Zel_BusyPointer busy;
    m_small->waitForFinished();
    takeSmallFaces(true);
}

void FaceStrip::takeSmallFaces(bool now)
{
    // Also guards a retry that finds the search already taken or stopped.
    if (m_small == nullptr || !m_small->isFinished()) {
        return;
    }
    // A face's menu or a dialog open over the screen holds a face button: the row changes after it.
    const bool busy = QApplication::activePopupWidget() != nullptr ||
                      (QApplication::activeModalWidget() != nullptr &&
                       QApplication::activeModalWidget() != m_form->window());
    // While a popup or a modal dialog other than this screen is open, the take is retried every
    // 300 ms. Otherwise rebuild would delete the face button the open menu or dialog belongs to.
    if (busy && !now) {
        QTimer::singleShot(300, this, [this] { takeSmallFaces(false); });
        return;
    }
    // A failed search merges nothing and shows the failure note, and the faces already in the row
    // stay.
    const Found found = m_small->result();
    m_small->deleteLater();
    m_small = nullptr;
    m_stopSmall.reset();
    mergeSmallFaces(found.value_or(std::vector<FoundPhotoFace>{}));
    showNote(!found);
    Q_EMIT smallFacesDone();
}

void FaceStrip::mergeSmallFaces(const std::vector<FoundPhotoFace>& found)
{
    // A face the first search found is not found again: the small search may see it too.
    std::vector<FoundPhotoFace> all;
    // all starts with the current faces, so new finds can be tested against them and the store
    // receives the whole set.
    for (const Face& face : m_faces) {
        all.push_back({face.row.box, face.row.descriptor});
    }
    const std::size_t before = all.size();
    for (const FoundPhotoFace& f : found) {
        const bool seen = std::any_of(all.begin(), all.end(), [&](const FoundPhotoFace& a) {
            // Two boxes are the same face when either holds the other's centre. For example, a
            // small box spanning x 110–130 inside a large one spanning 100–140 is dropped.
            return a.box.contains(f.box.center()) || f.box.contains(a.box.center());
        });
        if (!seen) {
            all.push_back(f);
        }
    }
    // Only the entries past before are new. They are appended unsorted, and rebuild sorts them.
    for (std::size_t i = before; i < all.size(); ++i) {
        FaceRow row;
        row.box = all[i].box;
        row.descriptor = all[i].descriptor;
        m_faces.push_back({row, {}, Choice::None, 0, {}});
    }
    // Ids come back from the stored rows by equal box. A face with no row of the same box keeps
    // its id.
    if (m_smallPhoto) {
        // The album's photo keeps the whole analysis; its rows give the faces their ids.
        const FacesStored stored = F_StorePhotoFaces(m_db, *m_smallPhoto, all);
        const auto rows = stored == FacesStored::Stored || stored == FacesStored::AlreadyAnalysed
                              ? F_PhotoFaces(m_db, *m_smallPhoto)
                              : std::nullopt;
        for (Face& face : m_faces) {
            for (const FaceRow& row : rows.value_or(std::vector<FaceRow>{})) {
                if (row.box == face.row.box) {
                    face.row.id = row.id;
                }
            }
        }
    }
    // With nothing new, only the ids changed, so the buttons are left as they are.
    if (all.size() == before) {
        return;
    }
    // The keyboard stays on the face it was on.
    QRect focused;
    for (std::size_t i = 0; i < m_buttons.size() && i < m_faces.size(); ++i) {
        if (m_form->window()->focusWidget() == m_buttons[i]) {
            focused = m_faces[i].row.box;
        }
    }
    // cropFaces crops every face again, the old ones included.
    cropFaces(m_smallFile);
    suggest();
    rebuild();
    for (std::size_t i = 0; i < m_buttons.size() && i < m_faces.size(); ++i) {
        if (!focused.isNull() && m_faces[i].row.box == focused) {
            m_buttons[i]->setFocus();
        }
    }
}

// For example, a 4000×3000 photo is decoded at 2000×1500, giving scale 0.5. A 200×160 box then
// gives a 140-pixel square (200 × 1.4 × 0.5) centred on its scaled centre.
void FaceStrip::cropFaces(const QString& file)
{
    // Set before the early returns because rebuild turns the boxes against this size even when
    // nothing is cropped.
    m_upright = Zel_PictureSize(file);
    if (m_faces.empty() || m_upright.isEmpty()) {
        return;
    }
    const QSize size = m_upright.width() > kCropDecode || m_upright.height() > kCropDecode
                           ? m_upright.scaled(kCropDecode, kCropDecode, Qt::KeepAspectRatio)
                           : m_upright;
    const QImage picture = Zel_DecodePicture(file, size);
    if (picture.isNull()) {
        return;
    }
    // Face boxes are in upright-photo pixels, and scale maps them into the decoded picture.
    const double scale = double(picture.width()) / m_upright.width();
    for (Face& face : m_faces) {
        // A little of the hair and chin around the found box, square.
        const QRectF box = face.row.box;
        const double side = std::max(box.width(), box.height()) * 1.4 * scale;
        QRectF crop(0, 0, side, side);
        crop.moveCenter(box.center() * scale);
        face.upright = picture.copy(crop.toAlignedRect());
    }
}

void FaceStrip::suggest()
{
    // Each face's choice on the strip replaces its row's person and how before matching. Faces
    // without a choice pass their stored row unchanged.
    std::vector<FaceRow> rows;
    for (const Face& face : m_faces) {
        FaceRow row = face.row;
        if (face.choice == Choice::Person) {
            row.person = face.person;
            row.how = FaceHow::ByUser;
        } else if (face.choice == Choice::Nobody) {
            row.person = 0;
            row.how = FaceHow::Nobody;
        }
        rows.push_back(row);
    }
    const auto suggestions = m_matcher.SuggestPhoto(rows, m_taken);
    QVector<Int16> suggested;
    for (std::size_t k = 0; k < m_faces.size() && k < suggestions.size(); ++k) {
        m_faces[k].suggestions = suggestions[k];
        // The top suggestion of each face, once per person, becomes the picker's suggested list.
        if (!suggestions[k].empty() && !suggested.contains(Int16(suggestions[k].front().person))) {
            suggested.push_back(Int16(suggestions[k].front().person));
        }
    }
    m_picker->SetSuggested(suggested);
}

// Only refresh follows, because order and crops do not depend on the date.
void FaceStrip::SetDate(const QDate& taken)
{
    if (taken == m_taken) {
        return;
    }
    m_taken = taken;
    suggest();
    refresh();
}

// rebuild re-sorts by turned position and redraws the turned icons.
void FaceStrip::SetTurn(int turn)
{
    if (turn == m_turn) {
        return;
    }
    m_turn = turn;
    rebuild();
}

// Precedence: the user's choice, then a stored passer-by mark, then a stored person that was not
// merely suggested, then the matcher's top suggestion, else 0.
int FaceStrip::shownPerson(const Face& face) const
{
    switch (face.choice) {
    case Choice::Person:
        return face.person;
    case Choice::Nobody:
        return 0;
    case Choice::None:
        break;
    }
    if (face.row.how == FaceHow::Nobody) {
        return 0;
    }
    if (face.row.person != 0 && face.row.how != FaceHow::Suggested) {
        return face.row.person;
    }
    return face.suggestions.empty() ? 0 : face.suggestions.front().person;
}

void FaceStrip::rebuild()
{
    // Left to right as the photo is shown, turned.
    const QSizeF upright(m_upright);
    // Sorted by the turned box's centre. stable_sort keeps faces with equal x in their earlier
    // order.
    std::stable_sort(m_faces.begin(), m_faces.end(), [&](const Face& a, const Face& b) {
        return Zel_TurnBox(a.row.box, upright, m_turn).center().x() <
               Zel_TurnBox(b.row.box, upright, m_turn).center().x();
    });
    // Every button is deleted and remade. The menus' lambdas capture the index k, which matches
    // m_faces after the sort.
    for (QToolButton* b : m_buttons) {
        delete b;
    }
    m_buttons.clear();
    auto* layout = static_cast<QHBoxLayout*>(m_row->layout());
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        const int k = int(i);
        auto* button = new QToolButton(m_row);
        button->setObjectName(u"Face(%1)"_s.arg(k));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setIconSize(QSize(kFacePixels, kFacePixels));
        button->setFocusPolicy(Qt::StrongFocus);
        button->setMinimumWidth(kFacePixels + 28);
        if (!m_faces[i].upright.isNull()) {
            const QImage turned = Zel_TurnImage(m_faces[i].upright, m_turn);
            button->setIcon(QPixmap::fromImage(
                turned.scaled(kFacePixels, kFacePixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
        // Action order matters, because refresh takes the accept action as the menu's first
        // action.
        auto* menu = new QMenu(button);
        menu->setObjectName(u"FaceMenu(%1)"_s.arg(k));
        QAction* accept = menu->addAction(QString());
        accept->setObjectName(u"FaceAccept(%1)"_s.arg(k));
        QAction* other = menu->addAction(u"別の人…"_s);
        other->setObjectName(u"FaceOther(%1)"_s.arg(k));
        QAction* nobody = menu->addAction(u"名前を付けない（通りがかりの人）"_s);
        nobody->setObjectName(u"FaceNobody(%1)"_s.arg(k));
        connect(accept, &QAction::triggered, this, [this, k] { Accept(k); });
        connect(other, &QAction::triggered, this, [this, k] { Other(k); });
        connect(nobody, &QAction::triggered, this, [this, k] { Nobody(k); });
        button->setMenu(menu);
        // Inserted at k, which is always ahead of the trailing stretch.
        layout->insertWidget(k, button);
        // Shown now, not when the layout gets to it: the keyboard may be given to it at once.
        button->show();
        m_buttons.push_back(button);
    }
    refresh();
    // The screen redoes its tab order on this signal.
    Q_EMIT facesShown();
}

// Updates texts, tooltips, spoken names and the accept action in place, without recreating
// buttons.
void FaceStrip::refresh()
{
    for (std::size_t i = 0; i < m_faces.size() && i < m_buttons.size(); ++i) {
        const Face& face = m_faces[i];
        QToolButton* button = m_buttons[i];
        const int person = shownPerson(face);
        // A passer-by is either the user's choice or, when no choice was made, the stored row's.
        const bool nobody =
            face.choice == Choice::Nobody || (face.choice == Choice::None && face.row.how == FaceHow::Nobody);
        // onPhoto means the person is already among the picker's persons for the photo, and it is
        // shown with a check.
        const bool onPhoto = person != 0 && m_picker->IsOnPhoto(Int16(person));
        const QString name = personName(person);
        QString shown;
        QString said;
        if (nobody) {
            shown = u"－"_s;
            said = u"名前を付けない人"_s;
        } else if (person == 0) {
            shown = u"？"_s;
            said = u"候補なし"_s;
        } else if (onPhoto) {
            shown = u"✓"_s + name;
            said = name + u"（登場人物）"_s;
        } else {
            shown = name;
            said = name + u" の候補"_s;
        }
        button->setText(shown);
        button->setToolTip(faceName(int(i)) + u": "_s + said);
        button->setAccessibleName(faceName(int(i)) + u": "_s + said);
        const auto actions = button->menu()->actions();
        QAction* accept = actions.at(0);
        accept->setText(person != 0 ? u"「"_s + name + u"」にする"_s : u"候補を使う"_s);
        // Accept is disabled when no person is shown, for a passer-by, and when this person was
        // chosen here and is already on the photo.
        accept->setEnabled(person != 0 && !nobody && !(onPhoto && face.choice == Choice::Person));
    }
}

// Same order as m_faces, left to right as shown.
QVector<QWidget*> FaceStrip::Controls() const
{
    return QVector<QWidget*>(m_buttons.begin(), m_buttons.end());
}

void FaceStrip::Accept(int k)
{
    // G_Lock == 1 blocks every edit, and an out-of-range k is ignored.
    if (G_Lock == 1 || k < 0 || k >= int(m_faces.size())) {
        return;
    }
    Face& face = m_faces[std::size_t(k)];
    const int person = face.choice == Choice::Nobody ? 0 : shownPerson(face);
    // If the picker does not take the person, the face keeps its previous choice.
    if (person == 0 || !m_picker->AddPerson(Int16(person))) {
        return;
    }
    face.choice = Choice::Person;
    face.person = person;
    suggest();
    refresh();
}

void FaceStrip::Other(int k)
{
    if (G_Lock == 1 || k < 0 || k >= int(m_faces.size())) {
        return;
    }
    QVector<Int16> suggested;
    // The dialog offers the face's suggestions in the matcher's order.
    for (const FaceSuggestion& s : m_faces[std::size_t(k)].suggestions) {
        suggested.push_back(Int16(s.person));
    }
    FacePersonDialog dialog(m_form, faceName(k), suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen() == 0) {
        return;
    }
    readNames();
    // A person named on another face of the photo is taken from it.
    for (Face& other : m_faces) {
        // Clears any other face on this photo holding the same person, so one person names one
        // face.
        if (other.choice == Choice::Person && other.person == dialog.Chosen()) {
            other.choice = Choice::None;
        }
    }
    if (!m_picker->AddPerson(dialog.Chosen())) {
        return;
    }
    Face& face = m_faces[std::size_t(k)];
    face.choice = Choice::Person;
    face.person = dialog.Chosen();
    suggest();
    refresh();
}

// The picker's persons are left as they are. Only this face is marked.
void FaceStrip::Nobody(int k)
{
    if (G_Lock == 1 || k < 0 || k >= int(m_faces.size())) {
        return;
    }
    Face& face = m_faces[std::size_t(k)];
    face.choice = Choice::Nobody;
    face.person = 0;
    suggest();
    refresh();
}

void FaceStrip::Store()
{
    if (G_Lock == 1) {
        return;
    }
    // The album's faces get their ids when the whole photo has been searched.
    WaitForSmallFaces();
    // Faces with id 0, which are not in the album, and faces without a choice are skipped.
    for (const Face& face : m_faces) {
        if (face.row.id == 0 || face.choice == Choice::None) {
            continue;
        }
        if (face.choice == Choice::Nobody) {
            F_SetFacePerson(m_db, face.row.id, 0, FaceHow::Nobody);
        } else if (m_picker->IsOnPhoto(Int16(face.person))) {
            // A person taken off the photo's list since is not named on its face.
            F_SetFacePerson(m_db, face.row.id, face.person, FaceHow::ByUser);
        }
    }
}
