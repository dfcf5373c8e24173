/*
 * Lets the user give one photo of the batch (G_PhotoIndex) its date, what, title, persons and
 * turn, alongside the face strip. Opening copies the photo's values from the G_Photo arrays into
 * the controls. 閉じる checks the date, writes the values back, and has the picker and face strip
 * store theirs. m_changeOn is false while code, rather than typing, fills the date boxes, so those
 * writes do not move focus. Every date edit feeds the face strip's suggestions, and a turn updates
 * G_PhotoTurn and the strip.
 */
#include "Form_CreateInput.h"
#include "input/CameraDateUse.h"
#include "master/EraTable.h"
#include "platform/Clock.h"

#include "FaceStrip.h"
#include "Form_CreatePreview.h"
#include "PersonPicker.h"

#include "master/RegisterTable.h"
#include "platform/Messages.h"
#include "platform/PictureFit.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTitleLength = 25;
// The photo's box, in twips.
const QRect kPhotoBox(240, 240, 5400, 4050);
// The row of the photo's faces, under everything else.
constexpr int kFacesTop = 6420;
// The screen's height is the faces' top plus this height plus 120 twips.
constexpr int kFacesHeight = 1500;

// Settings for the creation screen: a help date moves focus along the boxes, and cancelling keeps
// the edited values.
InputVariant creationVariant()
{
    InputVariant v;
    v.formName = u"Form_アルバム作成個別入力"_s;
    v.whatPrompt = u"共通なに？以外の場合、選択して下さい。"_s;
    v.sameWhatMessage = u"共通なに？と同一の場合は選択する必要はありません。"_s;
    v.hojyoMovesFocus = true;
    v.restoreOnCancel = false;
    return v;
}

QLabel* makeLabel(QWidget* form, const QString& name, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, form);
    label->setObjectName(name);
    Zel_Place(label, left, top + 30, width, 300);
    return label;
}

QLineEdit* makeDateBox(QWidget* form, const QString& name, const QString& spoken, int length, int left,
                       int top, int width)
{
    auto* box = new QLineEdit(form);
    box->setObjectName(name);
    box->setMaxLength(length);
    box->setAlignment(Qt::AlignRight);
    // Digits are typed without the input method. maxLength also tells advanceWhenFull when to move
    // on.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setAccessibleName(spoken);
    Zel_Place(box, left, top, width, 360);
    return box;
}

} // namespace

Form_CreateInput::Form_CreateInput(QWidget* parent) : Form_CreateInput(parent, creationVariant()) {}

Form_CreateInput::Form_CreateInput(QWidget* parent, const InputVariant& variant)
    : Zel_Screen(parent), m_variant(variant), m_p(G_PhotoIndex), m_valid(F_PhotoValid(G_PhotoIndex))
{
    setObjectName(m_variant.formName);
    setWindowTitle(u"アルバム個別入力"_s);
    buildControls();

    Zel_CentreOnScreen(this);
    // Off so the setText calls below do not jump focus through the boxes.
    m_changeOn = false;
    OpenDatabase();
    loadPicture();
    // Every focusable control except 閉じる is disabled, and no values are loaded, so m_before stays
    // default.
    if (!m_valid) {
        // No such photo in the batch: nothing can be given to it.
        for (QWidget* child : findChildren<QWidget*>()) {
            if (child != m_end && child->focusPolicy() != Qt::NoFocus) {
                child->setEnabled(false);
            }
        }
        return;
    }
    // Values before any change on this screen, which done() restores on cancel.
    m_before = takeValues();
    m_coment->setText(G_PhotoTitle[m_p]);
    m_yy->setText(G_PhotoYY[m_p]);
    m_mm->setText(G_PhotoMM[m_p]);
    m_dd->setText(G_PhotoDD[m_p]);
    // Runs after the date boxes are filled but never writes them; it only sets up the camera-date
    // button.
    offerCameraDate();
    S_DropCommonPersons(m_p);
    loadWhats();
    m_picker->Open();
    // The strip gets the photo's turn, or 0 when G_PhotoTurn has no entry, and the date typed in
    // the boxes.
    m_faces->Open(F_InputPhotoPath(), m_p < G_PhotoTurn.size() ? G_PhotoTurn[m_p] : 0, typedDate());
    m_changeOn = true;
    // Typing starts with the date; the photo is one Tab back.
    m_yy->setFocus();
}

void Form_CreateInput::buildControls()
{
    setFixedSize(Zel_Twips(13440), Zel_Twips(kFacesTop + kFacesHeight + 120));
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground))->setObjectName(u"Image2"_s);

    m_photo = new PhotoBox(this);
    m_photo->setObjectName(u"Image1"_s);
    m_photo->setAccessibleName(u"写真 "_s + G_PhotoName);
    m_photo->setToolTip(G_PhotoName);
    Zel_Place(m_photo, kPhotoBox.x(), kPhotoBox.y(), kPhotoBox.width(), kPhotoBox.height());

    const int labels = 240;
    const int boxes = 1440;
    int top = 4500;
    makeLabel(this, u"Label8"_s, u"いつ"_s, labels, top, 1200);
    m_yy = makeDateBox(this, u"T_YY"_s, u"いつ（年）"_s, 4, boxes, top, 720);
    makeLabel(this, u"Label5"_s, u"年"_s, 2190, top, 300);
    m_mm = makeDateBox(this, u"T_MM"_s, u"いつ（月）"_s, 2, 2520, top, 480);
    makeLabel(this, u"Label3"_s, u"月"_s, 3030, top, 300);
    m_dd = makeDateBox(this, u"T_DD"_s, u"いつ（日）"_s, 2, 3360, top, 480);
    makeLabel(this, u"Label4"_s, u"日(西暦)"_s, 3870, top, 900);
    m_cameraDate = new PictureButton(u"撮影日"_s, this);
    m_cameraDate->setObjectName(u"S_CameraDate"_s);
    m_cameraDate->setFace(QString::fromUtf16(kButtonFace));
    m_cameraDate->setAutoDefault(false);
    m_cameraDate->setEnabled(false);
    Zel_Place(m_cameraDate, 4800, top - 30, 1000, 420);

    top = 5040;
    QLabel* whatLabel = makeLabel(this, u"Label6"_s, u"なに"_s, labels, top, 1200);
    m_ba = new QComboBox(this);
    m_ba->setObjectName(u"C_Ba"_s);
    Zel_Place(m_ba, boxes, top, 4200, 360);
    whatLabel->setBuddy(m_ba);

    top = 5580;
    makeLabel(this, u"Label7(1)"_s, u"個別"_s, labels, top, 420);
    QLabel* titleLabel = makeLabel(this, u"Label7(0)"_s, u"タイトル"_s, 660, top, 780);
    m_coment = new QLineEdit(this);
    m_coment->setObjectName(u"T_Coment"_s);
    m_coment->setMaxLength(kTitleLength);
    m_coment->setAttribute(Qt::WA_InputMethodEnabled, true);
    m_coment->setInputMethodHints(Qt::ImhNone);
    m_coment->setAccessibleName(u"個別タイトル"_s);
    titleLabel->setBuddy(m_coment);
    Zel_Place(m_coment, boxes, top, 4200, 360);

    PickerLayout layout;
    layout.lists = {5880, 240};
    layout.help = {5880, 4980};
    layout.helpLabel = u"Label10"_s;
    layout.afterLabel = u"Label11"_s;
    m_picker = new PersonPicker(this, m_db, PickerMode::Photo, m_p, layout);

    m_end = new PictureButton(u"閉じる"_s, this);
    m_end->setObjectName(u"S_End"_s);
    m_end->setFace(QString::fromUtf16(kButtonFace));
    m_end->setAutoDefault(false);
    Zel_Place(m_end, 11280, 5670, 1920, 495);

    for (QLineEdit* box : {m_yy, m_mm, m_dd, m_coment}) {
        box->installEventFilter(this);
    }
    buildTurnButtons();
    m_faces = new FaceStrip(this, m_db, m_picker, kFacesTop, kFacesHeight);
    // Face buttons are recreated on opening and turning, so the tab order is rebuilt each time.
    connect(m_faces, &FaceStrip::facesShown, this, &Form_CreateInput::orderTabs);
    orderTabs();

    connect(m_photo, &PhotoBox::clicked, this, &Form_CreateInput::Image1_Click);
    connect(m_ba, &QComboBox::activated, this, &Form_CreateInput::C_Ba_Click);
    connect(m_yy, &QLineEdit::textChanged, this, &Form_CreateInput::T_YY_Change);
    connect(m_mm, &QLineEdit::textChanged, this, &Form_CreateInput::T_MM_Change);
    connect(m_dd, &QLineEdit::textChanged, this, &Form_CreateInput::T_DD_Change);
    connect(m_end, &QPushButton::clicked, this, &Form_CreateInput::S_End_Click);
    connect(m_cameraDate, &QPushButton::clicked, this, &Form_CreateInput::S_CameraDate_Click);
    connect(m_picker, &PersonPicker::hojyoChosen, this, &Form_CreateInput::Hojyo_Chosen);
}

void Form_CreateInput::orderTabs()
{
    // Tab order runs from the photo through the date, camera date, what, title, picker, faces and
    // turn buttons to 閉じる.
    QVector<QWidget*> order{m_photo, m_yy, m_mm, m_dd, m_cameraDate, m_ba, m_coment};
    order += m_picker->ListControls();
    order += m_picker->HelpControls();
    order += m_faces->Controls();
    order += {m_turns[0], m_turns[1], m_turns[2]};
    order.push_back(m_end);
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// For example, "1988", "5", "" gives 1988-05-15. A missing year or month gives an invalid date,
// and so does an impossible day such as 31 in month 2.
QDate Form_CreateInput::typedDate() const
{
    const int y = m_yy->text().trimmed().toInt();
    const int m = m_mm->text().trimmed().toInt();
    const int d = m_dd->text().trimmed().toInt();
    // Ages are weighed in years: a month without its day is as good as its middle.
    const QDate date(y, m, d > 0 ? d : 15);
    return y > 0 && m > 0 ? date : QDate();
}

void Form_CreateInput::buildTurnButtons()
{
    static constexpr std::array<std::pair<const char16_t*, const char16_t*>, 3> kTurns = {
        {{u"S_TurnLeft", u"左に回す"}, {u"S_TurnRight", u"右に回す"}, {u"S_TurnFlip", u"上下を反転"}}};
    for (std::size_t i = 0; i < kTurns.size(); ++i) {
        auto* button = new PictureButton(QString::fromUtf16(kTurns.at(i).second), this);
        button->setObjectName(QString::fromUtf16(kTurns.at(i).first));
        button->setFace(QString::fromUtf16(kButtonFace));
        button->setAutoDefault(false);
        // Beside 閉じる, under the person lists.
        Zel_Place(button, 5880 + int(i) * 1770, 5670, 1650, 495);
        m_turns.at(i) = button;
    }
    connect(m_turns[0], &QPushButton::clicked, this, &Form_CreateInput::S_TurnLeft_Click);
    connect(m_turns[1], &QPushButton::clicked, this, &Form_CreateInput::S_TurnRight_Click);
    connect(m_turns[2], &QPushButton::clicked, this, &Form_CreateInput::S_TurnFlip_Click);
}

void Form_CreateInput::S_TurnLeft_Click()
{
    turn(TurnAction::Left);
}

void Form_CreateInput::S_TurnRight_Click()
{
    turn(TurnAction::Right);
}

void Form_CreateInput::S_TurnFlip_Click()
{
    turn(TurnAction::Flip);
}

void Form_CreateInput::turn(TurnAction action)
{
    // Ignored while locked, on an invalid photo, or when G_PhotoTurn has no entry for it.
    if (G_Lock == 1 || !m_valid || m_p >= G_PhotoTurn.size()) {
        return;
    }
    // Zel_TurnAfter gives the new turn from the old one and the action. The picture is then
    // reloaded and the strip re-sorted under it.
    G_PhotoTurn[m_p] = Int16(Zel_TurnAfter(G_PhotoTurn[m_p], action));
    loadPicture();
    m_faces->SetTurn(G_PhotoTurn[m_p]);
}

void Form_CreateInput::offerCameraDate()
{
    EraList eras;
    F_EraListRead(m_db, eras);
    const QDate taken = F_CameraDate(F_InputPhotoPath());
    const CameraDateUse use = F_CameraDateUse(taken, eras, Zel_Today());
    // m_taken holds only a usable date, so the button is enabled only then. The tooltip and spoken
    // name still tell an unusable date and why.
    m_taken = use == CameraDateUse::Usable ? taken : QDate();
    const QString text = F_CameraDateText(taken, use);
    m_cameraDate->setEnabled(m_taken.isValid());
    m_cameraDate->setToolTip(text.isEmpty() ? u"撮影日の記録がありません"_s : text);
    m_cameraDate->setAccessibleName(text.isEmpty() ? u"撮影日（記録なし）"_s : text + u" を使う"_s);
}

void Form_CreateInput::S_CameraDate_Click()
{
    if (!m_taken.isValid()) {
        return;
    }
    // These writes go through the change handlers. With m_changeOn true, focus steps along the
    // full boxes, and the strip gets the new date.
    m_yy->setText(QString::number(m_taken.year()));
    m_mm->setText(F_ZeroPad(m_taken.month(), 2));
    m_dd->setText(F_ZeroPad(m_taken.day(), 2));
    m_ba->setFocus();
}

// Called at opening and after every turn. m_hasPicture records whether the picture showed.
void Form_CreateInput::loadPicture()
{
    // A picture that fits keeps its natural size; a larger one is scaled into the box.
    m_hasPicture = m_photo->ShowPicture(
        m_loader, F_InputPhotoPath(),
        Zel_TwipsRect(kPhotoBox.x(), kPhotoBox.y(), kPhotoBox.width(), kPhotoBox.height()),
        [](const QSize& natural, const QSize& box) { return Zel_FitInBox(natural, box, false); });
}

void Form_CreateInput::loadWhats()
{
    // Signals are blocked while the list is filled, and the first item is checked explicitly at
    // the end.
    const QSignalBlocker block(m_ba);
    m_ba->clear();
    m_whatIds.clear();
    RegisterRows rows;
    // After a failed read or with no entries, the list and m_whatIds stay empty, so ChosenWhat
    // gives nullopt.
    if (!RegisterTable(WhatRegisterConfig(), m_db).Read(rows) || rows.entries.isEmpty()) {
        return;
    }
    // Item 0 is the prompt with id 0, and m_whatIds stays index-aligned with the list's items.
    m_ba->addItem(m_variant.whatPrompt);
    m_whatIds.push_back(0);
    for (const RegisterEntry& entry : std::as_const(rows.entries)) {
        m_ba->addItem(entry.name);
        m_whatIds.push_back(static_cast<Int16>(entry.id));
    }
    // A what of 0, or one not in the list (indexOf gives -1), selects the prompt.
    const qsizetype item = G_PhotoWhat[m_p] != 0 ? m_whatIds.indexOf(G_PhotoWhat[m_p]) : 0;
    m_ba->setCurrentIndex(item > 0 ? int(item) : 0);
    // The initial item is checked like a user's pick, so a what equal to G_CurrentWhat is reset to
    // the prompt with the message.
    C_Ba_Click(m_ba->currentIndex());
}

bool Form_CreateInput::eventFilter(QObject* watched, QEvent* event)
{
    // Watches the three date boxes and the title box.
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            // After the event, so that a mouse press placing the cursor does not undo the selection.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
    }
    return Zel_Screen::eventFilter(watched, event);
}

void Form_CreateInput::done(int result)
{
    // Only on cancel, for a variant that restores, and for a valid photo.
    if (result == QDialog::Rejected && m_variant.restoreOnCancel && m_valid) {
        // The picker works on the photo's own persons directly, as on the creation twin: those
        // changes stay. Only the date, title and what that 閉じる never checked go back.
        PhotoValues restored = m_before;
        const PhotoValues now = takeValues();
        restored.persons = now.persons;
        restored.personCount = now.personCount;
        putValues(restored);
    }
    Zel_Screen::done(result);
}

Form_CreateInput::PhotoValues Form_CreateInput::takeValues() const
{
    PhotoValues v;
    // Persons are stored in blocks of kMaxPersons + 1 per photo, so photo p's block starts at p ×
    // (kMaxPersons + 1).
    const qsizetype first = qsizetype(m_p) * (kMaxPersons + 1);
    v.persons = G_PhotoPersons.mid(first, kMaxPersons + 1);
    v.personCount = G_PhotoPersonCount[m_p];
    v.what = G_PhotoWhat[m_p];
    v.yy = G_PhotoYY[m_p];
    v.mm = G_PhotoMM[m_p];
    v.dd = G_PhotoDD[m_p];
    v.title = G_PhotoTitle[m_p];
    return v;
}

// const only toward the screen; it writes photo m_p's entries in the global arrays.
void Form_CreateInput::putValues(const PhotoValues& v) const
{
    const qsizetype first = qsizetype(m_p) * (kMaxPersons + 1);
    for (qsizetype k = 0; k < v.persons.size(); ++k) {
        G_PhotoPersons[first + k] = v.persons[k];
    }
    G_PhotoPersonCount[m_p] = v.personCount;
    G_PhotoWhat[m_p] = v.what;
    G_PhotoYY[m_p] = v.yy;
    G_PhotoMM[m_p] = v.mm;
    G_PhotoDD[m_p] = v.dd;
    G_PhotoTitle[m_p] = v.title;
}

QString Form_CreateInput::TypedYY() const
{
    return m_yy->text();
}
QString Form_CreateInput::TypedMM() const
{
    return m_mm->text();
}
QString Form_CreateInput::TypedDD() const
{
    return m_dd->text();
}
QString Form_CreateInput::TypedTitle() const
{
    return m_coment->text();
}

std::optional<Int16> Form_CreateInput::ChosenWhat() const
{
    const int item = m_ba->currentIndex();
    // -1 on an empty list gives nullopt. The prompt gives id 0.
    if (item < 0 || item >= m_whatIds.size()) {
        return std::nullopt;
    }
    return m_whatIds[item];
}

void Form_CreateInput::Image1_Click()
{
    OpenPreview();
}

void Form_CreateInput::OpenPreview()
{
    Form_CreatePreview preview(this);
    preview.exec();
}

void Form_CreateInput::C_Ba_Click(int index)
{
    // The prompt means the screen's own what; only a real entry can repeat it.
    if (index <= 0 || index >= m_whatIds.size() || m_whatIds[index] != G_CurrentWhat) {
        return;
    }
    Zel_MsgError(this, m_variant.sameWhatMessage);
    const QSignalBlocker block(m_ba);
    m_ba->setCurrentIndex(0);
}

void Form_CreateInput::advanceWhenFull(QLineEdit* box, QWidget* next)
{
    // For example, "1988" filling the 4-character year box moves focus to the month. Spaces are
    // trimmed and do not count.
    if (m_changeOn && box->text().trimmed().size() >= box->maxLength()) {
        next->setFocus();
    }
}

void Form_CreateInput::T_YY_Change()
{
    m_faces->SetDate(typedDate());
    advanceWhenFull(m_yy, m_mm);
}

void Form_CreateInput::T_MM_Change()
{
    m_faces->SetDate(typedDate());
    advanceWhenFull(m_mm, m_dd);
}

void Form_CreateInput::T_DD_Change()
{
    m_faces->SetDate(typedDate());
    advanceWhenFull(m_dd, m_ba);
}

void Form_CreateInput::writeDate(const DateResult& r)
{
    if (r.year) {
        m_yy->setText(*r.year);
    }
    if (r.month) {
        m_mm->setText(*r.month);
    }
    if (r.day) {
        m_dd->setText(*r.day);
    }
}

bool Form_CreateInput::CheckDate()
{
    // F_YYYY_Chg's result is written back even on failure, with m_changeOn off so the rewrite does
    // not move focus. Its previous state is then restored.
    const DateResult r = F_YYYY_Chg(YYYYVariant::AlbumInput, m_yy->text(), m_mm->text(), m_dd->text());
    const bool changeOn = m_changeOn;
    m_changeOn = false;
    writeDate(r);
    m_changeOn = changeOn;
    if (!r.ok) {
        Zel_MsgError(this, r.message);
        m_yy->setFocus();
        return false;
    }
    return true;
}

void Form_CreateInput::Hojyo_Chosen()
{
    const DateResult r = m_picker->HojyoDate();
    if (!r.ok) {
        Zel_MsgError(this, r.message);
        return;
    }
    const bool changeOn = m_changeOn;
    // Whether writing the help date moves focus depends on the variant.
    m_changeOn = m_variant.hojyoMovesFocus;
    writeDate(r);
    m_changeOn = changeOn;
}

void Form_CreateInput::S_End_Click()
{
    // An invalid photo closes as Rejected without writing anything.
    if (!m_valid) {
        reject();
        return;
    }
    // The date is checked before any value is written, so a bad date leaves the globals untouched.
    if (!CheckDate()) {
        return;
    }
    G_PhotoTitle[m_p] = m_coment->text();
    G_PhotoYY[m_p] = m_yy->text();
    G_PhotoMM[m_p] = m_mm->text();
    G_PhotoDD[m_p] = m_dd->text();
    // Without what entries nothing is chosen, and the photo keeps its what.
    if (const std::optional<Int16> what = ChosenWhat()) {
        G_PhotoWhat[m_p] = *what;
    }
    m_picker->StoreKeep();
    // Store waits for any small-face search still running, so faces found late get their ids
    // before they are stored.
    m_faces->Store();
    accept();
}
