#pragma once

// The era register: the era names of 元号DB with the day each starts.

#include "Calendar.h"

#include "db/Zel_DBAccess.h"

#include "Zel_Screen.h"

class QLineEdit;
class QListWidget;
class PictureButton;

class Form_EraRegister : public RegisterDialog {
    Q_OBJECT
public:
    explicit Form_EraRegister(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void L_List_Click();
    void T_YYYY_Change();
    void T_MM_Change();
    void T_DD_Change();
    void S_New_Click();
    void S_UpDate_Click();
    void S_Del_Click();
    void S_End_Click() override;

private:
    void buildControls();
    void refresh();
    // The year, month and day boxes checked; month and day are written back as normalised.
    // False after the routine's message, with the focus in the year box.
    bool checkDate();
    QString typedName() const;
    QString startText() const;
    // Row of the chosen list entry in the last refresh; -1 when none is chosen.
    int chosenRow() const;
    void afterWrite(bool written, const QString& failure);

    EraList m_eras; // the rows of the last refresh, parallel to L_List
    // Off while the screen writes the date boxes itself, so they do not move the focus on.
    bool ChangeOn = true;

    QListWidget* m_list = nullptr;
    QLineEdit* m_gengou = nullptr;
    QLineEdit* m_yyyy = nullptr;
    QLineEdit* m_mm = nullptr;
    QLineEdit* m_dd = nullptr;
    PictureButton* m_new = nullptr;
    PictureButton* m_update = nullptr;
    PictureButton* m_del = nullptr;
    PictureButton* m_end = nullptr;
};

using Form_元号登録 = Form_EraRegister;
