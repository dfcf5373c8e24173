#pragma once

// The people register (だれ): the persons of 名前DB with their birth dates, sex and group. The birth
// date can be given as a Western date, an era year or an age; leaving one of those boxes brings the
// others in line.

#include "Calendar.h"
#include "PeopleTable.h"

#include "db/Zel_DBAccess.h"

#include "Zel_Screen.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class PictureButton;

class Form_PeopleRegister : public RegisterDialog {
    Q_OBJECT
public:
    explicit Form_PeopleRegister(QWidget* parent);

    // The calendar routines on this screen's boxes: each writes back what it computed and shows
    // its message when it refuses.
    bool F_YYYY_Chg();
    bool F_Wa_Chg();
    bool F_Age_Chg();
    static QString F_AgeMonths(const QString& yearText);

    // What S_Faces opens (the faces screen, which lives above this room); without one the button
    // is not shown.
    using FacesOpener = std::function<void(QWidget* owner)>;
    static void SetFacesOpener(FacesOpener opener);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void L_List_Click();
    void C_Cyois_Click();
    void C_Sort_Click();
    void S_Group_Add_Click();
    void S_New_Click();
    void S_UpDate_Click();
    void S_Del_Click();
    void S_End_Click() override;
    void S_Faces_Click();
    void T_YYYY_Change();
    void T_MM_Change();
    void T_DD_Change();

private:
    void buildControls();
    void loadEras();
    void loadGroups();
    void refresh();
    // After a save, change or delete: the list anew and empty boxes; a failed write is reported.
    void afterWrite(bool written, const QString& failure);
    void applyDate(const DateResult& result);
    bool showDate(const DateResult& result);
    // The box that lost the focus, with its routine; nothing for other widgets.
    void boxLeft(QObject* box);
    // The era, era year, year, month, day and age as they stand.
    QStringList dateEntries() const;
    // Moves the focus on to the next box of a date, its text chosen so typing replaces it.
    static void advanceTo(QWidget* next);
    // The birth-date question when no year is given; false on No.
    bool confirmNoBirthDate();
    PersonFields typedFields() const;
    QString typedName() const;
    // Id of the chosen list entry; none when no entry of the last refresh is chosen.
    std::optional<std::int32_t> chosenId() const;

    PeopleTable m_table;
    EraList m_eras;                    // era k is item k + 1 of C_Gengou
    QVector<std::int32_t> m_groupIds;  // group k is item k + 1 of C_Cyois and item k of C_Group
    QVector<std::int32_t> m_personIds; // parallel to L_List
    std::optional<Int16> m_highest;    // highest na_id of the last refresh; none when unread
    bool m_noGroup = false;            // グループDB is empty
    bool m_skipListClick = false;      // the next C_Cyois / C_Sort click keeps the list
    // The date entries as a leaving check last refused them: moving on without changing them
    // does not bring the same message again.
    QStringList m_refusedDate;

    QListWidget* m_list = nullptr;
    QComboBox* m_cyois = nullptr;
    QComboBox* m_sort = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_gengou = nullptr;
    QLineEdit* m_waYY = nullptr;
    QLineEdit* m_yyyy = nullptr;
    QLineEdit* m_age = nullptr;
    QLineEdit* m_mm = nullptr;
    QLineEdit* m_dd = nullptr;
    QComboBox* m_sex = nullptr;
    QComboBox* m_group = nullptr;
    PictureButton* m_groupAdd = nullptr;
    PictureButton* m_new = nullptr;
    PictureButton* m_update = nullptr;
    PictureButton* m_del = nullptr;
    PictureButton* m_end = nullptr;
    PictureButton* m_faces = nullptr;
    QLabel* m_delMsg = nullptr;
};

using Form_登場人物登録 = Form_PeopleRegister;
