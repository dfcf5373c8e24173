// Building the people register's controls; the handlers are in Form_PeopleRegister.cpp.

#include "Form_PeopleRegister.h"

#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

// Labels are shifted 60 down from the given top and are 300 high, so a label and its box can be
// given the same top value.
QLabel* makeLabel(QWidget* form, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, form);
    Zel_Place(label, left, top + 60, width, 300);
    return label;
}

// Every choice box is 330 high; the callers add the items.
QComboBox* makeChoice(QWidget* form, const QString& name, int left, int top, int width)
{
    auto* box = new QComboBox(form);
    box->setObjectName(name);
    Zel_Place(box, left, top, width, 330);
    return box;
}

// Number boxes are right-aligned and 360 high; length is the most characters the box accepts.
QLineEdit* makeNumberBox(QWidget* form, const QString& name, int length, int left, int top, int width)
{
    auto* box = new QLineEdit(form);
    box->setObjectName(name);
    box->setMaxLength(length);
    box->setAlignment(Qt::AlignRight);
    Zel_Place(box, left, top, width, 360);
    return box;
}

} // namespace

void Form_PeopleRegister::buildControls()
{
    // Wide enough for a whole group name in the filter and "ｸﾞﾙｰﾌﾟを登録して下さい。" in C_Group.
    setFixedSize(Zel_Twips(8760), Zel_Twips(5900));
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground));

    m_cyois = makeChoice(this, u"C_Cyois"_s, 240, 180, 2400);
    NameControl(m_cyois, u"グループ絞り込み"_s);
    QLabel* sortLabel = makeLabel(this, u"並び順"_s, 2730, 180, 600);
    m_sort = makeChoice(this, u"C_Sort"_s, 3330, 180, 1470);
    NameByLabel(sortLabel, m_sort);
    m_list = new ChoiceList(this);
    m_list->setObjectName(u"L_List"_s);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    Zel_Place(m_list, 240, 660, 4560, 4500);
    NameControl(m_list, u"登場人物一覧"_s);

    // Two columns on the right half: labels start at 5040, and the boxes after a label at 6120.
    const int labels = 5040;
    const int boxes = 6120;
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"T_Name"_s);
    // At most ten characters of name.
    m_name->setMaxLength(10);
    // Names are typed in Japanese: keep the input method on.
    m_name->setAttribute(Qt::WA_InputMethodEnabled, true);
    m_name->setInputMethodHints(Qt::ImhNone);
    Zel_Place(m_name, labels, 180, 3000, 360);
    NameControl(m_name, u"名前"_s);

    QLabel* eraLabel = makeLabel(this, u"和暦入力"_s, labels, 780, 1000);
    m_gengou = makeChoice(this, u"C_Gengou"_s, boxes, 780, 1000);
    // The era year takes two digits and, holding digits only, has the input method switched off.
    m_waYY = makeNumberBox(this, u"T_Wa_YY"_s, 2, 7200, 765, 420);
    m_waYY->setAttribute(Qt::WA_InputMethodEnabled, false);
    QLabel* eraYearLabel = makeLabel(this, u"年"_s, 7680, 765, 300);
    NameByLabel(eraLabel, m_gengou, u"和暦 元号"_s);
    NameByLabel(eraYearLabel, m_waYY, u"和暦 年"_s);

    QLabel* westernLabel = makeLabel(this, u"西暦入力"_s, labels, 1260, 1000);
    // The year takes four digits; month and day take two each, to the right of the year on the
    // same row.
    m_yyyy = makeNumberBox(this, u"T_YYYY"_s, 4, boxes, 1260, 720);
    m_mm = makeNumberBox(this, u"T_MM"_s, 2, 6900, 1260, 420);
    QLabel* monthLabel = makeLabel(this, u"月"_s, 7340, 1260, 240);
    m_dd = makeNumberBox(this, u"T_DD"_s, 2, 7620, 1260, 420);
    QLabel* dayLabel = makeLabel(this, u"日"_s, 8060, 1260, 240);
    NameByLabel(westernLabel, m_yyyy, u"西暦 年"_s);
    NameByLabel(monthLabel, m_mm);
    NameByLabel(dayLabel, m_dd);

    QLabel* ageLabel = makeLabel(this, u"年齢入力"_s, labels, 1740, 1000);
    // The age box accepts up to four characters.
    m_age = makeNumberBox(this, u"T_Age"_s, 4, boxes, 1740, 720);
    makeLabel(this, u"才"_s, 6900, 1740, 300);
    NameByLabel(ageLabel, m_age, u"年齢"_s);

    QLabel* sexLabel = makeLabel(this, u"性   別"_s, labels, 2280, 1000);
    m_sex = makeChoice(this, u"C_Sex"_s, boxes, 2280, 900);
    NameByLabel(sexLabel, m_sex);
    QLabel* groupLabel = makeLabel(this, u"ｸﾞﾙｰﾌﾟ"_s, labels, 2760, 1000);
    m_group = makeChoice(this, u"C_Group"_s, boxes, 2760, 2520);
    NameByLabel(groupLabel, m_group);

    auto makeButton = [this](const QString& name, const QString& text, int left, int top) {
        auto* button = new PictureButton(text, this);
        button->setObjectName(name);
        button->setFace(QString::fromUtf16(kButtonFace));
        // Enter in a box must not press a button by itself.
        button->setAutoDefault(false);
        Zel_Place(button, left, top, 1560, 495);
        return button;
    };
    // Every button is 1560 wide; 変更, 終了 and 顔の名前… share the column at 6720.
    m_groupAdd = makeButton(u"S_Group_Add"_s, u"グループ追加"_s, boxes, 3210);
    m_new = makeButton(u"S_New"_s, u"新規登録"_s, labels, 3900);
    m_update = makeButton(u"S_UpDate"_s, u"変更"_s, 6720, 3900);
    m_del = makeButton(u"S_Del"_s, u"削除"_s, labels, 4560);
    // Nothing is chosen until the list has been read and an entry clicked.
    m_update->setEnabled(false);
    m_del->setEnabled(false);
    m_end = makeButton(u"S_End"_s, u"終了"_s, 6720, 4560);
    // The constructor decides whether this button shows, depending on whether a faces opener is
    // set.
    m_faces = makeButton(u"S_Faces"_s, u"顔の名前…"_s, 6720, 5220);

    // Covers the same spot as 削除 and starts hidden; the constructor swaps the two when G_FromInput
    // is 1.
    m_delMsg = new QLabel(u"ここでは削除できません"_s, this);
    m_delMsg->setObjectName(u"削除MSG"_s);
    m_delMsg->setAlignment(Qt::AlignCenter);
    m_delMsg->setWordWrap(true);
    Zel_Place(m_delMsg, labels, 4560, 1560, 495);
    m_delMsg->hide();

    // Added before the connections below, so filling these boxes calls no handler. The item order
    // matters: refresh reads C_Sort item 0 as birth-date order, and C_Sex item 0 is stored as "0".
    m_sort->addItems({u"生年月日順"_s, u"名前順"_s});
    m_sex->addItems({u"男"_s, u"女"_s});

    // Focus changes in these boxes reach eventFilter; C_Sex and C_Group are left out, so leaving
    // them runs no date routine.
    for (QWidget* box :
         std::initializer_list<QWidget*>{m_name, m_gengou, m_waYY, m_yyyy, m_age, m_mm, m_dd}) {
        box->installEventFilter(this);
    }
    // Tab follows the layout, so from the year it goes to the age box, while typing a full year
    // jumps straight to the month.
    QWidget* const order[] = {m_list,     m_cyois, m_sort,   m_name, m_gengou, m_waYY,
                              m_yyyy,     m_age,   m_mm,     m_dd,   m_sex,    m_group,
                              m_groupAdd, m_new,   m_update, m_del,  m_faces,  m_end};
    // Each widget is chained to the one before it, from the list to 終了.
    for (size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    // A click on the entry already chosen counts as a choice too; the selection signal covers the keys.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &Form_PeopleRegister::L_List_Click);
    connect(m_list, &QListWidget::itemClicked, this, &Form_PeopleRegister::L_List_Click);
    // currentIndexChanged also fires on changes the screen makes itself, which is why loadGroups
    // blocks the filter's signals while filling it.
    connect(m_cyois, &QComboBox::currentIndexChanged, this, &Form_PeopleRegister::C_Cyois_Click);
    connect(m_sort, &QComboBox::currentIndexChanged, this, &Form_PeopleRegister::C_Sort_Click);
    // Only what the user types moves the focus on, never what the screen writes itself.
    connect(m_yyyy, &QLineEdit::textEdited, this, &Form_PeopleRegister::T_YYYY_Change);
    connect(m_mm, &QLineEdit::textEdited, this, &Form_PeopleRegister::T_MM_Change);
    connect(m_dd, &QLineEdit::textEdited, this, &Form_PeopleRegister::T_DD_Change);
    connect(m_groupAdd, &QPushButton::clicked, this, &Form_PeopleRegister::S_Group_Add_Click);
    connect(m_new, &QPushButton::clicked, this, &Form_PeopleRegister::S_New_Click);
    connect(m_update, &QPushButton::clicked, this, &Form_PeopleRegister::S_UpDate_Click);
    connect(m_del, &QPushButton::clicked, this, &Form_PeopleRegister::S_Del_Click);
    connect(m_end, &QPushButton::clicked, this, &Form_PeopleRegister::S_End_Click);
    connect(m_faces, &QPushButton::clicked, this, &Form_PeopleRegister::S_Faces_Click);
}
