#pragma once

// The creation preview (アルバム作成個別表示): the photo of the individual input as large as the
// screen allows, so faces can be recognised before persons are chosen. A click closes it.

#include "master/Zel_Screen.h"
#include "platform/PictureLoader.h"

#include <QLabel>

class PictureButton;

// A photo that acts as a button: a click, Enter or Space emits clicked.
class PhotoBox : public QLabel {
    Q_OBJECT
public:
    explicit PhotoBox(QWidget* parent);

    // Loads path into box (the form's coordinates) through the picture pipeline; the picture goes
    // where fit puts it inside the box, turned as the photo being input is (F_InputPhotoTurn). A
    // picture that cannot be loaded leaves the box empty.
    // Returns whether a picture is shown.
    bool ShowPicture(PictureLoader& loader, const QString& path, const QRect& box,
                     const std::function<QRect(const QSize& natural, const QSize& box)>& fit);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The photo being input: G_PhotoFolder + "/" + G_PhotoName.
QString F_InputPhotoPath();
// Its turn: G_PhotoTurn of G_PhotoIndex.
int F_InputPhotoTurn();

class Form_CreatePreview : public Zel_Screen {
    Q_OBJECT
public:
    explicit Form_CreatePreview(QWidget* parent);

    // Whether the photo could be shown (after the screen has been laid out).
    bool HasPicture() const { return m_shown; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void Image1_Click();
    void S_End_Click();

private:
    void layOut();

    PictureLoader m_loader;
    PhotoBox* m_photo = nullptr;
    PictureButton* m_end = nullptr;
    bool m_shown = false;
};

using Form_アルバム作成個別表示 = Form_CreatePreview;
