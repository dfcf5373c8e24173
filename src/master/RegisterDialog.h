#pragma once

#include "db/Zel_DBAccess.h"

#include <QDialog>

class QKeyEvent;

// What every register screen shares: its own connection to the album, released however the
// screen is closed, and Esc leaving as its 終了 button does (asking first while a name is typed)
// instead of dropping the typed text.
class RegisterDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    bool IsDatabaseOpen() const { return m_db.IsOpen(); }

    // Every way of closing ends here.
    void done(int result) override;

protected:
    virtual void S_End_Click() = 0;
    void keyPressEvent(QKeyEvent* event) override;

    Zel_DBAccess m_db;
};
