#pragma once

// The condition controls of the three condition screens, built once and bound to one condition
// set: every control writes its member of the set as the user changes it, and ShowSet puts a whole
// set back into the controls. The screens differ only in the headings (labels or frames), the
// captions of the choose-all buttons, the era-year reference list and the button faces.

#include "ConditionSet.h"

#include <QWidget>

#include <QHash>

#include <array>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

enum class ConditionScreenKind { Extract, Play, Saver };

class ConditionPanel : public QWidget {
    Q_OBJECT
public:
    ConditionPanel(ConditionScreenKind kind, Zel_DBAccess& db, QWidget* parent);

    ConditionSet& Set() { return m_set; }
    const ConditionSet& Set() const { return m_set; }

    // The whole set into the controls and the chosen lists; refills nothing from the album.
    void ShowSet();

    void S_WhenEnable();
    void S_DokoEnable();
    void S_WhoEnable();
    void S_DokoList();
    void S_NameList();
    void S_GpList();
    void S_AgeNameList();
    void S_GengouList();
    // "生年月日順", "名前順", the first chosen; refills the person list.
    void S_SortList();
    // Chooses the C_name_Age item of person id; keeps the item shown when there is none.
    void ChooseAgePerson(Int16 id);
    // Empties the four pick lists (before a saved set is loaded).
    void ClearLists();

    // The control an F_Chk failure is about, to give it the focus.
    QWidget* Control(const QString& name) const;

Q_SIGNALS:
    // A condition changed: the last pickup no longer stands.
    void invalidated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pick {
        QListWidget* moto = nullptr;
        QListWidget* saki = nullptr;
        QPushButton* add = nullptr;
        QPushButton* del = nullptr;
        QPushButton* addAll = nullptr;
        QPushButton* delAll = nullptr;
    };

    void build();
    QWidget* buildWhen();
    QWidget* buildWhere();
    QWidget* buildWho();
    QWidget* buildOthers();
    QLineEdit* numberBox(const QString& name, int maxLength, const QString& spoken,
                         QString ConditionSet::*field);
    QLabel* unitLabel(const QString& name, const QString& text);
    QCheckBox* check(const QString& name, const QString& text, bool face);
    QRadioButton* option(const QString& name, const QString& text, bool face);
    QPushButton* button(const QString& name, const QString& text, const QString& spoken);
    Pick pickControls(const QString& prefix, const QString& spoken);
    void connectPick(Pick& pick, ChosenList ConditionSet::*chosen, QVector<ListRow>* candidates,
                     void (ConditionPanel::*refill)());
    void fillChosen(QListWidget* list, const ChosenList& chosen);
    void S_Invalidate() { Q_EMIT invalidated(); }

    ConditionScreenKind m_kind;
    Zel_DBAccess& m_db;
    ConditionSet m_set;
    QVector<ListRow> m_dokoMoto;
    QVector<ListRow> m_nameMoto;
    QVector<ListRow> m_groups;
    QVector<ListRow> m_agePersons;

    QCheckBox* m_when = nullptr;
    std::array<QRadioButton*, 5> m_option1{};
    QButtonGroup* m_option1Group = nullptr;
    QComboBox* m_gengou = nullptr;
    QLabel* m_gengouLabel = nullptr;
    std::array<QCheckBox*, 4> m_siki{};
    std::array<QList<QWidget*>, 5> m_whenModes;
    QList<QLineEdit*> m_numberBoxes;
    QList<std::pair<QLineEdit*, QString ConditionSet::*>> m_boxFields;

    QCheckBox* m_where = nullptr;
    QLabel* m_whereLabel = nullptr;
    Pick m_doko;

    QCheckBox* m_who = nullptr;
    std::array<QRadioButton*, 3> m_option2{};
    QButtonGroup* m_option2Group = nullptr;
    std::array<QList<QWidget*>, 3> m_whoModes;
    QComboBox* m_gp = nullptr;
    QComboBox* m_sort = nullptr;
    Pick m_name;
    QRadioButton* m_and = nullptr;
    QRadioButton* m_or = nullptr;
    QCheckBox* m_age = nullptr;
    QComboBox* m_nameAge = nullptr;
    QRadioButton* m_man = nullptr;
    QRadioButton* m_woman = nullptr;

    QCheckBox* m_okiniiri = nullptr;
    QRadioButton* m_sort123 = nullptr;
    QRadioButton* m_sort321 = nullptr;

    bool m_showing = false;
    // Per pick list: what choosing its current item enables.
    QHash<QObject*, std::function<void()>> m_choosers;
};
