#include "RegisterDialog.h"

#include <QKeyEvent>

void RegisterDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        S_End_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
