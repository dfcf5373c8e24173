#pragma once

#include "db/Zel_DBAccess.h"

#include <QDialog>

class QKeyEvent;
class QLabel;

// What every screen shares: its own connection to the album, opened when the screen opens and
// released however it is closed, and one place where Esc is turned into the screen's own way out.
class Zel_Screen : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    bool IsDatabaseOpen() const { return m_db.IsOpen(); }

    // Every way of closing ends here.
    void done(int result) override;

protected:
    // Opens the screen's connection (showing the fatal-error message when it cannot).
    bool OpenDatabase();
    // What Esc does; a plain dialog just closes.
    virtual void EscapePressed() { reject(); }
    void keyPressEvent(QKeyEvent* event) override;

    Zel_DBAccess m_db;
};

// Register screens: Esc acts like 終了, asking first while a name is typed, instead of dropping
// the typed text.
class RegisterDialog : public Zel_Screen {
    Q_OBJECT
public:
    using Zel_Screen::Zel_Screen;

protected:
    virtual void S_End_Click() = 0;
    void EscapePressed() override { S_End_Click(); }
};

// Opens a screen modally over owner and waits until it closes.
template <class Form> void Zel_OpenModal(QWidget* owner)
{
    Form form(owner);
    form.exec();
}
