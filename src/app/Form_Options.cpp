/*
 * Builds the album options dialog, fills its controls from the stored settings mirrors, and writes
 * them back through S_IniSave on OK, restoring the mirrors if the save fails. The constructor
 * builds the controls, chains the tab order, opens the database and reads the settings before
 * showing them, so S_ShowSettings sees the stored values. The backup row follows the shared
 * BackupJob through its Progressed and Finished signals. Both the backup and the album check are
 * hidden and disabled while G_Lock is 1. Helpers in the anonymous namespace place labels, headings
 * and picture choices, and map stored values onto controls.
 */
#include "Form_Options.h"

#include "AlbumCheckRun.h"
#include "BackupJob.h"
#include "OptionsLogic.h"

#include "backup/BackupTarget.h"

#include "db/Settings.h"
#include "db/Zel_ConstDef.h"
#include "platform/Accessible.h"
#include "platform/FolderChoice.h"
#include "platform/Messages.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Places a plain label at the given twips position with the fixed label height of 255; callers
// keep the returned pointer when the text changes later.
QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    Zel_Place(label, left, top, width, 255);
    return label;
}

// Bold section heading at the left margin of 150 with a width of 3000 and a height of 300, used
// once per section.
QLabel* addHeading(QWidget* parent, const QString& name, const QString& text, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    Zel_Place(label, 150, top, 3000, 300);
    return label;
}

// Serves both PictureCheck and PictureRadio, which share the (text, parent) constructor and
// setFace; every choice gets the button face and a height of 375.
template <class Choice>
Choice* addChoice(QWidget* parent, const QString& name, const QString& text, int left, int top, int width)
{
    auto* choice = new Choice(text, parent);
    choice->setObjectName(name);
    choice->setFace(QString::fromUtf16(kButtonFace));
    Zel_Place(choice, left, top, width, 375);
    return choice;
}

// Sets a control from a stored value; a value outside its range leaves it where it was.
void setPosition(QAbstractSlider* control, int value)
{
    // F_ControlPosition passes the value through only inside the control's range: a stored grid
    // count of 9 on a 1..6 bar gives none, so the bar keeps its current value.
    if (const auto position = F_ControlPosition(value, control->minimum(), control->maximum())) {
        control->setValue(*position);
    }
}

// Check boxes take the range 0..1: 1 checks, 0 clears, and any other stored value such as 2 or -1
// leaves the box as it was.
void setCheck(QAbstractButton* box, int value)
{
    if (const auto position = F_ControlPosition(value, 0, 1)) {
        box->setChecked(*position == 1);
    }
}

// The inverse of setCheck, giving the 0 or 1 kept in the settings mirrors.
Int16 checkValue(const QAbstractButton* box)
{
    return box->isChecked() ? 1 : 0;
}
} // namespace

Form_Options::Form_Options(QWidget* parent)
    : Zel_Screen(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(u"Form_アルバムオプション"_s);
    setWindowTitle(u"アルバムオプション"_s);
    setFixedSize(Zel_Twips(5115), Zel_Twips(7335));
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground));
    buildControls();
    buildBackupControls();
    // Tab follows the screen from top to bottom: the backup row sits above the check and OK.
    QWidget* const order[] = {H_Gamen[0], H_Gamen[1], C_Kakudai[0], H_Gamen[2], H_Gamen[3], C_Kakudai[1],
                              C_Coment,   C_Hosoku,   S_Speed,      Option1[0], Option1[1], Option2[0],
                              Option2[1], Option2[2], cmdBackup,    cmdCheck,   cmdOK,      cmdCancel};
    // Each step links the previous control to the next, starting at index 1 so that order[0] needs
    // no predecessor; the chain ends at cmdCancel.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    Zel_CentreOnScreen(this);
    // The database must be open and S_IniRead must fill the G_ mirrors before S_ShowSettings
    // copies them onto the controls.
    OpenDatabase();
    S_IniRead(m_db);
    S_ShowSettings();
    // Hides and disables the check button when G_Lock is 1.
    S_ShowCheck();
}

Form_Options::~Form_Options() = default;

void Form_Options::buildControls()
{
    const QString editSection = u"アルバム作成・修正"_s;
    const QString playSection = u"アルバムプレイ"_s;
    addHeading(this, u"Label1(0)"_s, editSection, 90);
    addHeading(this, u"Label3(0)"_s, playSection, 1860);

    // Rows of the four grid bars: caption, bar, value, "画面".
    const struct {
        const char16_t* caption;
        const char16_t* captionName;
        const char16_t* unitName;
        int top;
    } rows[] = {{u"横画面数", u"Label7", u"Label2", 420},
                {u"縦画面数", u"Label6", u"Label1(1)", 840},
                {u"横画面数", u"Label3(1)", u"Label8", 2220},
                {u"縦画面数", u"Label4", u"Label9", 2640}};
    // rows has one entry per bar, so index i names the bar H_Gamen(i), its value label L_Gamen(i)
    // and its caption; entries 0 and 1 belong to the edit section, 2 and 3 to the play section.
    for (std::size_t i = 0; i < H_Gamen.size(); ++i) {
        const auto& row = rows[i];
        QLabel* caption = addLabel(this, QString::fromUtf16(row.captionName), QString::fromUtf16(row.caption),
                                   300, row.top + 60, 1200);
        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setObjectName(u"H_Gamen(%1)"_s.arg(i));
        // Single and page steps of 1 make each click or key move exactly one tile, between
        // kGridMin 1 and kGridMax 6.
        bar->setRange(kGridMin, kGridMax);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        // The arrow keys move a bar with the focus, as they move the timer's slider: right and up
        // for more (a scroll bar's keys run the other way by default).
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setInvertedControls(false);
        Zel_Place(bar, 1560, row.top, 2040, 255);
        // Both sections have a 横画面数 and a 縦画面数: the heading tells them apart.
        NameByLabel(caption, bar, (i < 2 ? editSection : playSection) + u' ' + F_SpokenName(caption->text()));
        Zel_ShowFocusOnLabel(bar, caption);
        H_Gamen[i] = bar;
        // The value label starts with the bar's current value; H_Gamen_Change keeps it up to date
        // after every change.
        L_Gamen[i] =
            addLabel(this, u"L_Gamen(%1)"_s.arg(i), QString::number(bar->value()), 3660, row.top + 60, 480);
        L_Gamen[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        addLabel(this, QString::fromUtf16(row.unitName), u"画面"_s, 4260, row.top + 60, 700);
        connect(bar, &QScrollBar::valueChanged, this, &Form_Options::H_Gamen_Change);
    }

    C_Kakudai[0] = addChoice<PictureCheck>(this, u"C_Kakudai(0)"_s, u"拡大表示"_s, 300, 1260, 1500);
    C_Kakudai[1] = addChoice<PictureCheck>(this, u"C_Kakudai(1)"_s, u"拡大表示"_s, 300, 3060, 1500);
    C_Coment = addChoice<PictureCheck>(this, u"C_Coment"_s, u"タイトル表示"_s, 1860, 3060, 1560);
    C_Hosoku = addChoice<PictureCheck>(this, u"C_Hosoku"_s, u"補足表示"_s, 3540, 3060, 1500);
    // The two 拡大表示 boxes share a caption, so their accessible names carry the section heading to
    // tell them apart.
    NameControl(C_Kakudai[0], editSection + u" 拡大表示"_s);
    NameControl(C_Kakudai[1], playSection + u" 拡大表示"_s);

    QLabel* timerLabel = addLabel(this, u"Label5"_s, u"タ イ マ"_s, 300, 3540, 900);
    S_Speed = new QSlider(Qt::Horizontal, this);
    S_Speed->setObjectName(u"S_Speed"_s);
    // Range 1000..10000 in steps of 500 with a tick every 1000, so the keys and page clicks move
    // by 500 ms.
    S_Speed->setRange(kSpeedMin, kSpeedMax);
    S_Speed->setSingleStep(kSpeedStep);
    S_Speed->setPageStep(kSpeedStep);
    S_Speed->setTickPosition(QSlider::TicksBelow);
    S_Speed->setTickInterval(1000);
    Zel_Place(S_Speed, 1140, 3450, 2460, 420);
    NameByLabel(timerLabel, S_Speed, u"タイマ ミリ秒"_s);
    // "10000" does not fit in the 210 twips before a unit at 4200: the value gets room of its own, with
    // a gap before the unit.
    L_Speed = addLabel(this, u"L_Speed"_s, QString::number(S_Speed->value()), 3630, 3540, 720);
    L_Speed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addLabel(this, u"Label10"_s, u"ミリ秒"_s, 4440, 3540, 620);
    connect(S_Speed, &QSlider::valueChanged, this, &Form_Options::S_Speed_Scroll);
    // A dragged knob lands on the steps the keys and clicks use.
    connect(S_Speed, &QSlider::actionTriggered, this, &Form_Options::S_Speed_Action);

    // Borderless groups; option buttons of one parent exclude each other.
    auto* Frame2 = new QFrame(this);
    Frame2->setObjectName(u"Frame2"_s);
    Frame2->setFrameShape(QFrame::NoFrame);
    Zel_Place(Frame2, 300, 3900, 4700, 420);
    NameControl(Frame2, u"繰り返し"_s);
    // Option1 lives in Frame2 and Option2 in Frame1, so each group of radio buttons excludes only
    // within its own frame; these positions are relative to the frame.
    Option1[0] = addChoice<PictureRadio>(Frame2, u"Option1(0)"_s, u"繰り返しを行う"_s, 0, 0, 2100);
    Option1[1] = addChoice<PictureRadio>(Frame2, u"Option1(1)"_s, u"繰り返しを行わない"_s, 2220, 0, 2400);

    auto* Frame1 = new QFrame(this);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->setFrameShape(QFrame::NoFrame);
    Zel_Place(Frame1, 300, 4500, 4700, 420);
    NameControl(Frame1, u"表示の仕方"_s);
    Option2[0] = addChoice<PictureRadio>(Frame1, u"Option2(0)"_s, u"順次"_s, 0, 0, 1380);
    Option2[1] = addChoice<PictureRadio>(Frame1, u"Option2(1)"_s, u"段"_s, 1560, 0, 1380);
    Option2[2] = addChoice<PictureRadio>(Frame1, u"Option2(2)"_s, u"一括"_s, 3120, 0, 1380);

    // The album check changes records: out of reach while the access lock is on.
    cmdCheck = new PictureButton(u"アルバムの点検"_s, this);
    cmdCheck->setObjectName(u"cmdCheck"_s);
    cmdCheck->setFace(QString::fromUtf16(kButtonFace));
    Zel_Place(cmdCheck, 840, 6120, 3195, 420);
    connect(cmdCheck, &QPushButton::clicked, this, &Form_Options::cmdCheck_Click);

    cmdOK = new PictureButton(u"OK"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdOK->setFace(QString::fromUtf16(kButtonFace));
    Zel_Place(cmdOK, 840, 6720, 1215, 420);
    cmdCancel = new PictureButton(u"ｷｬﾝｾﾙ"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    cmdCancel->setFace(QString::fromUtf16(kButtonFace));
    Zel_Place(cmdCancel, 2820, 6720, 1215, 420);
    connect(cmdOK, &QPushButton::clicked, this, &Form_Options::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &Form_Options::cmdCancel_Click);
}

void Form_Options::buildBackupControls()
{
    cmdBackup = new PictureButton(u"バックアップ"_s, this);
    cmdBackup->setObjectName(u"cmdBackup"_s);
    cmdBackup->setFace(QString::fromUtf16(kButtonFace));
    Zel_Place(cmdBackup, 300, 5160, 1500, 420);
    P_Backup = new QProgressBar(this);
    P_Backup->setObjectName(u"P_Backup"_s);
    P_Backup->setTextVisible(false);
    Zel_Place(P_Backup, 1920, 5220, 2940, 300);
    NameControl(P_Backup, u"バックアップの進み具合"_s);
    // L_Backup spans the full row width; Backup_Progress elides its path text to this width.
    L_Backup = addLabel(this, u"L_Backup"_s, QString(), 300, 5700, 4560);
    // Changing data is what the lock keeps from others: a backup is not offered at all then.
    const bool locked = G_Lock == 1;
    cmdBackup->setVisible(!locked);
    cmdBackup->setEnabled(!locked);
    L_Backup->setVisible(!locked);
    connect(cmdBackup, &QPushButton::clicked, this, &Form_Options::cmdBackup_Click);
    // Both signals land in Backup_Progress, and the direct call below sets the first state, so a
    // backup already running when the dialog opens shows its progress at once.
    BackupJob* job = BackupJob::Instance();
    connect(job, &BackupJob::Progressed, this, &Form_Options::Backup_Progress);
    connect(job, &BackupJob::Finished, this, &Form_Options::Backup_Progress);
    Backup_Progress();
}

void Form_Options::Backup_Progress()
{
    const BackupJob* job = BackupJob::Instance();
    const bool running = job->Running();
    const bool locked = G_Lock == 1;
    // The button is disabled while a backup runs, so a second one cannot be started from here;
    // cmdBackup_Click checks Running again.
    cmdBackup->setEnabled(!locked && !running);
    P_Backup->setVisible(!locked && running);
    // While locked, the label and button were hidden at build time and the bar is hidden here, so
    // nothing more is shown.
    if (locked) {
        return;
    }
    if (running) {
        const BackupProgress& progress = job->Progress();
        // Bytes move the bar: a photo of 10 MB takes longer than one of 100 kB.
        const qint64 total = std::max<qint64>(progress.bytesToCopy, 1);
        P_Backup->setRange(0, 1000);
        P_Backup->setValue(int(progress.bytesDone * 1000 / total));
        L_Backup->setText(F_BackupProgressText(progress));
        return;
    }
    // Not running: the label shows the stored target, read against the current folder that
    // Zel_EnterAlbum made the album folder.
    const QString target = Zel_ReadBackupSetting(QDir::currentPath()).target;
    if (target.isEmpty()) {
        L_Backup->setText(u"バックアップ先はまだ決まっていません。"_s);
        L_Backup->setToolTip(QString());
        return;
    }
    // The end of a long path tells the folder (…/USBメモリ/トモリエ): it is the beginning that gives way.
    const QString prefix = u"バックアップ先: "_s;
    const QString path = QDir::toNativeSeparators(target);
    const QFontMetrics metrics(L_Backup->font());
    // The width left for the path is the label's width less the prefix, so the prefix stays whole;
    // the tooltip keeps the full native path.
    L_Backup->setText(prefix + metrics.elidedText(path, Qt::ElideLeft,
                                                  L_Backup->width() - metrics.horizontalAdvance(prefix)));
    L_Backup->setToolTip(path);
}

void Form_Options::cmdBackup_Click()
{
    // Guards the same conditions as the button's enabled state, so a click that arrives while
    // locked or running does nothing.
    if (G_Lock == 1 || BackupJob::Instance()->Running()) {
        return;
    }
    BackupSetting setting = Zel_ReadBackupSetting(QDir::currentPath());
    QString target = setting.target;
    // A stored target that no longer exists as a folder is offered for replacement; No returns
    // with nothing started.
    if (!target.isEmpty() && !QFileInfo(target).isDir()) {
        if (!Zel_MsgAsk(this, u"バックアップ先「"_s + QDir::toNativeSeparators(target) +
                                  u"」が見つかりません。　別のフォルダを選びますか。"_s)) {
            return;
        }
        target.clear();
    }
    // An empty target, whether none was stored or it was cleared above, opens the folder chooser
    // at the home folder; cancelling it starts nothing.
    if (target.isEmpty()) {
        target = Zel_ChooseFolder(this, u"バックアップ先のフォルダを選んでください"_s, QDir::homePath());
        if (target.isEmpty()) {
            return;
        }
    }
    // The stored album id goes with whichever target was settled on.
    BackupJob::Instance()->Start(target, setting.albumId);
}

void Form_Options::S_ShowSettings()
{
    // Each value goes through setPosition or setCheck, so an out-of-range stored value leaves the
    // control where it was rather than failing.
    setPosition(H_Gamen[0], G_EditX);
    setPosition(H_Gamen[1], G_EditY);
    setCheck(C_Kakudai[0], G_EditZoom);
    setPosition(H_Gamen[2], G_PlayX);
    setPosition(H_Gamen[3], G_PlayY);
    setCheck(C_Kakudai[1], G_PlayZoom);
    setCheck(C_Coment, G_PlayComent);
    setCheck(C_Hosoku, G_PlayHosoku);
    setPosition(S_Speed, G_PlaySpeed);
    // valueChanged fires only on a real change, so the value labels are refreshed here to match
    // the positions just set.
    H_Gamen_Change();
    S_Speed_Scroll();
    // F_RepertOption gives 0 or 1 and F_AllOption 0, 1 or 2, always a valid index; a stored
    // G_PlayAll of 7 selects 一括.
    Option1[static_cast<std::size_t>(F_RepertOption(G_PlayRepert))]->setChecked(true);
    Option2[static_cast<std::size_t>(F_AllOption(G_PlayAll))]->setChecked(true);
}

void Form_Options::H_Gamen_Change()
{
    // All four labels are rewritten whichever bar moved, so one slot serves every bar.
    for (std::size_t i = 0; i < H_Gamen.size(); ++i) {
        L_Gamen[i]->setText(QString::number(H_Gamen[i]->value()));
    }
}

void Form_Options::S_Speed_Scroll()
{
    L_Speed->setText(QString::number(S_Speed->value()));
}

void Form_Options::S_Speed_Action(int action)
{
    // Only a drag (SliderMove) is snapped; key and page actions already move by kSpeedStep.
    if (action != QAbstractSlider::SliderMove) {
        return;
    }
    // F_SpeedStep rounds to the nearest 500 and clamps to the range: 1240 becomes 1000, 1260
    // becomes 1500, and 9900 becomes 10000.
    const int landed = F_SpeedStep(S_Speed->sliderPosition());
    if (landed != S_Speed->sliderPosition()) {
        S_Speed->setSliderPosition(landed);
    }
}

void Form_Options::cmdOK_Click()
{
    // A change that cannot be stored is taken back, so that Cancel still leaves the stored values.
    Int16* const mirrors[] = {&G_EditX,     &G_EditY,      &G_EditZoom,   &G_PlayX,
                              &G_PlayY,     &G_PlayZoom,   &G_PlayComent, &G_PlayHosoku,
                              &G_PlaySpeed, &G_PlayRepert, &G_PlayAll};
    // before holds the mirrors in the same order as the pointer array, so the loop on failure
    // restores each one to its own slot.
    Int16 before[std::size(mirrors)];
    for (std::size_t i = 0; i < std::size(mirrors); ++i) {
        before[i] = *mirrors[i];
    }
    G_EditX = static_cast<Int16>(H_Gamen[0]->value());
    G_EditY = static_cast<Int16>(H_Gamen[1]->value());
    G_EditZoom = checkValue(C_Kakudai[0]);
    G_PlayX = static_cast<Int16>(H_Gamen[2]->value());
    G_PlayY = static_cast<Int16>(H_Gamen[3]->value());
    G_PlayZoom = checkValue(C_Kakudai[1]);
    G_PlayComent = checkValue(C_Coment);
    G_PlayHosoku = checkValue(C_Hosoku);
    G_PlaySpeed = static_cast<Int16>(S_Speed->value());
    // Option1(0) stores 0 and Option1(1) stores 1; Option2 maps its three buttons onto 0, 1 and 2,
    // the inverse of F_RepertOption and F_AllOption.
    G_PlayRepert = Option1[0]->isChecked() ? 0 : 1;
    G_PlayAll = Option2[0]->isChecked() ? 0 : Option2[1]->isChecked() ? 1 : 2;
    // S_IniSave writes the mirrors just set; only on success does the dialog close with accept.
    if (!S_IniSave(m_db)) {
        for (std::size_t i = 0; i < std::size(mirrors); ++i) {
            *mirrors[i] = before[i];
        }
        Zel_MsgError(this, u"変更できませんでした。"_s);
        return;
    }
    accept();
}

void Form_Options::S_ShowCheck()
{
    const bool locked = G_Lock == 1;
    cmdCheck->setEnabled(!locked);
    cmdCheck->setVisible(!locked);
}

void Form_Options::cmdCheck_Click()
{
    // The lock is asked when the check runs, however it was started.
    S_ShowCheck();
    // A closed database also stops the check, which works on m_db.
    if (G_Lock == 1 || !m_db.IsOpen()) {
        return;
    }
    S_AlbumCheckRun(this, m_db, true);
}

void Form_Options::cmdCancel_Click()
{
    // Closes without touching the mirrors, which still hold the stored values.
    reject();
}
