// Building and placing the editing screen's controls.
#include "Form_AlbumEdit.h"

#include "db/Zel_ConstDef.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPanel = 2475;
constexpr int kBoxHeight = 360;
constexpr int kButtonHeight = 450;

QLabel* MakeLabel(QWidget* form, const QString& name, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, form);
    label->setObjectName(name);
    if (buddy) {
        label->setBuddy(buddy);
    }
    return label;
}
} // namespace

void Form_AlbumEdit::buildControls()
{
    setObjectName(u"Form_アルバム修正"_s);
    setWindowTitle(u"アルバム修正"_s);
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground))->setObjectName(u"Image2"_s);

    m_grid = new TileGrid({{u"変更"_s, u"削除"_s, u"解除"_s}, 100, 300}, this);
    auto makeChoice = [this](const QString& name, const QString& said) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->setAccessibleName(said);
        return box;
    };
    m_ba = makeChoice(u"C_Ba"_s, u"なに"_s);
    m_ymd = makeChoice(u"C_YMD_List"_s, u"いつ"_s);
    m_ba1 = makeChoice(u"C_Ba1"_s, u"変更後のなに"_s);
    m_gengou = makeChoice(u"C_Gengou"_s, u"元号年"_s);
    auto makeDate = [this](const QString& name, int length, const QString& said) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setMaxLength(length);
        box->setAlignment(Qt::AlignRight);
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        box->setAccessibleName(said);
        return box;
    };
    m_yy = makeDate(u"T_YY"_s, 4, u"いつ 年"_s);
    m_mm = makeDate(u"T_MM"_s, 2, u"月"_s);
    m_dd = makeDate(u"T_DD"_s, 2, u"日"_s);
    m_dateLabels = {MakeLabel(this, u"Label1"_s, u"いつ"_s, m_yy),
                    MakeLabel(this, u"Label2"_s, u"年"_s, nullptr),
                    MakeLabel(this, u"Label3"_s, u"月"_s, m_mm), MakeLabel(this, u"Label4"_s, u"日"_s, m_dd)};
    m_afterLabels = {MakeLabel(this, u"Label5(0)"_s, u"変更後"_s, m_ba1),
                     MakeLabel(this, u"Label5(1)"_s, u"↓↓↓"_s, nullptr)};
    m_pending = new QListWidget(this);
    m_pending->setObjectName(u"L_CpMv_List"_s);
    m_pending->setAccessibleName(u"保存する写真"_s);

    auto makeButton = [this](const QString& name, const QString& text) {
        auto* b = new PictureButton(text, this);
        b->setObjectName(name);
        b->setFace(QString::fromUtf16(kButtonFace));
        return b;
    };
    m_common = makeButton(u"S_Kyotuu_Add"_s, u"共通"_s);
    m_whatAdd = makeButton(u"S_Ba_Add"_s, u"なに追加"_s);
    m_changeAll = makeButton(u"B_Copy"_s, u"全て変更"_s);
    m_deleteAll = makeButton(u"B_Move"_s, u"全て削除"_s);
    m_cancelAll = makeButton(u"B_Cancel"_s, u"全て解除"_s);
    m_prev = makeButton(u"B_Next"_s, u"＜＜"_s);
    m_prev->setAccessibleName(u"前のページ"_s);
    m_next = makeButton(u"B_Back"_s, u"＞＞"_s);
    m_next->setAccessibleName(u"次のページ"_s);
    m_new = makeButton(u"S_New"_s, u"登録"_s);
    m_end = makeButton(u"S_End"_s, u"終了"_s);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"ProgressBar1"_s);
    m_progress->setAccessibleName(u"進み具合"_s);
    m_progress->setTextVisible(false);
    m_progress->hide();
}

void Form_AlbumEdit::S_Layout()
{
    const int W = Zel_PixelsToTwips(width());
    const int H = Zel_PixelsToTwips(height());
    const int gridLeft = 5 + kPanel;
    m_grid->S_Layout({gridLeft, 0, std::max(0, W - gridLeft), std::max(0, H - 1200)}, G_EditX, G_EditY);
    Zel_Place(m_ba, 5, 60, kPanel, kBoxHeight);
    Zel_Place(m_ymd, 5, 480, kPanel, kBoxHeight);
    Zel_Place(m_afterLabels[0], 840, 900, 1200, 240);
    Zel_Place(m_afterLabels[1], 840, 1140, 1200, 240);
    Zel_Place(m_ba1, 5, 1440, kPanel, kBoxHeight);
    Zel_Place(m_dateLabels[0], 60, 2160, 700, 300);
    Zel_Place(m_gengou, 780, 2100, 1665, kBoxHeight);
    Zel_Place(m_yy, 60, 2520, 675, kBoxHeight);
    Zel_Place(m_dateLabels[1], 780, 2550, 300, 300);
    Zel_Place(m_mm, 1080, 2520, 375, kBoxHeight);
    Zel_Place(m_dateLabels[2], 1500, 2550, 240, 300);
    Zel_Place(m_dd, 1740, 2520, 375, kBoxHeight);
    Zel_Place(m_dateLabels[3], 2160, 2550, 300, 300);
    Zel_Place(m_pending, 0, 2880, kPanel, std::max(600, H - 4000));

    const int rows = std::clamp(int(G_EditY), 1, 6);
    const int buttonTop = rows * ((H - 1200) / rows) + 100;
    const int step = (W - 500) / 9;
    const QList<PictureButton*> row = {m_common, m_whatAdd, m_changeAll, m_deleteAll, m_cancelAll,
                                       m_prev,   m_next,    m_new,       m_end};
    for (int i = 0; i < row.size(); ++i) {
        Zel_Place(row[i], 500 + i * step, buttonTop, step - 60, kButtonHeight);
    }
    Zel_Place(m_progress, 500, buttonTop + kButtonHeight + 100, std::max(0, W - 1000), 200);
}
