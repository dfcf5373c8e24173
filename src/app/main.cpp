#include "AppIcon.h"
#include "Zel_Main.h"

#include "platform/JapaneseText.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"tomorie"_s);
    QApplication::setWindowIcon(Zel_AppIcon());
    Zel_SetUpJapanese(app);
    return Main();
}
