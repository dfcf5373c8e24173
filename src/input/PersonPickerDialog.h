#pragma once

// The person picker for one face of the photo (別の人…): every person of the register, the
// persons the faces suggest first and marked, one of them chosen with 決定 or a double click.

#include "db/Zel_ConstDef.h"
#include "master/Zel_Screen.h"

#include <QVector>

class QListWidget;
class PictureButton;

class FacePersonDialog : public Zel_Screen {
    Q_OBJECT
public:
    // face is said in the title ("顔 2"); suggested are the photo's suggested persons, likeliest first.
    FacePersonDialog(QWidget* parent, const QString& face, const QVector<Int16>& suggested);

    // The person chosen once the dialog was accepted; 0 otherwise.
    Int16 Chosen() const { return m_chosen; }

private Q_SLOTS:
    void S_Ok_Click();

private:
    QListWidget* m_list = nullptr;
    PictureButton* m_ok = nullptr;
    PictureButton* m_cancel = nullptr;
    QVector<Int16> m_ids; // parallel to m_list
    Int16 m_chosen = 0;
};
