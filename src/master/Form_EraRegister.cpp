/*
 * Keeps the era table of the era register. The list shows the era names that refresh reads, and
 * m_eras holds the same rows in the same order. Choosing an entry copies its name and start date
 * into the boxes, enables 変更 and 削除, and turns 新規登録 into 引用登録. Each write checks the name against
 * m_eras and the date through checkDate, then goes through afterWrite, which re-reads the table on
 * success and keeps the typed values on failure. ChangeOn is switched off whenever the screen
 * writes the date boxes itself, so only typing moves the focus from box to box.
 */
#include "Form_EraRegister.h"

#include "EraTable.h"
#include "RegisterTable.h"

#include "platform/Messages.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Caption of S_New while no entry is chosen; afterWrite puts it back after each successful write.
const QString kNew = u"新規登録"_s;
// Caption of S_New once an entry is chosen: the boxes then hold a copy of that era, and S_New
// still inserts a new row.
const QString kQuote = u"引用登録"_s;
const QString kEmptyName = u"元号名を入力して下さい。"_s;
const QString kDuplicate = u"同一元号名があるため、登録できません。"_s;
const QString kEndQuestion = u"元号名が登録されてません。　終了しますか。"_s;
// Failed writes are reported; the refresh before the message shows what the table really holds.
const QString kInsertFailed = u"登録できませんでした。"_s;
const QString kUpdateFailed = u"変更できませんでした。"_s;
const QString kDeleteFailed = u"削除できませんでした。"_s;

// Every label gets the same height of 300; left, top and width are in the units Zel_Place gets for
// every other control here.
QLabel* makeLabel(QWidget* form, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, form);
    Zel_Place(label, left, top, width, 300);
    return label;
}
} // namespace

// buildControls must come first, since refresh clears and fills the widgets it creates; the
// database is opened before the first read.
Form_EraRegister::Form_EraRegister(QWidget* parent) : RegisterDialog(parent)
{
    setObjectName(u"Form_元号登録"_s);
    setWindowTitle(u"元号登録"_s);
    buildControls();

    Zel_CentreOnScreen(this);
    S_DBOpen(m_db);
    refresh();
    ChangeOn = true;
}

void Form_EraRegister::buildControls()
{
    setFixedSize(Zel_Twips(5400), Zel_Twips(3840));
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground));

    m_list = new ChoiceList(this);
    m_list->setObjectName(u"L_List"_s);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    Zel_Place(m_list, 240, 240, 1680, 3360);

    QLabel* nameLabel = makeLabel(this, u"元    号"_s, 2160, 300, 960);
    m_gengou = new QLineEdit(this);
    m_gengou->setObjectName(u"T_Gengou"_s);
    // At most four characters, so no longer era name can be typed.
    m_gengou->setMaxLength(4);
    // Era names are typed in Japanese: keep the input method on.
    m_gengou->setAttribute(Qt::WA_InputMethodEnabled, true);
    m_gengou->setInputMethodHints(Qt::ImhNone);
    Zel_Place(m_gengou, 3120, 240, 1200, 360);
    NameByLabel(nameLabel, m_gengou);
    NameControl(m_list, u"元号一覧"_s);

    makeLabel(this, u"開始年月日"_s, 2160, 780, 1440);
    QLabel* westernLabel = makeLabel(this, u"西暦"_s, 2160, 1200, 480);
    // Each date box sits on the same row at top 1140, right-aligned, with its own length limit:
    // four for the year, two for month and day.
    auto makeDateBox = [this](const QString& name, int length, int left, int width) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setMaxLength(length);
        box->setAlignment(Qt::AlignRight);
        // Digits only: the input method would only get in the way.
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        Zel_Place(box, left, 1140, width, 360);
        return box;
    };
    m_yyyy = makeDateBox(u"T_YYYY"_s, 4, 2640, 720);
    makeLabel(this, u"年"_s, 3400, 1200, 240);
    m_mm = makeDateBox(u"T_MM"_s, 2, 3660, 420);
    QLabel* monthLabel = makeLabel(this, u"月"_s, 4120, 1200, 240);
    m_dd = makeDateBox(u"T_DD"_s, 2, 4380, 420);
    QLabel* dayLabel = makeLabel(this, u"日"_s, 4840, 1200, 240);
    NameByLabel(westernLabel, m_yyyy, u"開始 西暦 年"_s);
    NameByLabel(monthLabel, m_mm, u"開始 月"_s);
    NameByLabel(dayLabel, m_dd, u"開始 日"_s);

    auto makeButton = [this](const QString& name, const QString& text, int left, int top) {
        auto* button = new PictureButton(text, this);
        button->setObjectName(name);
        button->setFace(QString::fromUtf16(kButtonFace));
        // Enter in a box must not press a button by itself.
        button->setAutoDefault(false);
        Zel_Place(button, left, top, 1440, 495);
        return button;
    };
    m_new = makeButton(u"S_New"_s, kNew, 2160, 1920);
    m_update = makeButton(u"S_UpDate"_s, u"変更"_s, 3720, 1920);
    m_del = makeButton(u"S_Del"_s, u"削除"_s, 2160, 2520);
    // Nothing is chosen until the list has been read and an entry clicked.
    m_update->setEnabled(false);
    m_del->setEnabled(false);
    m_end = makeButton(u"S_End"_s, u"終了"_s, 3720, 3105);

    // The filter lets eventFilter select a box's whole text whenever it gains the focus.
    for (QLineEdit* box : {m_gengou, m_yyyy, m_mm, m_dd}) {
        box->installEventFilter(this);
    }
    // Tab runs from the list through name, year, month and day, then the four buttons in this
    // order.
    setTabOrder(m_list, m_gengou);
    setTabOrder(m_gengou, m_yyyy);
    setTabOrder(m_yyyy, m_mm);
    setTabOrder(m_mm, m_dd);
    setTabOrder(m_dd, m_new);
    setTabOrder(m_new, m_update);
    setTabOrder(m_update, m_del);
    setTabOrder(m_del, m_end);

    // A click on the entry already chosen counts as a choice too; the selection signal covers the keys.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &Form_EraRegister::L_List_Click);
    connect(m_list, &QListWidget::itemClicked, this, &Form_EraRegister::L_List_Click);
    // textChanged also fires when the screen itself calls setText, which is why the three handlers
    // check ChangeOn.
    connect(m_yyyy, &QLineEdit::textChanged, this, &Form_EraRegister::T_YYYY_Change);
    connect(m_mm, &QLineEdit::textChanged, this, &Form_EraRegister::T_MM_Change);
    connect(m_dd, &QLineEdit::textChanged, this, &Form_EraRegister::T_DD_Change);
    connect(m_new, &QPushButton::clicked, this, &Form_EraRegister::S_New_Click);
    connect(m_update, &QPushButton::clicked, this, &Form_EraRegister::S_UpDate_Click);
    connect(m_del, &QPushButton::clicked, this, &Form_EraRegister::S_Del_Click);
    connect(m_end, &QPushButton::clicked, this, &Form_EraRegister::S_End_Click);
}

// Nothing is consumed here: every event goes on to QDialog::eventFilter, and only FocusIn on a
// line edit adds anything.
bool Form_EraRegister::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            // After the event, so that a mouse press placing the cursor does not undo the selection.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Form_EraRegister::refresh()
{
    // List, m_eras and boxes are emptied before the read, so a failed read leaves an empty list
    // rather than stale rows.
    m_list->clear();
    m_eras.clear();
    for (QLineEdit* box : {m_gengou, m_yyyy, m_mm, m_dd}) {
        box->clear();
    }
    if (!F_EraListRead(m_db, m_eras)) {
        return;
    }
    for (const Era& era : std::as_const(m_eras)) {
        m_list->addItem(era.name);
    }
    // After a fresh read nothing is selected, so there is no row for 変更 or 削除 to act on.
    m_update->setEnabled(false);
    m_del->setEnabled(false);
}

QString Form_EraRegister::typedName() const
{
    return F_NameText(m_gengou->text());
}

QString Form_EraRegister::startText() const
{
    // Each part is trimmed before joining, so " 1989", "1 " and "8" are stored as "1989/1/8".
    return F_EraStartText(m_yyyy->text().trimmed(), m_mm->text().trimmed(), m_dd->text().trimmed());
}

int Form_EraRegister::chosenRow() const
{
    // The list is single-selection, so the first selected item is the chosen one.
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty()) {
        return -1;
    }
    const int row = m_list->row(chosen.first());
    // A list row beyond m_eras has no era behind it and is treated as no choice.
    return row < m_eras.size() ? row : -1;
}

bool Form_EraRegister::checkDate()
{
    // The era register's variant of the routine checks the three texts; its result may carry
    // normalised month and day texts.
    const DateResult r = F_YYYY_Chg(YYYYVariant::EraRegister, m_yyyy->text(), m_mm->text(), m_dd->text());
    // Off while month and day are written back, so the normalised texts do not push the focus on
    // to the day box or 新規登録.
    ChangeOn = false;
    if (r.month) {
        m_mm->setText(*r.month);
    }
    if (r.day) {
        m_dd->setText(*r.day);
    }
    ChangeOn = true;
    if (r.ok) {
        return true;
    }
    Zel_MsgError(this, r.message);
    // Only a refusal pointing at the year moves the focus; otherwise the focus stays where it was.
    if (r.focus == DateFocus::Year) {
        m_yyyy->setFocus();
    }
    return false;
}

void Form_EraRegister::afterWrite(bool written, const QString& failure)
{
    if (!written) {
        // What was typed stays, so the user can try again.
        Zel_MsgError(this, failure);
        m_gengou->setFocus();
        return;
    }
    // The table is read anew, which also empties the boxes and disables 変更 and 削除 again.
    refresh();
    m_list->setFocus();
    m_new->setText(kNew);
}

void Form_EraRegister::L_List_Click()
{
    const int row = chosenRow();
    if (row < 0) {
        return;
    }
    m_gengou->setText(m_list->item(row)->text());
    // A row whose start date could not be read holds an invalid QDate; its toString results are
    // empty, so the three boxes stay empty.
    const QDate start = m_eras[row].start;
    // Without this, writing a four-digit year would move the focus to the month box, and a
    // two-digit month to the day box.
    ChangeOn = false;
    m_yyyy->setText(start.toString(u"yyyy"_s));
    m_mm->setText(start.toString(u"MM"_s));
    m_dd->setText(start.toString(u"dd"_s));
    ChangeOn = true;
    m_update->setEnabled(true);
    m_del->setEnabled(true);
    m_gengou->setFocus();
    m_new->setText(kQuote);
}

void Form_EraRegister::T_YYYY_Change()
{
    // Trimmed, so spaces do not count towards the four digits; reaching four moves the focus to
    // the month box.
    if (ChangeOn && m_yyyy->text().trimmed().size() >= 4) {
        m_mm->setFocus();
    }
}

void Form_EraRegister::T_MM_Change()
{
    if (ChangeOn && m_mm->text().trimmed().size() >= 2) {
        m_dd->setFocus();
    }
}

void Form_EraRegister::T_DD_Change()
{
    // A full day moves the focus to 新規登録, not to 変更, even when an entry is chosen.
    if (ChangeOn && m_dd->text().trimmed().size() >= 2) {
        m_new->setFocus();
    }
}

void Form_EraRegister::S_New_Click()
{
    const QString name = typedName();
    if (name.isEmpty()) {
        Zel_MsgError(this, kEmptyName);
        return;
    }
    // The check runs against m_eras as last read, not against the table itself.
    if (F_EraNameTaken(m_eras, name)) {
        Zel_MsgError(this, kDuplicate);
        return;
    }
    // The date is checked only after both name checks have passed; a refusal leaves everything
    // typed in place.
    if (!checkDate()) {
        return;
    }
    afterWrite(F_EraInsert(m_db, name, startText()), kInsertFailed);
}

void Form_EraRegister::S_UpDate_Click()
{
    const QString name = typedName();
    if (name.isEmpty()) {
        Zel_MsgError(this, kEmptyName);
        return;
    }
    const int row = chosenRow();
    // Without a chosen entry the click does nothing, and no message is shown.
    if (row < 0) {
        return;
    }
    // The row being changed is the one with the chosen entry's start date.
    if (F_EraNameTaken(m_eras, name, m_eras[row].start)) {
        Zel_MsgError(this, kDuplicate);
        return;
    }
    if (!checkDate()) {
        return;
    }
    // Delete and insert stand or fall together: a refused insert keeps the era as it was.
    afterWrite(F_EraReplace(m_db, m_list->item(row)->text(), name, startText()), kUpdateFailed);
}

void Form_EraRegister::S_Del_Click()
{
    // The name box must not be empty, although the name deleted is taken from the list entry.
    if (typedName().isEmpty()) {
        Zel_MsgError(this, kEmptyName);
        return;
    }
    const int row = chosenRow();
    if (row < 0) {
        return;
    }
    // The chosen entry goes, whatever the box holds now.
    afterWrite(F_EraDelete(m_db, m_list->item(row)->text()), kDeleteFailed);
}

void Form_EraRegister::S_End_Click()
{
    // The question only comes when the name box holds something; answering No keeps the screen
    // open.
    if (!typedName().isEmpty() && !Zel_MsgAsk(this, kEndQuestion)) {
        return;
    }
    close();
}
