#include "NameRegister.h"

#include "platform/BusyPointer.h"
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
const QString kNew = u"新規登録"_s;
const QString kQuote = u"引用登録"_s;
// Failed writes are reported; the refresh before the message shows what the table really holds.
const QString kInsertFailed = u"登録できませんでした。"_s;
const QString kUpdateFailed = u"変更できませんでした。"_s;
const QString kDeleteFailed = u"削除できませんでした。"_s;
constexpr int kNameLength = 10;
} // namespace

NameRegister::NameRegister(const RegisterConfig& config, QWidget* parent)
    : RegisterDialog(parent), m_config(config), m_table(config, m_db)
{
    setObjectName(config.formName);
    setWindowTitle(config.caption);
    buildControls();

    Zel_CentreOnScreen(this);
    S_DBOpen(m_db);
    refresh();
    if (m_config.hideDeleteFlag && *m_config.hideDeleteFlag == 1) {
        m_del->hide();
        m_delMsg->show();
    }
}

void NameRegister::buildControls()
{
    setFixedSize(Zel_Twips(5040), Zel_Twips(3840));
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground));

    m_list = new ChoiceList(this);
    m_list->setObjectName(u"L_List"_s);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    Zel_Place(m_list, 240, 240, 2280, 3360);

    m_name = new QLineEdit(this);
    m_name->setObjectName(m_config.nameBox);
    m_name->setMaxLength(kNameLength);
    // Names are typed in Japanese: keep the input method on, with no hint that would turn it off.
    m_name->setAttribute(Qt::WA_InputMethodEnabled, true);
    m_name->setInputMethodHints(Qt::ImhNone);
    m_name->installEventFilter(this);
    Zel_Place(m_name, 2760, 240, 2040, 360);
    // Neither has a label of its own on the screen.
    NameControl(m_list, m_config.caption + u"一覧"_s);
    NameControl(m_name, m_config.caption + u"の名前"_s);

    auto makeButton = [this](const QString& name, const QString& text, int top) {
        auto* button = new PictureButton(text, this);
        button->setObjectName(name);
        button->setFace(QString::fromUtf16(kButtonFace));
        // Enter in the name box must not press a button by itself.
        button->setAutoDefault(false);
        Zel_Place(button, 2760, top, 2040, 495);
        return button;
    };
    m_new = makeButton(u"S_New"_s, kNew, 840);
    m_update = makeButton(u"S_UpDate"_s, u"変更"_s, 1440);
    m_del = makeButton(u"S_Del"_s, u"削除"_s, 2040);
    // Nothing is chosen until the list has been read and an entry clicked.
    m_update->setEnabled(false);
    m_del->setEnabled(false);
    m_end = makeButton(u"S_End"_s, u"終了"_s, 3105);

    m_delMsg = new QLabel(u"ここでは削除できません"_s, this);
    m_delMsg->setObjectName(u"L_Del_Msg"_s);
    m_delMsg->setAlignment(Qt::AlignCenter);
    m_delMsg->setWordWrap(true);
    Zel_Place(m_delMsg, 2760, 2040, 2040, 495);
    m_delMsg->hide();

    setTabOrder(m_list, m_name);
    setTabOrder(m_name, m_new);
    setTabOrder(m_new, m_update);
    setTabOrder(m_update, m_del);
    setTabOrder(m_del, m_end);

    // A click on the entry already chosen counts as a choice too; the selection signal covers the keys.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &NameRegister::L_List_Click);
    connect(m_list, &QListWidget::itemClicked, this, &NameRegister::L_List_Click);
    connect(m_new, &QPushButton::clicked, this, &NameRegister::S_New_Click);
    connect(m_update, &QPushButton::clicked, this, &NameRegister::S_UpDate_Click);
    connect(m_del, &QPushButton::clicked, this, &NameRegister::S_Del_Click);
    connect(m_end, &QPushButton::clicked, this, &NameRegister::S_End_Click);
}

bool NameRegister::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_name && event->type() == QEvent::FocusIn) {
        // After the event, so that a mouse press placing the cursor does not undo the selection.
        QTimer::singleShot(0, m_name, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

void NameRegister::refresh()
{
    m_list->clear();
    m_name->clear();
    if (!m_table.Read(m_rows)) {
        return;
    }
    for (const RegisterEntry& entry : std::as_const(m_rows.entries)) {
        m_list->addItem(entry.name);
    }
    m_update->setEnabled(false);
    m_del->setEnabled(false);
}

std::optional<std::int32_t> NameRegister::chosenId() const
{
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    const int row = m_list->row(chosen.first());
    if (row < 0 || row >= m_rows.entries.size()) {
        return std::nullopt;
    }
    return m_rows.entries[row].id;
}

QString NameRegister::typedName() const
{
    return F_NameText(m_name->text());
}

void NameRegister::L_List_Click()
{
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty()) {
        return;
    }
    m_name->setText(chosen.first()->text());
    m_update->setEnabled(true);
    m_del->setEnabled(true);
    m_new->setText(kQuote);
    m_name->setFocus();
}

void NameRegister::S_New_Click()
{
    const QString name = typedName();
    if (name.isEmpty()) {
        Zel_MsgError(this, m_config.emptyMessage);
        return;
    }
    if (F_NameTaken(m_rows.entries, name)) {
        Zel_MsgError(this, m_config.duplicateMessage);
        return;
    }
    const std::optional<Int16> id = F_NextId(m_rows.highest);
    if (!id || !m_table.Insert(*id, name)) {
        // What was typed stays, so the user can try again.
        Zel_MsgError(this, kInsertFailed);
        m_name->setFocus();
        return;
    }
    refresh();
    m_name->setFocus();
    if (m_config.newResetsCaption) {
        m_new->setText(kNew);
    }
}

void NameRegister::S_UpDate_Click()
{
    const QString name = typedName();
    if (name.isEmpty()) {
        Zel_MsgError(this, m_config.emptyMessage);
        return;
    }
    const std::optional<std::int32_t> id = chosenId();
    if (!id) {
        return;
    }
    if (F_NameTaken(m_rows.entries, name, id)) {
        Zel_MsgError(this, m_config.duplicateMessage);
        return;
    }
    if (!m_table.Rename(*id, name)) {
        Zel_MsgError(this, kUpdateFailed);
        m_name->setFocus();
        return;
    }
    refresh();
    m_new->setText(kNew);
    m_list->setFocus();
}

void NameRegister::S_Del_Click()
{
    if (typedName().isEmpty()) {
        Zel_MsgError(this, m_config.emptyMessage);
        return;
    }
    const std::optional<std::int32_t> id = chosenId();
    if (!id) {
        return;
    }
    QString refusal;
    UseResult use = UseResult::ReadFailed;
    {
        // Whether a photo uses the entry is read from the album's photos: a while on a large album.
        const Zel_BusyPointer busy;
        const Zel_KeepPainting painting(m_db);
        use = m_table.CheckUse(*id, refusal);
    }
    if (use == UseResult::InUse) {
        Zel_MsgError(this, refusal);
        return;
    }
    // Without a use check that could be read, nothing is deleted.
    if (use != UseResult::Free || !m_table.Remove(*id)) {
        Zel_MsgError(this, kDeleteFailed);
        return;
    }
    refresh();
    m_new->setText(kNew);
    m_list->setFocus();
}

void NameRegister::S_End_Click()
{
    if (!typedName().isEmpty() && !Zel_MsgAsk(this, m_config.endQuestion)) {
        return;
    }
    close();
}
