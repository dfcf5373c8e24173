#pragma once

#include "platform/PictureChoice.h"

#include "master/Zel_Screen.h"

class PictureButton;
class QLineEdit;

// Switches the access lock on or off once the password is right. It changes nothing itself:
// the menu reads LockOK and G_LockNew after it closes.
class Form_Lock : public Zel_Screen {
    Q_OBJECT
public:
    explicit Form_Lock(QWidget* parent = nullptr);
    ~Form_Lock() override;

    // True only after the right password and OK.
    bool LockOK = false;

public Q_SLOTS:
    void Option1_Click(bool on);
    void Option2_Click(bool on);
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QLineEdit* txtPassword = nullptr;
    PictureRadio* Option1 = nullptr;
    PictureRadio* Option2 = nullptr;
    PictureButton* cmdOK = nullptr;
    PictureButton* cmdCancel = nullptr;
};

using Form_トモリエロック = Form_Lock;
