// Building and placing the player's controls.

#include "Form_Player.h"

#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

// The image is stored as given and painted at the widget's size, so it is expected to arrive
// already at its display size.
void TilePicture::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void TilePicture::paintEvent(QPaintEvent*)
{
    // A null image paints nothing, so the empty tile's frame shows through.
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image is stretched over the whole widget; showTile gives the widget the fitted
    // rectangle, so the picture keeps its shape.
    painter.drawImage(rect(), m_image);
}

void TilePicture::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left button released inside the widget counts, so dragging off the picture before
    // release cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

namespace {

QString indexed(const QString& name, int k)
{
    // Example: "Frame1" and 2 give "Frame1(2)"; the layout's control names use the same form.
    return name + u'(' + QString::number(k) + u')';
}

QLabel* makeLabel(QWidget* form, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, form);
    label->setObjectName(name);
    return label;
}

// A text box of a tile: shows the text only; its start is what matters.
QLineEdit* makeTileBox(QWidget* frame, const QString& name, const QString& spoken)
{
    auto* box = new QLineEdit(frame);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAccessibleName(spoken);
    box->hide();
    return box;
}

} // namespace

// All kPlayMaxTiles tiles are made once and hidden; the layout places only the first columns ×
// rows of them, and showTile shows a tile when it gets a photo. The lambda captures k, so a click
// reports its tile index.
void Form_Player::buildTiles()
{
    for (int k = 0; k < kPlayMaxTiles; ++k) {
        Tile& t = m_tiles[k];
        t.frame = new QFrame(this);
        t.frame->setObjectName(indexed(u"Frame1"_s, k));
        t.frame->setFrameShape(QFrame::StyledPanel);
        t.frame->setAccessibleName(u"タイル "_s + QString::number(k + 1));
        t.image = new TilePicture(t.frame);
        t.image->setObjectName(indexed(u"Image1"_s, k));
        t.image->setCursor(Qt::PointingHandCursor);
        t.image->setAccessibleName(u"写真 "_s + QString::number(k + 1));
        t.coment = makeTileBox(t.frame, indexed(u"T_Coment"_s, k), u"タイトル "_s + QString::number(k + 1));
        t.hosoku = makeTileBox(t.frame, indexed(u"T_Hosoku"_s, k), u"補足 "_s + QString::number(k + 1));
        t.frame->hide();
        connect(t.image, &TilePicture::clicked, this, [this, k] { Image1_Click(k); });
    }
}

void Form_Player::buildControls()
{
    // The background is created before every other child, so later siblings are stacked above it.
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground))->setObjectName(u"Image2"_s);
    buildTiles();

    auto* time = makeLabel(this, u"lb_time"_s, u"タイマ"_s);
    m_slider1 = new QSlider(Qt::Horizontal, this);
    m_slider1->setObjectName(u"Slider1"_s);
    // The same bounds as PlayerLogic clamps to, with ticks at each step.
    m_slider1->setRange(kPlayIntervalMin, kPlayIntervalMax);
    m_slider1->setSingleStep(kPlayIntervalStep);
    m_slider1->setPageStep(kPlayIntervalStep);
    m_slider1->setTickInterval(kPlayIntervalStep);
    m_slider1->setTickPosition(QSlider::TicksBelow);
    time->setBuddy(m_slider1);
    m_label3 = makeLabel(this, u"Label3"_s, QString());
    m_label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    makeLabel(this, u"Label4"_s, u"ミリ秒"_s);

    auto* count = makeLabel(this, u"lb_count"_s, u"件数"_s);
    m_slider2 = new QSlider(Qt::Horizontal, this);
    m_slider2->setObjectName(u"Slider2"_s);
    count->setBuddy(m_slider2);

    // The four captions go around the three numbers in the control row: Label1(0), Label2(0),
    // Label1(1) and so on; all stay hidden until sync shows them.
    const QString remainCaptions[] = {u"あと"_s, u"時間"_s, u"分"_s, u"秒"_s};
    for (int k = 0; k < 4; ++k) {
        m_label1[k] = makeLabel(this, indexed(u"Label1"_s, k), remainCaptions[k]);
        m_label1[k]->hide();
    }
    for (int k = 0; k < 3; ++k) {
        m_label2[k] = makeLabel(this, indexed(u"Label2"_s, k), QString());
        m_label2[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_label2[k]->hide();
    }

    m_mode = new QComboBox(this);
    m_mode->setObjectName(u"C_Disp_Jyotai"_s);
    m_mode->setAccessibleName(u"表示方法"_s);
    m_repeat = new QComboBox(this);
    m_repeat->setObjectName(u"C_Disp_Repert"_s);
    m_repeat->setAccessibleName(u"繰り返し"_s);

    auto makeCheck = [this](const QString& name, const QString& text) {
        auto* check = new QCheckBox(text, this);
        check->setObjectName(name);
        return check;
    };
    m_kakudai = makeCheck(u"C_Kakudai"_s, u"拡大表示"_s);
    m_coment = makeCheck(u"C_Coment"_s, u"タイトル表示"_s);
    m_hosoku = makeCheck(u"C_Hosoku"_s, u"補足表示"_s);

    auto makeButton = [this](const QString& name, const QString& text) {
        auto* button = new PictureButton(text, this);
        button->setObjectName(name);
        button->setFace(QString::fromUtf16(kButtonFace));
        // Without auto-default, Enter does not press one of these buttons.
        button->setAutoDefault(false);
        return button;
    };
    m_startEnd = makeButton(u"C_Disp_Start_End"_s, u"スタート"_s);
    m_next = makeButton(u"C_Disp_Next"_s, u"＞＞"_s);
    // "＞＞" is not something a screen reader says well.
    m_next->setAccessibleName(u"次へ"_s);
    m_end = makeButton(u"C_End"_s, u"閉じる"_s);

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"Timer1"_s);

    // Tab order follows the two control rows from left to right.
    setTabOrder(m_slider1, m_slider2);
    setTabOrder(m_slider2, m_mode);
    setTabOrder(m_mode, m_repeat);
    setTabOrder(m_repeat, m_kakudai);
    setTabOrder(m_kakudai, m_coment);
    setTabOrder(m_coment, m_hosoku);
    setTabOrder(m_hosoku, m_startEnd);
    setTabOrder(m_startEnd, m_next);
    setTabOrder(m_next, m_end);
}

void Form_Player::S_PlayLayout()
{
    // The screen's size in twips, with the same dots per inch as every twips position.
    const double pixelsPerInch = Zel_Twips(1440);
    // Zel_Twips(1440) gives the pixels of one inch. Example: 96 pixels per inch and a width of
    // 1920 pixels give 1920 × 1440 / 96 = 28800 twips.
    auto twips = [pixelsPerInch](int pixels) { return int(std::lround(pixels * 1440.0 / pixelsPerInch)); };
    m_layout = ::S_PlayLayout(twips(width()), twips(height()), m_layout.columns, m_layout.rows);

    // The supplement and title boxes are the same for every tile, in the frame's own coordinates.
    for (int k = 0; k < m_layout.columns * m_layout.rows; ++k) {
        const QRect tile = m_layout.tile(k);
        Zel_Place(m_tiles[k].frame, tile.x(), tile.y(), tile.width(), tile.height());
        const QRect hosoku = m_layout.hosokuBox;
        Zel_Place(m_tiles[k].hosoku, hosoku.x(), hosoku.y(), hosoku.width(), hosoku.height());
        const QRect title = m_layout.titleBox;
        Zel_Place(m_tiles[k].coment, title.x(), title.y(), title.width(), title.height());
    }
    for (const ControlPlace& place : std::as_const(m_layout.controls)) {
        // Controls are found by objectName, so a name in the layout must match one set in
        // buildControls; a name with no direct child is skipped.
        if (auto* control = findChild<QWidget*>(place.name, Qt::FindDirectChildrenOnly)) {
            Zel_Place(control, place.rect.x(), place.rect.y(), place.rect.width(), place.rect.height());
        }
    }
}
