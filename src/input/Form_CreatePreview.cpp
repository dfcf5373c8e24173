/*
 * Shows the photo being input over the whole of the owner's screen. Each show and each resize lays
 * the form out again, and every layout loads the photo through PictureLoader with the photo's
 * turn, placing it with a fit callback. PhotoBox turns a label into a focusable picture that can
 * be clicked. A click on it, or on 閉じる, accepts the dialog. F_InputPhotoPath and F_InputPhotoTurn
 * read the globals of the photo being input.
 */
#include "Form_CreatePreview.h"

#include "db/Zel_ConstDef.h"
#include "platform/BusyPointer.h"
#include "platform/PictureFit.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

using namespace Qt::StringLiterals;

PhotoBox::PhotoBox(QWidget* parent) : QLabel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
    setScaledContents(true);
}

bool PhotoBox::ShowPicture(PictureLoader& loader, const QString& path, const QRect& box,
                           const std::function<QRect(const QSize& natural, const QSize& box)>& fit)
{
    PictureRequest request;
    request.path = path;
    // The box's size is captured here, so the loader's fit needs only the natural size. The box's
    // position is added only after loading.
    request.fit = [fit, size = box.size()](const QSize& natural) { return fit(natural, size); };
    request.turn = F_InputPhotoTurn();
    PictureResult result;
    {
        // A whole photo of many megapixels is decoded here, while the user waits.
        const Zel_BusyPointer busy;
        result = loader.LoadNow(request);
    }
    if (result.image.isNull() || result.rect.isEmpty()) {
        // Never the previous picture: the box stays empty.
        clear();
        setGeometry(box);
        return false;
    }
    setPixmap(QPixmap::fromImage(result.image));
    // The fitted rectangle is relative to the box, so it is moved by the box's top-left corner
    // into the form's coordinates.
    setGeometry(result.rect.translated(box.topLeft()));
    return true;
}

void PhotoBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the label before release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void PhotoBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

int F_InputPhotoTurn()
{
    // A G_PhotoIndex with no entry gives a default-constructed value rather than failing.
    return G_PhotoTurn.value(G_PhotoIndex);
}

QString F_InputPhotoPath()
{
    // One separator is used whether or not the folder ends in a slash: "a/b" and "a/b/" with
    // "c.jpg" both give "a/b/c.jpg". An empty folder gives the name alone.
    if (G_PhotoFolder.isEmpty()) {
        return G_PhotoName;
    }
    if (G_PhotoFolder.endsWith(u'/')) {
        return G_PhotoFolder + G_PhotoName;
    }
    return G_PhotoFolder + u'/' + G_PhotoName;
}

Form_CreatePreview::Form_CreatePreview(QWidget* parent) : Zel_Screen(parent)
{
    setObjectName(u"Form_アルバム作成個別表示"_s);
    setWindowTitle(u"アルバム作成個別表示"_s);
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground))->setObjectName(u"Image2"_s);

    m_photo = new PhotoBox(this);
    m_photo->setObjectName(u"Image1"_s);
    m_photo->setAccessibleName(u"写真 "_s + G_PhotoName + u"（クリックで閉じる）"_s);
    m_end = new PictureButton(u"閉じる"_s, this);
    m_end->setObjectName(u"S_End"_s);
    m_end->setFace(QString::fromUtf16(kButtonFace));
    m_end->setAutoDefault(false);
    connect(m_photo, &PhotoBox::clicked, this, &Form_CreatePreview::Image1_Click);
    connect(m_end, &QPushButton::clicked, this, &Form_CreatePreview::S_End_Click);

    // The whole of the owner's screen.
    const QWidget* owner = parent ? parent->window() : nullptr;
    // Falls back to the primary screen when there is no owner or the owner has no screen. With no
    // screen at all, only the full-screen state is set.
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        setGeometry(screen->geometry());
    }
    setWindowState(Qt::WindowFullScreen);
}

void Form_CreatePreview::showEvent(QShowEvent* event)
{
    Zel_Screen::showEvent(event);
    // Focus starts on 閉じる rather than on the photo.
    layOut();
    m_end->setFocus();
}

void Form_CreatePreview::resizeEvent(QResizeEvent* event)
{
    Zel_Screen::resizeEvent(event);
    layOut();
}

void Form_CreatePreview::layOut()
{
    const int w = width();
    const int h = height();
    const int margin = Zel_Twips(2500);
    // The box is the screen less 2500 twips each way; the picture fills it (small ones enlarged),
    // centred across and 200 twips above the middle.
    const QRect box(0, 0, std::max(0, w - margin), std::max(0, h - margin));
    const int lift = Zel_Twips(200);
    m_shown = m_photo->ShowPicture(m_loader, F_InputPhotoPath(), QRect(QPoint(), QSize(w, h)),
                                   [box, lift](const QSize& natural, const QSize& screen) {
                                       const QRect fit = Zel_FitInBox(natural, box.size(), true);
                                       const int left = (screen.width() - fit.width()) / 2;
                                       // The picture is centred on the whole screen and then
                                       // lifted; the box only limits its size. For example, a fit
                                       // 800 wide on a screen 1000 wide starts at x 100.
                                       const int top = (screen.height() - fit.height()) / 2 - lift;
                                       return QRect(left, top, fit.width(), fit.height());
                                   });
    // When nothing could be shown, the empty label still takes the box's size and place, so the
    // photo area can still be clicked to close.
    if (!m_shown) {
        m_photo->setGeometry(
            QRect((w - box.width()) / 2, (h - box.height()) / 2 - lift, box.width(), box.height()));
    }
    // 閉じる is anchored to the bottom-right corner by fixed twip offsets from the right and bottom
    // edges.
    m_end->setGeometry(w - Zel_Twips(1500), h - Zel_Twips(900), Zel_Twips(1200), Zel_Twips(495));
}

void Form_CreatePreview::Image1_Click()
{
    // A click on the photo closes the preview just as 閉じる does.
    accept();
}

void Form_CreatePreview::S_End_Click()
{
    accept();
}
