#pragma once

#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QString>

class QLabel;
class QPainter;
class QWidget;

inline constexpr const char16_t* kMenuBackground = u"workjpg/Wood0.jpg";
inline constexpr const char16_t* kFormBackground = u"workjpg/Wood1.jpg";
inline constexpr const char16_t* kButtonFace = u"workjpg/botan.jpg";

// Set on pictures that only decorate, so the screens keep them out of the accessibility tree.
inline constexpr const char* kDecorativeProperty = "zel_decorative";

// Loads a picture by path (case-insensitive name), upright, any listed type; a null pixmap when it
// cannot be loaded.
QPixmap Zel_LoadPicture(const QString& path);

// Gives a form its stretched background picture as a label named `name` ("Image1" on most forms;
// where Image1 is the photo, the background is another), kept behind every other control and sized
// with the form. A missing picture leaves the label empty. The label is decoration: screen readers
// are not told about it.
QLabel* Zel_SetBackground(QWidget* form, const QString& path, const QString& name = QStringLiteral("Image1"));

// The mark of the focused picture control: a frame in the highlight colour, plain to see on the
// button face whether the focus came by keyboard or not, so Enter and Space have a visible target.
void Zel_DrawFocusMark(QPainter& painter, const QWidget* control);

// A push button that draws a picture behind its caption.
class PictureButton : public QPushButton {
    Q_OBJECT
public:
    explicit PictureButton(const QString& text, QWidget* parent = nullptr);
    // A missing picture leaves the face as it was.
    void setFace(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Enter on a focused button presses that button, as Space does, and never another one.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap m_face;
};

// A list box whose choice, once made, stays: a click never leaves it without a chosen entry.
class ChoiceList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
};
