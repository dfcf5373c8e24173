/*
 * Builds the panel's controls once, for one screen kind, into a grid with いつ and なに on the top row
 * and だれ across the bottom. The kind decides headings (bold labels on the extraction screen, group
 * frames on the others), whether buttons get the picture face, the choose-all captions and whether
 * the era reference combo exists. Object names follow the set's member names, such as T_ym_y_st or
 * Option1(3), so Control can find the control a named check concerns. Each control is connected as
 * it is made to write its member of m_set, and the pick lists get their shared wiring through
 * connectPick.
 */
#include "ConditionPanel.h"

// Building the panel's controls; the handlers, with the pick lists' wiring, are in ConditionPanel.cpp.

#include "master/Calendar.h"
#include "master/EraTable.h"
#include "platform/PictureChoice.h"
#include "platform/Pictures.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Appends the index in parentheses: "T_ym_L" and 0 give "T_ym_L(0)".
QString indexed(const QString& name, int k)
{
    return name + u'(' + QString::number(k) + u')';
}

// A heading over a group: a label on the extraction screen, a frame on the play screens.
struct Section {
    QWidget* widget = nullptr;
    QVBoxLayout* body = nullptr;
};

Section makeSection(bool framed, const QString& labelText, const QString& frameText, QWidget* parent)
{
    // Framed: a group box titled frameText holds the body. Unframed: a plain widget with zero
    // margins whose first row is a bold label with labelText.
    Section s;
    if (framed) {
        auto* frame = new QGroupBox(frameText, parent);
        s.widget = frame;
        s.body = new QVBoxLayout(frame);
    } else {
        s.widget = new QWidget(parent);
        s.body = new QVBoxLayout(s.widget);
        s.body->setContentsMargins(0, 0, 0, 0);
        auto* heading = new QLabel(labelText, s.widget);
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
        s.body->addWidget(heading);
    }
    s.body->setSpacing(4);
    return s;
}

// A pick list that asks for no more room than a few names need, so the screen fits a small display.
class PickList : public QListWidget {
public:
    using QListWidget::QListWidget;
    // Only a hint; pickControls still sets a 150 by 110 minimum.
    QSize sizeHint() const override { return {170, 120}; }
};

} // namespace

// Members are initialized before build runs, because every builder reads m_kind and the handlers
// use m_db.
ConditionPanel::ConditionPanel(ConditionScreenKind kind, Zel_DBAccess& db, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_db(db)
{
    setObjectName(u"ConditionPanel"_s);
    build();
}

// ---- Building -----------------------------------------------------------------------------------

QCheckBox* ConditionPanel::check(const QString& name, const QString& text, bool face)
{
    auto* box = new PictureCheck(text, this);
    box->setObjectName(name);
    // The picture face and its 26-pixel height apply only on the extraction screen and only when
    // face is asked for.
    if (face && m_kind == ConditionScreenKind::Extract) {
        box->setFace(QString::fromUtf16(kButtonFace));
        box->setMinimumHeight(26);
    }
    // The face's inset keeps the mark and caption off its edges, with or without a picture.
    box->setMinimumWidth(box->sizeHint().width() + 14);
    return box;
}

QRadioButton* ConditionPanel::option(const QString& name, const QString& text, bool face)
{
    auto* radio = new PictureRadio(text, this);
    radio->setObjectName(name);
    if (face && m_kind == ConditionScreenKind::Extract) {
        radio->setFace(QString::fromUtf16(kButtonFace));
        radio->setMinimumHeight(26);
    }
    // The face's inset keeps the mark and caption off its edges, with or without a picture.
    radio->setMinimumWidth(radio->sizeHint().width() + 14);
    return radio;
}

QPushButton* ConditionPanel::button(const QString& name, const QString& text, const QString& spoken)
{
    // The accessible name is given separately because list buttons carry only arrow captions.
    auto* b = new PictureButton(text, this);
    b->setObjectName(name);
    b->setAccessibleName(spoken);
    // Not an auto-default button, so Return in a dialog does not press it.
    b->setAutoDefault(false);
    // Push buttons get the face on the extraction screen regardless of any flag.
    if (m_kind == ConditionScreenKind::Extract) {
        b->setFace(QString::fromUtf16(kButtonFace));
    }
    b->setMinimumWidth(44);
    return b;
}

QLineEdit* ConditionPanel::numberBox(const QString& name, int maxLength, const QString& spoken,
                                     QString ConditionSet::*field)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setAccessibleName(spoken);
    box->setMaxLength(maxLength);
    box->setAlignment(Qt::AlignRight);
    // Numbers only: no input method.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    // Room for one more digit than the limit plus padding: with a 4-digit limit and an 8-pixel
    // zero, 8 × 5 + 16 = 56 pixels.
    box->setFixedWidth(fontMetrics().horizontalAdvance(u'0') * (maxLength + 1) + 16);
    // Filtered so that eventFilter can select the text and invalidate on focus-in.
    box->installEventFilter(this);
    // Recorded for eventFilter's focus test and, with its member, for ShowSet to write back.
    m_numberBoxes << box;
    m_boxFields.append({box, field});
    // Typing only changes the set; entering the box is what marks the pickup stale.
    connect(box, &QLineEdit::textChanged, this, [this, field](const QString& text) { m_set.*field = text; });
    return box;
}

QLabel* ConditionPanel::unitLabel(const QString& name, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    return label;
}

ConditionPanel::Pick ConditionPanel::pickControls(const QString& prefix, const QString& spoken)
{
    // Non-extraction screens use full-width arrows for the choose-all captions; all three kinds
    // share the single-step captions.
    const bool play = m_kind != ConditionScreenKind::Extract;
    Pick p;
    p.moto = new PickList(this);
    p.moto->setObjectName(prefix + u"_Moto"_s);
    p.moto->setAccessibleName(spoken + u"の候補"_s);
    p.saki = new PickList(this);
    p.saki->setObjectName(prefix + u"_Saki"_s);
    p.saki->setAccessibleName(spoken + u"の追加先"_s);
    for (QListWidget* l : {p.moto, p.saki}) {
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setMinimumSize(150, 110);
    }
    p.add = button(prefix + u"_Add"_s, u"＞"_s, spoken + u"を１つ追加"_s);
    p.del = button(prefix + u"_Del"_s, u"＜"_s, spoken + u"を１つ外す"_s);
    p.addAll = button(prefix + u"_AddALL"_s, play ? u"＞＞"_s : u">>"_s, spoken + u"をすべて追加"_s);
    p.delAll = button(prefix + u"_DelALL"_s, play ? u"＜＜"_s : u"<<"_s, spoken + u"をすべて外す"_s);
    // Every button starts disabled; the side lambda and the Enable handlers turn them on later.
    for (QPushButton* b : {p.add, p.del, p.addAll, p.delAll}) {
        b->setEnabled(false);
    }
    return p;
}

void ConditionPanel::build()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    // When and where share the top row; who spans both columns below.
    grid->addWidget(buildWhen(), 0, 0);
    grid->addWidget(buildWhere(), 0, 1);
    grid->addWidget(buildWho(), 1, 0, 1, 2);
}

QWidget* ConditionPanel::buildWhen()
{
    const bool framed = m_kind != ConditionScreenKind::Extract;
    Section s = makeSection(framed, u"いつ"_s, u"いつ？"_s, this);

    auto* top = new QHBoxLayout;
    m_when = check(u"T_When"_s, u"指定する"_s, true);
    m_when->setAccessibleName(u"いつを指定する"_s);
    top->addWidget(m_when);
    top->addStretch();
    // Only the extraction screen gets the era reference combo; m_gengou and m_gengouLabel stay
    // null on the others.
    if (m_kind == ConditionScreenKind::Extract) {
        m_gengouLabel = new QLabel(u"和暦参考"_s, this);
        m_gengou = new QComboBox(this);
        m_gengou->setObjectName(u"C_Gengou"_s);
        m_gengou->setMinimumContentsLength(10);
        m_gengouLabel->setBuddy(m_gengou);
        m_gengou->setAccessibleName(u"和暦参考"_s);
        top->addWidget(m_gengouLabel);
        top->addWidget(m_gengou);
    }
    s.body->addLayout(top);

    const QStringList modes = {u"年月指定"_s, u"年指定"_s, u"月指定"_s, u"あばうと指定"_s, u"季節指定"_s};
    m_option1Group = new QButtonGroup(this);
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(4);
    for (int i = 0; i < 5; ++i) {
        // The options have no caption of their own; a frame or label carries the mode's name, and
        // the accessible name gives screen readers the mode.
        m_option1[i] = option(indexed(u"Option1"_s, i), QString(), false);
        m_option1[i]->setAccessibleName(modes[i]);
        // The button id equals the mode index, which the idToggled handler casts to WhenMode.
        m_option1Group->addButton(m_option1[i], i);
    }

    // One line per mode: the option, its name, its boxes.
    QList<QHBoxLayout*> lines;
    for (int i = 0; i < 5; ++i) {
        lines << new QHBoxLayout;
    }
    lines[0]->addWidget(numberBox(u"T_ym_y_st"_s, 4, u"年月指定の開始年"_s, &ConditionSet::T_ym_y_st));
    lines[0]->addWidget(unitLabel(indexed(u"T_ym_L"_s, 0), u"年"_s));
    lines[0]->addWidget(numberBox(u"T_ym_m_st"_s, 2, u"年月指定の開始月"_s, &ConditionSet::T_ym_m_st));
    lines[0]->addWidget(unitLabel(indexed(u"T_ym_L"_s, 1), u"月から"_s));
    lines[0]->addWidget(numberBox(u"T_ym_y_ed"_s, 4, u"年月指定の終了年"_s, &ConditionSet::T_ym_y_ed));
    lines[0]->addWidget(unitLabel(indexed(u"T_ym_L"_s, 2), u"年"_s));
    lines[0]->addWidget(numberBox(u"T_ym_m_ed"_s, 2, u"年月指定の終了月"_s, &ConditionSet::T_ym_m_ed));
    lines[0]->addWidget(unitLabel(indexed(u"T_ym_L"_s, 3), u"月まで"_s));
    lines[1]->addWidget(numberBox(u"T_y_y_st"_s, 4, u"年指定の開始年"_s, &ConditionSet::T_y_y_st));
    lines[1]->addWidget(unitLabel(indexed(u"T_y_L"_s, 0), u"年から"_s));
    lines[1]->addWidget(numberBox(u"T_y_y_ed"_s, 4, u"年指定の終了年"_s, &ConditionSet::T_y_y_ed));
    lines[1]->addWidget(unitLabel(indexed(u"T_y_L"_s, 1), u"年まで"_s));
    lines[2]->addWidget(numberBox(u"T_m_m_st"_s, 2, u"月指定の開始月"_s, &ConditionSet::T_m_m_st));
    lines[2]->addWidget(unitLabel(indexed(u"T_m_L"_s, 0), u"月から"_s));
    lines[2]->addWidget(numberBox(u"T_m_m_ed"_s, 2, u"月指定の終了月"_s, &ConditionSet::T_m_m_ed));
    lines[2]->addWidget(unitLabel(indexed(u"T_m_L"_s, 1), u"月まで"_s));
    lines[3]->addWidget(numberBox(u"T_year_st"_s, 4, u"あばうと指定の開始年前"_s, &ConditionSet::T_year_st));
    lines[3]->addWidget(unitLabel(indexed(u"T_year_L"_s, 0), u"年前から"_s));
    lines[3]->addWidget(numberBox(u"T_year_ed"_s, 4, u"あばうと指定の終了年前"_s, &ConditionSet::T_year_ed));
    lines[3]->addWidget(unitLabel(indexed(u"T_year_L"_s, 1), u"年前まで"_s));
    const QStringList seasons = {u"春(3～5月)"_s, u"夏(6～8月)"_s, u"秋(9～11月)"_s, u"冬(12～2月)"_s};
    for (int k = 0; k < 4; ++k) {
        m_siki[k] = check(indexed(u"T_siki_i"_s, k), seasons[k], true);
        lines[4]->addWidget(m_siki[k]);
        connect(m_siki[k], &QCheckBox::toggled, this, [this, k](bool on) {
            m_set.T_siki_i[k] = on;
            S_Invalidate();
        });
    }
    // Widgets are gathered before the stretch is added, since a stretch item has no widget and
    // would put a null into the mode's list.
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < lines[i]->count(); ++k) {
            m_whenModes[i] << lines[i]->itemAt(k)->widget();
        }
        lines[i]->addStretch();
        if (framed) {
            auto* frame = new QGroupBox(modes[i], this);
            // A frame labels the option button inside it: named by its mode too, the mode
            // would be said twice.
            frame->setAccessibleName(u"いつの指定方法"_s);
            auto* inside = new QHBoxLayout(frame);
            inside->setContentsMargins(6, 2, 6, 2);
            inside->addWidget(m_option1[i]);
            inside->addLayout(lines[i]);
            // Two modes a line, so that the screen fits a small display.
            static constexpr int kRow[] = {0, 1, 1, 2, 2};
            static constexpr int kColumn[] = {0, 0, 1, 0, 1};
            rows->addWidget(frame, kRow[i], kColumn[i], 1, i == 0 ? 2 : 1);
        } else {
            auto* label = new QLabel(modes[i], this);
            // Not the button's buddy: a screen reader would take a labelling label for the name
            // of the option group as well, and say the mode twice.
            label->setObjectName(indexed(u"Label_Option1"_s, i));
            rows->addWidget(m_option1[i], i, 0);
            rows->addWidget(label, i, 1);
            rows->addLayout(lines[i], i, 2);
        }
    }
    // The column that holds the boxes takes the spare width: the mode frames' first column when
    // framed, the lines' column otherwise.
    rows->setColumnStretch(framed ? 1 : 2, 1);
    s.body->addLayout(rows);
    s.body->addStretch();

    // Turning いつ on or off only changes which controls are enabled; S_WhenEnable also invalidates.
    connect(m_when, &QCheckBox::toggled, this, [this](bool on) {
        m_set.T_When = on;
        S_WhenEnable();
    });
    // Both the button turning off and the one turning on emit; only the one turning on records the
    // mode.
    connect(m_option1Group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on) {
            return;
        }
        m_set.Option1 = WhenMode(id);
        S_WhenEnable();
    });
    return s.widget;
}

QWidget* ConditionPanel::buildWhere()
{
    const bool framed = m_kind != ConditionScreenKind::Extract;
    Section s = makeSection(framed, u"なに"_s, u"どこ？、なに？"_s, this);
    m_where = check(u"T_Where"_s, u"指定する"_s, true);
    m_where->setAccessibleName(u"なにを指定する"_s);
    s.body->addWidget(m_where, 0, Qt::AlignLeft);

    m_doko = pickControls(u"L_doko"_s, u"なに"_s);
    // The 追加先 label sits over the chosen list in column 2 and names it as its buddy.
    m_whereLabel = new QLabel(u"追加先"_s, this);
    m_whereLabel->setObjectName(u"T_Where_L"_s);
    m_whereLabel->setBuddy(m_doko.saki);

    auto* lists = new QGridLayout;
    lists->addWidget(m_whereLabel, 0, 2);
    lists->addWidget(m_doko.moto, 1, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {m_doko.add, m_doko.del, m_doko.addAll, m_doko.delAll}) {
        buttons->addWidget(b);
    }
    buttons->addStretch();
    lists->addLayout(buttons, 1, 1);
    lists->addWidget(m_doko.saki, 1, 2);
    s.body->addLayout(lists, 1);

    connect(m_where, &QCheckBox::toggled, this, [this](bool on) {
        m_set.T_Where = on;
        S_DokoEnable();
    });
    // S_DokoList is the refill, so the list pair is rebuilt after each add or remove.
    connectPick(m_doko, &ConditionSet::DokoSaki, &m_dokoMoto, &ConditionPanel::S_DokoList);
    return s.widget;
}

QWidget* ConditionPanel::buildWho()
{
    const bool framed = m_kind != ConditionScreenKind::Extract;
    Section s = makeSection(framed, u"だれ"_s, u"だれ？"_s, this);
    m_who = check(u"T_Who"_s, u"指定する"_s, true);
    m_who->setAccessibleName(u"だれを指定する"_s);
    s.body->addWidget(m_who, 0, Qt::AlignLeft);

    const QStringList modes = {u"名前指定"_s, u"名前年齢指定"_s, u"性別指定"_s};
    m_option2Group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_option2[i] = option(indexed(u"Option2"_s, i), QString(), false);
        m_option2[i]->setAccessibleName(modes[i]);
        m_option2Group->addButton(m_option2[i], i);
    }

    // 名前指定
    m_gp = new QComboBox(this);
    m_gp->setObjectName(u"C_gp"_s);
    m_gp->setAccessibleName(u"グループ"_s);
    m_gp->setMinimumContentsLength(8);
    auto* sortLabel = new QLabel(u"並び順"_s, this);
    sortLabel->setObjectName(u"T_name_L"_s);
    m_sort = new QComboBox(this);
    m_sort->setObjectName(u"C_Sort"_s);
    m_sort->setMinimumContentsLength(6);
    sortLabel->setBuddy(m_sort);
    m_sort->setAccessibleName(u"並び順"_s);
    m_name = pickControls(u"L_name"_s, u"だれ"_s);

    // Either the frame F_Or_And or the label Label10 is made, and that one joins mode 0's widgets
    // so it is enabled with them.
    QWidget* orCaption = nullptr;
    m_and = option(u"O_And"_s, u"かつ"_s, true);
    m_or = option(u"O_Or"_s, u"または"_s, true);
    auto* andOr = new QButtonGroup(this);
    andOr->addButton(m_and);
    andOr->addButton(m_or);
    auto* andOrLine = new QHBoxLayout;
    if (framed) {
        auto* frame = new QGroupBox(u"条件"_s, this);
        frame->setObjectName(u"F_Or_And"_s);
        auto* inside = new QHBoxLayout(frame);
        inside->addWidget(m_and);
        inside->addWidget(m_or);
        andOrLine->addWidget(frame);
        orCaption = frame;
    } else {
        auto* label = new QLabel(u"条件"_s, this);
        label->setObjectName(u"Label10"_s);
        andOrLine->addWidget(label);
        andOrLine->addWidget(m_and);
        andOrLine->addWidget(m_or);
        orCaption = label;
    }
    m_and->setAccessibleName(u"条件 かつ"_s);
    m_or->setAccessibleName(u"条件 または"_s);
    m_age = check(u"T_Age"_s, u"年齢順"_s, true);
    andOrLine->addWidget(m_age);
    andOrLine->addStretch();

    auto* nameTop = new QHBoxLayout;
    nameTop->addWidget(m_gp);
    nameTop->addWidget(sortLabel);
    nameTop->addWidget(m_sort);
    nameTop->addStretch();
    auto* nameLists = new QHBoxLayout;
    nameLists->addWidget(m_name.moto, 1);
    auto* nameButtons = new QVBoxLayout;
    nameButtons->addStretch();
    for (QPushButton* b : {m_name.add, m_name.del, m_name.addAll, m_name.delAll}) {
        nameButtons->addWidget(b);
    }
    nameButtons->addStretch();
    nameLists->addLayout(nameButtons);
    nameLists->addWidget(m_name.saki, 1);
    auto* mode0 = new QVBoxLayout;
    mode0->addLayout(nameTop);
    mode0->addLayout(nameLists, 1);
    mode0->addLayout(andOrLine);
    // Every widget of the name mode but the pick buttons, which S_WhoEnable and the side choice
    // handle.
    m_whoModes[0] = {m_gp, m_sort, sortLabel, m_name.moto, m_name.saki, orCaption, m_or, m_and, m_age};

    // 名前年齢指定
    m_nameAge = new QComboBox(this);
    m_nameAge->setObjectName(u"C_name_Age"_s);
    m_nameAge->setAccessibleName(u"名前年齢指定の人物"_s);
    m_nameAge->setMinimumContentsLength(8);
    auto* mode1 = new QHBoxLayout;
    mode1->addWidget(m_nameAge);
    QLineEdit* ageSt =
        numberBox(u"T_name_Age_st"_s, 3, u"名前年齢指定の開始才"_s, &ConditionSet::T_name_Age_st);
    QLabel* ageL0 = unitLabel(indexed(u"T_name_Age_L"_s, 0), u"才から"_s);
    QLineEdit* ageEd =
        numberBox(u"T_name_Age_ed"_s, 3, u"名前年齢指定の終了才"_s, &ConditionSet::T_name_Age_ed);
    QLabel* ageL1 = unitLabel(indexed(u"T_name_Age_L"_s, 1), u"才まで"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{ageSt, ageL0, ageEd, ageL1}) {
        mode1->addWidget(w);
    }
    mode1->addStretch();
    m_whoModes[1] = {m_nameAge, ageSt, ageL0, ageEd, ageL1};

    // 性別指定
    m_man = option(u"T_Sex_Man"_s, u"男"_s, true);
    m_woman = option(u"T_Sex_Woman"_s, u"女"_s, true);
    m_man->setAccessibleName(u"性別 男"_s);
    m_woman->setAccessibleName(u"性別 女"_s);
    auto* sexes = new QButtonGroup(this);
    sexes->addButton(m_man);
    sexes->addButton(m_woman);
    auto* mode2 = new QHBoxLayout;
    mode2->addWidget(m_man);
    mode2->addWidget(m_woman);
    mode2->addStretch();
    m_whoModes[2] = {m_man, m_woman};

    // Mode 0 on the left, modes 1 and 2 on the right.
    auto placeMode = [&](int i, QLayout* content) -> QWidget* {
        auto* holder = new QWidget(this);
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        if (framed) {
            auto* frame = new QGroupBox(modes[i], this);
            frame->setAccessibleName(u"だれの指定方法"_s);
            auto* inside = new QHBoxLayout(frame);
            inside->setContentsMargins(6, 2, 6, 2);
            inside->addWidget(m_option2[i], 0, Qt::AlignTop);
            inside->addLayout(content, 1);
            line->addWidget(frame);
        } else {
            auto* label = new QLabel(modes[i], this);
            label->setObjectName(indexed(u"Label_Option2"_s, i));
            auto* head = new QHBoxLayout;
            head->addWidget(m_option2[i]);
            head->addWidget(label);
            auto* col = new QVBoxLayout;
            col->addLayout(head);
            col->addStretch();
            line->addLayout(col);
            line->addLayout(content, 1);
        }
        return holder;
    };
    auto* columns = new QHBoxLayout;
    // The name mode takes three parts of the width, the right column two.
    columns->addWidget(placeMode(0, mode0), 3);
    auto* right = new QVBoxLayout;
    right->addWidget(placeMode(1, mode1));
    right->addWidget(placeMode(2, mode2));
    right->addStretch();
    right->addWidget(buildOthers());
    columns->addLayout(right, 2);
    s.body->addLayout(columns, 1);

    connect(m_who, &QCheckBox::toggled, this, [this](bool on) {
        m_set.T_Who = on;
        S_WhoEnable();
    });
    connect(m_option2Group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on) {
            return;
        }
        m_set.Option2 = WhoMode(id);
        S_WhoEnable();
    });
    // activated is emitted only by user choice, so the programmatic refills in S_GpList do not
    // reach here. An index outside the group rows gives group 0.
    connect(m_gp, &QComboBox::activated, this, [this](int index) {
        m_set.C_gp = index >= 0 && index < m_groups.size() ? m_groups[index].id : Int16(0);
        S_NameList();
        S_Invalidate();
    });
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        // Index 1 means Name; any other index falls back to BirthDate.
        m_set.C_Sort = index == 1 ? NameSort::Name : NameSort::BirthDate;
        S_NameList();
        S_Invalidate();
    });
    connect(m_nameAge, &QComboBox::activated, this, [this](int index) {
        m_set.C_name_Age = index >= 0 && index < m_agePersons.size() ? m_agePersons[index].id : Int16(0);
        S_Invalidate();
    });
    // Each radio pair writes only from the button being turned on, so one click writes the member
    // once.
    connect(m_and, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) {
            return;
        }
        m_set.O_Or = false;
        S_Invalidate();
    });
    connect(m_or, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) {
            return;
        }
        m_set.O_Or = true;
        S_Invalidate();
    });
    connect(m_age, &QCheckBox::toggled, this, [this](bool on) {
        m_set.T_Age = on;
        S_Invalidate();
    });
    connect(m_man, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) {
            return;
        }
        m_set.T_Sex_Man = true;
        S_Invalidate();
    });
    connect(m_woman, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) {
            return;
        }
        m_set.T_Sex_Man = false;
        S_Invalidate();
    });
    // S_NameList is the refill: it reads the candidates again with the current group and sort.
    connectPick(m_name, &ConditionSet::NameSaki, &m_nameMoto, &ConditionPanel::S_NameList);
    return s.widget;
}

QWidget* ConditionPanel::buildOthers()
{
    const bool framed = m_kind != ConditionScreenKind::Extract;
    auto* holder = new QWidget(this);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    m_okiniiri = check(u"T_okiniiri"_s, u"お気に入りのみ"_s, true);
    line->addWidget(m_okiniiri);
    m_sort123 = option(u"O_Sort_123"_s, u"昇順"_s, true);
    m_sort321 = option(u"O_Sort_321"_s, u"降順"_s, true);
    m_sort123->setAccessibleName(u"表示順 昇順"_s);
    m_sort321->setAccessibleName(u"表示順 降順"_s);
    auto* order = new QButtonGroup(this);
    order->addButton(m_sort123);
    order->addButton(m_sort321);
    // Framed screens put the order radios in a 表示順 group box; the extraction screen uses a label
    // after a 20-pixel gap.
    if (framed) {
        auto* frame = new QGroupBox(u"表示順"_s, this);
        auto* inside = new QHBoxLayout(frame);
        inside->addWidget(m_sort123);
        inside->addWidget(m_sort321);
        line->addWidget(frame);
    } else {
        line->addSpacing(20);
        line->addWidget(new QLabel(u"表示順"_s, this));
        line->addWidget(m_sort123);
        line->addWidget(m_sort321);
    }
    line->addStretch();
    // Like every control outside the pick lists, these write the set and invalidate directly.
    connect(m_okiniiri, &QCheckBox::toggled, this, [this](bool on) {
        m_set.T_okiniiri = on;
        S_Invalidate();
    });
    connect(m_sort123, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) {
            return;
        }
        m_set.O_Sort_123 = true;
        S_Invalidate();
    });
    connect(m_sort321, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) {
            return;
        }
        m_set.O_Sort_123 = false;
        S_Invalidate();
    });
    return holder;
}
