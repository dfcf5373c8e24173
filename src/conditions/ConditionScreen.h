#pragma once

// The screen around the condition panel, in its three forms: the extraction screen that stays
// open between plays, and the two play screens that pick up, hand over to the player or the
// screensaver display, and close with it.

#include "ConditionPanel.h"
#include "SavedSets.h"

#include "master/Zel_Screen.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ConditionScreen : public Zel_Screen {
    Q_OBJECT
public:
    ConditionScreen(ConditionScreenKind kind, QWidget* parent);

    ConditionScreenKind Kind() const { return m_kind; }
    ConditionPanel* Panel() const { return m_panel; }

public Q_SLOTS:
    void C_Entory_Click();
    void C_Enter_Click();
    void C_Clear_Click();
    void C_Cancel_Click();
    void C_Text_Choice(int index);
    void C_New_Click();
    void C_Def_Click();
    void C_Del_Click();

protected:
    void EscapePressed() override { C_Cancel_Click(); }
    // The window's close box ends the screen as 終了 does.
    void reject() override { C_Cancel_Click(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void S_ReadingOrder();
    void S_Load();
    void S_Invalidate();
    // Refills C_Text and chooses the set m_selectSetId (else the first); loads it only when asked.
    void S_SetList(bool loadChosen);
    // Runs the pickup under the busy pointer.
    void S_Pickup();
    // The count shown (empty: no pickup stands), and the name a screen reader reads for it.
    void S_ShowCount(const QString& count);
    void S_Play();
    Int16 chosenSetId() const;
    // The access lock keeps the extraction screen from saving, changing or deleting sets.
    bool lockedOut() const;
    // Checks the name and the conditions before a save: the id a new set gets, or none.
    std::optional<Int16> checkSave(const QString& name, Int16 exceptId);

    ConditionScreenKind m_kind;
    ConditionPanel* m_panel = nullptr;
    QVector<SavedSetName> m_sets;
    Int16 m_selectSetId = 0;
    bool m_ageOrdered = false;
    int m_ageColumns = 0;
    int m_ageRows = 0;

    QComboBox* C_Text = nullptr;
    QLineEdit* T_Add = nullptr;
    QPushButton* C_New = nullptr;
    QPushButton* C_Def = nullptr;
    QPushButton* C_Del = nullptr;
    QPushButton* C_Entory = nullptr;
    QPushButton* C_Enter = nullptr;
    QPushButton* C_Clear = nullptr;
    QPushButton* C_Cancel = nullptr;
    QLabel* L_Cnt = nullptr;
};
