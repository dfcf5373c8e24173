/*
 * Builds a fixed-size dialog that lists every person of 名前DB once: first the suggested ones, in
 * the order given and marked, then the rest in birth-date order. m_ids is filled row by row
 * alongside m_list, so S_Ok_Click can turn the current row into a person id, keep it in m_chosen
 * and accept. 決定, a double click or Enter on a row all take that path. やめる rejects and leaves
 * m_chosen at 0.
 */
#include "PersonPickerDialog.h"

#include "PersonPicker.h"
#include "PersonPickerLogic.h"

#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QListWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

FacePersonDialog::FacePersonDialog(QWidget* parent, const QString& face, const QVector<Int16>& suggested)
    : Zel_Screen(parent)
{
    setObjectName(u"Form_顔の人選択"_s);
    setWindowTitle(face + u" の人を選ぶ"_s);
    setFixedSize(Zel_Twips(4200), Zel_Twips(5400));
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground))->setObjectName(u"Image2"_s);

    auto* label = new QLabel(face + u" の人"_s, this);
    label->setObjectName(u"Label1"_s);
    Zel_Place(label, 240, 240, 3720, 300);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"L_FacePersons"_s);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    label->setBuddy(m_list);
    m_list->setAccessibleName(label->text());
    Zel_Place(m_list, 240, 600, 3720, 3960);

    m_ok = new PictureButton(u"決定"_s, this);
    m_ok->setObjectName(u"S_Ok"_s);
    m_cancel = new PictureButton(u"やめる"_s, this);
    m_cancel->setObjectName(u"S_Cancel"_s);
    for (PictureButton* b : {m_ok, m_cancel}) {
        b->setFace(QString::fromUtf16(kButtonFace));
        b->setAutoDefault(false);
    }
    Zel_Place(m_ok, 240, 4740, 1740, 450);
    Zel_Place(m_cancel, 2220, 4740, 1740, 450);
    setTabOrder(m_list, m_ok);
    setTabOrder(m_ok, m_cancel);

    OpenDatabase();
    QVector<PickerPerson> people;
    // With no group every person is read. The result is not checked; a failed read leaves people
    // empty, so the list stays empty and 決定 stays disabled.
    F_PickerPeopleRead(m_db, std::nullopt, PersonOrder::BirthDate, people);
    // Suggested ids missing from the register are skipped, and repeats are listed once: suggested
    // {7, 3, 7} gives the marked rows 7 and 3.
    for (Int16 id : suggested) {
        const auto person =
            std::find_if(people.cbegin(), people.cend(), [id](const PickerPerson& p) { return p.id == id; });
        if (person != people.cend() && !m_ids.contains(id)) {
            AddSuggestedPerson(m_list, person->name);
            m_ids.push_back(id);
        }
    }
    // Persons already placed as suggested are passed over, so no one appears twice and the rows
    // stay in step with m_ids.
    for (const PickerPerson& person : std::as_const(people)) {
        if (!m_ids.contains(person.id)) {
            m_list->addItem(person.name);
            m_ids.push_back(person.id);
        }
    }
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
    }
    m_ok->setEnabled(m_list->count() > 0);

    connect(m_ok, &QPushButton::clicked, this, &FacePersonDialog::S_Ok_Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, &FacePersonDialog::S_Ok_Click);
    Zel_CentreOnScreen(this);
    m_list->setFocus();
}

void FacePersonDialog::S_Ok_Click()
{
    const int row = m_list->currentRow();
    // currentRow is -1 when nothing is selected, for example in an empty list.
    if (row < 0 || row >= m_ids.size()) {
        return;
    }
    m_chosen = m_ids[row];
    accept();
}
