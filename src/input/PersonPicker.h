#pragma once

// The person picker of the three album input screens: group and order choice, the candidate and
// chosen lists with the four move buttons, だれ追加 and the Keep option, and the date help whose
// persons are the chosen ones. Its controls are children of the screen, placed from two origins,
// so each screen can arrange the date help apart from the lists.

#include "PersonPickerLogic.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QVector>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QWidget;
class PictureButton;

// Marks a suggested person in a list of persons.
inline constexpr char16_t kSuggestedMark[] = u"★ ";
// Adds a suggested person to a list: marked for the eye, said in words to a screen reader (which
// would spell the mark out as a "black star").
void AddSuggestedPerson(QListWidget* list, const QString& name);

enum class PickerMode {
    Common, // the batch's common persons
    Photo,  // a photo's own persons, with the common ones shown beside them
};

struct PickerLayout {
    QPoint lists;       // top left of the group row, in twips
    QPoint help;        // top left of the date-help row, in twips
    QString helpLabel;  // objectName of the "いつ入力補助" label
    QString afterLabel; // objectName of the "くらい" label
};

class PersonPicker : public QObject {
    Q_OBJECT
public:
    // photo is the index of the photo whose own persons are edited (Photo mode only).
    PersonPicker(QWidget* form, Zel_DBAccess& db, PickerMode mode, int photo, const PickerLayout& layout);

    // The lists as the screen opens: the kept group and order, the chosen persons in birth-date
    // order.
    void Open();
    // At 閉じる: the group and order are remembered when Keep is checked.
    void StoreKeep() const;
    // The date help's date for the chosen person, age and months; ok without a date when nothing
    // is chosen.
    DateResult HojyoDate() const;

    // The picker's controls in tab order.
    QVector<QWidget*> ListControls() const;
    QVector<QWidget*> HelpControls() const;

    // The persons the photo's faces suggest, likeliest first: listed first among the candidates,
    // marked so that the mark is heard with the name.
    void SetSuggested(const QVector<Int16>& ids);
    // Adds a person to the chosen list as ＞ does; false (with the refusal shown) when it is full.
    // A person already chosen or common is left as is.
    bool AddPerson(Int16 id);
    // Whether the person is among the photo's persons, own or common.
    bool IsOnPhoto(Int16 id) const;

Q_SIGNALS:
    // An age or a number of months was chosen in the date help.
    void hojyoChosen();
    // The chosen list was built anew.
    void personsChanged();

private Q_SLOTS:
    void C_Cyois_Click(int index);
    void C_Sort_Click(int index);
    void L_Moto_Click();
    void L_Saki_Click();
    void C_Add_Click();
    void C_Add_All_Click();
    void C_Del_Click();
    void C_Del_All_Click();
    void S_Man_Add_Click();
    void C_hojyo_name_Click(int index);
    void C_hojyo_Age_Click(int index);
    void C_hojyo_MM_Click(int index);

private:
    void buildControls(const PickerLayout& layout);
    void S_GroupList(std::optional<std::int32_t> choose);
    void S_PickedList();
    void S_CandidateList();
    void refresh();
    void clearHojyoLists();
    PersonSlots target() const;
    bool isCommon(Int16 id) const;
    // Persons that can still be added to the chosen list.
    int room() const;
    QString fullMessage() const;
    std::optional<std::int32_t> chosenGroup() const;

    QWidget* m_form;
    Zel_DBAccess& m_db;
    PickerMode m_mode;
    int m_photo;

    QVector<std::int32_t> m_groupIds;  // group of C_Cyois item k + 1
    QVector<Int16> m_candidateIds;     // parallel to L_Moto
    QVector<PickerPerson> m_birthList; // person of C_hojyo_name item k + 1
    QVector<Int16> m_suggested;
    bool m_pickedShown = false;

    QComboBox* m_cyois = nullptr;
    QComboBox* m_sort = nullptr;
    QListWidget* m_moto = nullptr;
    QListWidget* m_saki = nullptr;
    QListWidget* m_kyotu = nullptr;
    PictureButton* m_add = nullptr;
    PictureButton* m_addAll = nullptr;
    PictureButton* m_del = nullptr;
    PictureButton* m_delAll = nullptr;
    PictureButton* m_manAdd = nullptr;
    QCheckBox* m_keep = nullptr;
    QComboBox* m_hojyoName = nullptr;
    QComboBox* m_hojyoAge = nullptr;
    QComboBox* m_hojyoMM = nullptr;
};
