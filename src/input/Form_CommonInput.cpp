/*
 * Lets the user set what every photo of a batch shares: persons picked through the person picker,
 * a common title, and an optional date from the picker's date help. 閉じる copies the values into the
 * G_Common globals and keeps the picker's choices.
 */
#include "Form_CommonInput.h"

#include "PersonPicker.h"

#include "db/Zel_ConstDef.h"
#include "platform/Messages.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Also the title box's maximum length.
constexpr int kTitleLength = 25;
}

Form_CommonInput::Form_CommonInput(QWidget* parent) : Zel_Screen(parent)
{
    setObjectName(u"Form_アルバム作成共通入力"_s);
    setWindowTitle(u"アルバム共通入力"_s);
    buildControls();

    Zel_CentreOnScreen(this);
    // The database opens before the picker's Open, which works through the m_db given to it at
    // construction.
    OpenDatabase();
    m_picker->Open();
    // The title from an earlier opening is offered for editing.
    m_coment->setText(G_CommonTitle);
    // A date from an earlier opening is never applied twice.
    G_CommonYY.clear();
}

void Form_CommonInput::buildControls()
{
    // The screen's fixed size in twips.
    setFixedSize(Zel_Twips(7800), Zel_Twips(6600));
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground));

    PickerLayout layout;
    layout.lists = {240, 180};
    layout.help = {240, 5220};
    layout.helpLabel = u"Label4"_s;
    layout.afterLabel = u"Label3"_s;
    m_picker = new PersonPicker(this, m_db, PickerMode::Common, 0, layout);

    auto* titleLabel = new QLabel(u"共通タイトル"_s, this);
    titleLabel->setObjectName(u"Label2"_s);
    Zel_Place(titleLabel, 240, 4710, 1440, 300);
    m_coment = new QLineEdit(this);
    m_coment->setObjectName(u"T_Coment"_s);
    m_coment->setMaxLength(kTitleLength);
    // Titles are typed in Japanese.
    m_coment->setAttribute(Qt::WA_InputMethodEnabled, true);
    m_coment->setInputMethodHints(Qt::ImhNone);
    m_coment->installEventFilter(this);
    titleLabel->setBuddy(m_coment);
    Zel_Place(m_coment, 1680, 4680, 5880, 360);

    m_end = new PictureButton(u"閉じる"_s, this);
    m_end->setObjectName(u"S_End"_s);
    m_end->setFace(QString::fromUtf16(kButtonFace));
    m_end->setAutoDefault(false);
    Zel_Place(m_end, 5640, 5880, 1920, 495);
    connect(m_end, &QPushButton::clicked, this, &Form_CommonInput::S_End_Click);

    // Tab order runs through the picker's lists, the title, the picker's help controls, then 閉じる,
    // chaining each adjacent pair.
    QVector<QWidget*> order = m_picker->ListControls();
    order.push_back(m_coment);
    order += m_picker->HelpControls();
    order.push_back(m_end);
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

bool Form_CommonInput::eventFilter(QObject* watched, QEvent* event)
{
    // Only the title box is watched. It selects all its text on focus.
    if (watched == m_coment && event->type() == QEvent::FocusIn) {
        // After the event, so that a mouse press placing the cursor does not undo the selection.
        QTimer::singleShot(0, m_coment, &QLineEdit::selectAll);
    }
    return Zel_Screen::eventFilter(watched, event);
}

void Form_CommonInput::S_End_Click()
{
    const DateResult date = m_picker->HojyoDate();
    if (!date.ok) {
        // Nothing is stored: the screen stays open with its inputs.
        Zel_MsgError(this, date.message);
        return;
    }
    // A help date is copied only when year, month and day are all present. Otherwise G_CommonYY
    // stays empty from opening.
    if (date.year && date.month && date.day) {
        G_CommonYY = *date.year;
        G_CommonMM = *date.month;
        G_CommonDD = *date.day;
    }
    G_CommonTitle = m_coment->text();
    // The picker's choices are kept before the screen closes as Accepted.
    m_picker->StoreKeep();
    accept();
}
