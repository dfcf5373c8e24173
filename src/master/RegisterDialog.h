#pragma once

#include <QDialog>

class QKeyEvent;

// What every register screen shares: Esc leaves as its 終了 button does, asking first while
// a name is typed, instead of dropping the typed text.
class RegisterDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    virtual void S_End_Click() = 0;
    void keyPressEvent(QKeyEvent* event) override;
};
