/*
 * Closes the dialog's own connection however it is closed, and sends a bare Esc to S_End_Click.
 */
#include "RegisterDialog.h"

#include <QKeyEvent>

void RegisterDialog::done(int result)
{
    S_DBClose(m_db);
    QDialog::done(result);
}

void RegisterDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        S_End_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
