/*
 * Builds the dialog as one checkable tree row per photo, with a square thumbnail and the file
 * name, and beneath it one row per proposed person, named from the person register and given its
 * likeness, each ticked at the start. The tree rows are kept parallel to m_proposals, so Chosen
 * reads the ticks back by position and returns only the persons still ticked. A tick change
 * reaches L_Proposals_Change, which writes the tick into the row's accessible text, raises a
 * state-change event for the row's accessible cell, and enables 加える only while something is
 * chosen.
 */
#include "Form_FaceProposals.h"

#include "input/PersonPickerLogic.h"
#include "platform/PictureLoader.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QAccessible>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

namespace {

// Edge of the square thumbnail in pixels; the tree's icon size uses it too, so each icon fills its
// place exactly.
constexpr int kIconPixels = 40;

// Gives an empty icon when the picture's size cannot be read or it does not decode, so that row
// shows only its name. The picture is decoded straight at icon size: 4000×3000 scales to 40×30,
// and expandedTo keeps a very thin picture such as 4000×30 at 40×1 rather than a height of 0.
QIcon photoIcon(const QString& path)
{
    const QSize natural = Zel_PictureSize(path);
    if (natural.isEmpty()) {
        return {};
    }
    const QImage picture = Zel_DecodePicture(
        path, natural.scaled(kIconPixels, kIconPixels, Qt::KeepAspectRatio).expandedTo({1, 1}));
    if (picture.isNull()) {
        return {};
    }
    // Square, so that the file names line up whatever the photos' shapes.
    QPixmap square(kIconPixels, kIconPixels);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    // Centres the picture in the transparent square: a 40×30 picture is drawn at (0, 5), with 5
    // transparent pixels above and below it.
    painter.drawImage((kIconPixels - picture.width()) / 2, (kIconPixels - picture.height()) / 2, picture);
    return QIcon(square);
}

} // namespace

Form_FaceProposals::Form_FaceProposals(QWidget* parent, const QVector<PhotoProposals>& proposals,
                                       const QStringList& paths)
    : Zel_Screen(parent), m_proposals(proposals)
{
    setObjectName(u"Form_顔から人を提案"_s);
    setWindowTitle(u"顔から人を提案"_s);
    setFixedSize(Zel_Twips(6600), Zel_Twips(7800));
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground))->setObjectName(u"Image2"_s);

    auto* label =
        new QLabel(u"写真の顔から、個別登場人(物)に加える人です。違う人は印を外して下さい。"_s, this);
    label->setObjectName(u"Label1"_s);
    label->setWordWrap(true);
    Zel_Place(label, 240, 180, 6120, 600);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"L_Proposals"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIconSize(QSize(kIconPixels, kIconPixels));
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    NameByLabel(label, m_tree, u"顔から提案する人"_s);
    Zel_Place(m_tree, 240, 840, 6120, 6060);

    m_add = new PictureButton(u"加える"_s, this);
    m_add->setObjectName(u"S_Add"_s);
    m_cancel = new PictureButton(u"キャンセル"_s, this);
    m_cancel->setObjectName(u"S_Cancel"_s);
    for (PictureButton* b : {m_add, m_cancel}) {
        b->setFace(QString::fromUtf16(kButtonFace));
        // Neither button becomes the default when it takes focus.
        b->setAutoDefault(false);
    }
    Zel_Place(m_add, 240, 7140, 2880, 450);
    Zel_Place(m_cancel, 3480, 7140, 2880, 450);
    setTabOrder(m_tree, m_add);
    setTabOrder(m_add, m_cancel);

    OpenDatabase();
    QVector<PickerPerson> people;
    // The names by person id; a proposed person missing from the register is shown as ？.
    F_PickerPeopleRead(m_db, std::nullopt, PersonOrder::BirthDate, people);
    QHash<int, QString> names;
    for (const PickerPerson& p : std::as_const(people)) {
        names.insert(p.id, p.name);
    }
    for (const PhotoProposals& photo : std::as_const(m_proposals)) {
        // value() gives an empty path for a photo index beyond the list.
        const QString path = paths.value(photo.photo);
        auto* row = new QTreeWidgetItem(m_tree, {QFileInfo(path).fileName()});
        // Ticking the photo ticks all its persons; its tick shows whether some are left out.
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        row->setIcon(0, photoIcon(path));
        for (const PersonProposal& person : photo.persons) {
            auto* child = new QTreeWidgetItem(
                row, {names.value(person.person, u"？"_s) + u"　似ている度 %1 %"_s.arg(person.likeness)});
            // A person row has no children, so it stays two-state, Checked or Unchecked, the only
            // states Chosen tests.
            child->setFlags((child->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
            // Changes made here come before itemChanged is connected, so they do not reach
            // L_Proposals_Change; SayTick is called directly instead. The photo row's tick follows
            // from its children through auto-tristate, so it is said only after they are all
            // ticked.
            child->setCheckState(0, Qt::Checked);
            SayTick(child);
        }
        SayTick(row);
        row->setExpanded(true);
    }
    // The first photo row is made current, so the keyboard starts on a row.
    if (m_tree->topLevelItemCount() > 0) {
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    }

    connect(m_tree, &QTreeWidget::itemChanged, this, &Form_FaceProposals::L_Proposals_Change);
    connect(m_add, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called once with no item, only to set 加える's state from the starting ticks.
    L_Proposals_Change(nullptr);
    Zel_CentreOnScreen(this);
    m_tree->setFocus();
}

// Counts every top-level row and every child whose parent is expanded until the item is reached.
// For photo A, expanded with two persons, then photo B, item B gets row 3. Gives null when the
// tree has no accessible interface or no table interface.
QAccessibleInterface* Form_FaceProposals::ItemCell(QTreeWidget* tree, const QTreeWidgetItem* item)
{
    // The accessible table counts the rows shown, from the top.
    int row = 0;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr && *it != item; ++it) {
        const QTreeWidgetItem* parent = (*it)->parent();
        row += parent == nullptr || parent->isExpanded() ? 1 : 0;
    }
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(tree);
    QAccessibleTableInterface* table = view != nullptr ? view->tableInterface() : nullptr;
    return table != nullptr ? table->cellAt(row, 0) : nullptr;
}

void Form_FaceProposals::SayTick(QTreeWidgetItem* item)
{
    // Orca does not say a cell's tick: this Qt does not tell it the cell is checkable. The row's name
    // carries it, heard as the row is reached. (A name change of a cell does not reach the bus.)
    const Qt::CheckState tick = item->checkState(0);
    // The tick word goes on item->text(0), the shown text, not on the earlier accessible text, so
    // repeated calls never pile up words.
    const QString said = item->text(0) + (tick == Qt::Checked            ? u"　印あり"_s
                                          : tick == Qt::PartiallyChecked ? u"　一部に印"_s
                                                                         : u"　印なし"_s);
    // The blocker stops this setData from emitting itemChanged, which would call
    // L_Proposals_Change again for a change that is no tick.
    if (item->data(0, Qt::AccessibleTextRole).toString() != said) {
        const QSignalBlocker quiet(m_tree);
        item->setData(0, Qt::AccessibleTextRole, said);
    }
}

void Form_FaceProposals::L_Proposals_Change(QTreeWidgetItem* item)
{
    if (item != nullptr) {
        SayTick(item);
    }
    // The view tells a screen reader nothing when a tick changes: the row's own cell says it.
    if (item != nullptr && QAccessible::isActive()) {
        if (QAccessibleInterface* cell = ItemCell(m_tree, item)) {
            QAccessible::State changed;
            // Both checked and mixed are flagged, because a photo row's tick can move among all
            // three states.
            changed.checked = true;
            changed.checkStateMixed = true;
            QAccessibleStateChangeEvent event(cell, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
    // Adding nothing is no choice to offer: キャンセル says that.
    m_add->setEnabled(!Chosen().isEmpty());
}

// Walks the photo rows and m_proposals side by side, by position, stopping at the shorter of each
// pair. Only fully Checked person rows count. For a photo proposing P and Q with Q unticked, the
// result holds that photo with [P]; with both unticked, the photo is left out.
QVector<PhotoProposals> Form_FaceProposals::Chosen() const
{
    QVector<PhotoProposals> chosen;
    for (int i = 0; i < m_tree->topLevelItemCount() && i < m_proposals.size(); ++i) {
        const QTreeWidgetItem* row = m_tree->topLevelItem(i);
        PhotoProposals photo{m_proposals.at(i).photo, {}};
        for (int k = 0; k < row->childCount() && k < m_proposals.at(i).persons.size(); ++k) {
            if (row->child(k)->checkState(0) == Qt::Checked) {
                photo.persons.push_back(m_proposals.at(i).persons.at(k));
            }
        }
        if (!photo.persons.isEmpty()) {
            chosen.push_back(photo);
        }
    }
    return chosen;
}
