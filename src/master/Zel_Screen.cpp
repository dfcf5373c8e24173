#include "Zel_Screen.h"

#include <QKeyEvent>

void Zel_Screen::done(int result)
{
    S_DBClose(m_db);
    QDialog::done(result);
}

bool Zel_Screen::OpenDatabase()
{
    S_DBOpen(m_db);
    return m_db.IsOpen();
}

void Zel_Screen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        EscapePressed();
        return;
    }
    QDialog::keyPressEvent(event);
}
