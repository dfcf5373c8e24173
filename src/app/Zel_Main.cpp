#include "Zel_Main.h"

#include "Form_Menu.h"

#include <QApplication>

int Main()
{
    Form_Menu menu;
    if (!menu.S_Load()) {
        return 0;
    }
    menu.show();
    return QApplication::exec();
}
