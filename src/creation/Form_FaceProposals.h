#pragma once

// 顔から人を提案: per marked photo, the persons its faces propose with their likeness, each ticked;
// the user unticks what is wrong and adds the rest with 加える.

#include "FaceProposals.h"

#include "master/Zel_Screen.h"

#include <QStringList>
#include <QVector>

class PictureButton;
class QAccessibleInterface;
class QTreeWidget;
class QTreeWidgetItem;

class Form_FaceProposals : public Zel_Screen {
    Q_OBJECT
public:
    // paths: the batch's files by photo index, for the photo rows.
    Form_FaceProposals(QWidget* parent, const QVector<PhotoProposals>& proposals, const QStringList& paths);

    // The persons still ticked, photo by photo (photos with none left out).
    QVector<PhotoProposals> Chosen() const;
    // The accessible cell of a row, which says its tick to a screen reader.
    static QAccessibleInterface* ItemCell(QTreeWidget* tree, const QTreeWidgetItem* item);

private Q_SLOTS:
    void L_Proposals_Change(QTreeWidgetItem* item);

private:
    // The row's tick in its accessible name.
    void SayTick(QTreeWidgetItem* item);

    QTreeWidget* m_tree = nullptr;
    PictureButton* m_add = nullptr;
    PictureButton* m_cancel = nullptr;
    QVector<PhotoProposals> m_proposals; // parallel to the photo rows and their person rows
};

using Form_顔から人を提案 = Form_FaceProposals;
