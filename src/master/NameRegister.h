#pragma once

// The register screen shared by the group register and the what register: a list of names,
// a name box and the buttons 新規登録 / 変更 / 削除 / 終了. The two screens differ only in their
// RegisterConfig.

#include "RegisterTable.h"

#include "Zel_Screen.h"

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class PictureButton;

class NameRegister : public RegisterDialog {
    Q_OBJECT
public:
    NameRegister(const RegisterConfig& config, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void L_List_Click();
    void S_New_Click();
    void S_UpDate_Click();
    void S_Del_Click();
    void S_End_Click() override;

private:
    void buildControls();
    void refresh();
    // The chosen entry's id; none when no entry of the last refresh is chosen.
    std::optional<std::int32_t> chosenId() const;
    QString typedName() const;

    const RegisterConfig& m_config;
    RegisterTable m_table;
    RegisterRows m_rows;

    QListWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    PictureButton* m_new = nullptr;
    PictureButton* m_update = nullptr;
    PictureButton* m_del = nullptr;
    PictureButton* m_end = nullptr;
    QLabel* m_delMsg = nullptr;
};
