/*
 * Loads picture files into pixmaps and builds the picture-based parts of the forms: a stretched
 * background label, a push button painted from a face picture, a shared focus frame and a list
 * whose choice a click cannot empty. Zel_LoadPicture is the one route from file to pixmap.
 * Zel_SetBackground and PictureButton::setFace both use it and change nothing visible when it
 * returns null. The background follows its form through an event filter, and the button draws the
 * focus mark last on both of its paint paths, so the mark sits on top.
 */
#include "Pictures.h"

#include "PictureLoader.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

// A failed decode gives a null pixmap, which every caller here tests with isNull.
QPixmap Zel_LoadPicture(const QString& path)
{
    const QImage image = Zel_DecodePicture(path);
    if (image.isNull()) {
        return {};
    }
    return QPixmap::fromImage(image);
}

namespace {
// Keeps a background label the size of its form.
class FillParent : public QObject {
public:
    // Parented to the label, so the filter goes away with the label; installed on the form, it
    // sees every form event.
    FillParent(QLabel* label, QWidget* form) : QObject(label), m_label(label)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            m_label->setGeometry(static_cast<QWidget*>(watched)->rect());
        }
        // Returning false lets the resize reach the form as well; the filter only watches.
        return false;
    }

private:
    QLabel* m_label;
};
} // namespace

QLabel* Zel_SetBackground(QWidget* form, const QString& path, const QString& name)
{
    auto* label = new QLabel(form);
    label->setObjectName(name);
    label->setScaledContents(true);
    // Sized once here because the filter only reacts to later resizes.
    label->setGeometry(form->rect());
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setProperty(kDecorativeProperty, true);
    const QPixmap picture = Zel_LoadPicture(path);
    if (!picture.isNull()) {
        label->setPixmap(picture);
    }
    // Lowered to the bottom of the sibling stack, so controls created before it still show above
    // it.
    label->lower();
    new FillParent(label, form);
    return label;
}

PictureButton::PictureButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void PictureButton::setFace(const QString& path)
{
    const QPixmap picture = Zel_LoadPicture(path);
    if (!picture.isNull()) {
        m_face = picture;
        update();
    }
}

void Zel_DrawFocusMark(QPainter& painter, const QWidget* control)
{
    if (!control->hasFocus()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(control->palette().color(QPalette::Active, QPalette::Highlight), 3));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 3-pixel pen, so the whole stroke stays inside the control.
    painter.drawRoundedRect(QRectF(control->rect()).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    painter.restore();
}

void PictureButton::paintEvent(QPaintEvent* event)
{
    if (m_face.isNull()) {
        QPushButton::paintEvent(event);
        QPainter painter(this);
        Zel_DrawFocusMark(painter, this);
        return;
    }
    QStylePainter painter(this);
    QRect face = rect();
    // A pressed or checked button shifts its face one pixel right and down, and the caption below
    // uses the same rect, so both move together.
    if (isDown() || isChecked()) {
        face.translate(1, 1);
    }
    painter.drawPixmap(face, m_face);
    if (!isEnabled()) {
        // A translucent white wash greys the whole disabled button, face and all.
        painter.fillRect(rect(), QColor(255, 255, 255, 110));
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = face;
    // Only the label element is drawn, so no style bevel covers the picture.
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
    Zel_DrawFocusMark(painter, this);
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // Accepting stops the key before the dialog sees it, so the dialog's default button is not
        // pressed instead.
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags ChoiceList::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    // Commands that only add to the selection pass through unchanged.
    if (!(flags &
          (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle | QItemSelectionModel::Clear))) {
        return flags;
    }
    if (!index.isValid()) {
        // A click on empty space leaves the current choice as it is.
        return QItemSelectionModel::NoUpdate;
    }
    // Any command that would drop the choice becomes a plain choice of the clicked entry, so a
    // ctrl-click on the chosen entry keeps it chosen.
    return QItemSelectionModel::ClearAndSelect;
}
