#pragma once

// The editing preview (アルバム修正個別表示): the photo as it will be played, with the supplement text
// and title made from the values being entered. A click closes it.

#include "input/Form_EditInput.h"

#include "master/Zel_Screen.h"
#include "platform/PictureLoader.h"

class PhotoBox;
class PictureButton;
class QLineEdit;

// The supplement text and title the preview shows for the live input values.
struct EditPreviewTexts {
    QString hosoku;
    QString title; // empty: no title line
};
EditPreviewTexts F_EditPreviewTexts(Zel_DBAccess& db, const EditPreviewInput& input, const QDate& today);

class Form_EditPreview : public Zel_Screen {
    Q_OBJECT
public:
    Form_EditPreview(QWidget* parent, const EditPreviewInput& input);

    bool HasPicture() const { return m_shown; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void S_Layout();

    PictureLoader m_loader;
    PhotoBox* m_photo = nullptr;
    QLineEdit* m_hosoku = nullptr;
    QLineEdit* m_coment = nullptr;
    PictureButton* m_end = nullptr;
    bool m_shown = false;
};

using Form_アルバム修正個別表示 = Form_EditPreview;
