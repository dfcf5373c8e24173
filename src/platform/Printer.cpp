#include "Printer.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
std::unique_ptr<QPrinter> g_printer;
PrintDialogRunner g_runner;

// The printer's engine must go before the application's platform layer does.
void releasePrinter()
{
    g_printer.reset();
}
} // namespace

QPrinter& Zel_Printer()
{
    if (!g_printer) {
        g_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        qAddPostRoutine(releasePrinter);
    }
    return *g_printer;
}

bool Zel_PrinterSetup(QWidget* owner)
{
    QPrintDialog dialog(&Zel_Printer(), owner);
    dialog.setWindowTitle(u"ﾍﾟｰｼﾞ設定"_s);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    const int result = g_runner ? g_runner(dialog) : dialog.exec();
    return result == QDialog::Accepted;
}

void Zel_SetPrintDialogRunner(PrintDialogRunner runner)
{
    g_runner = std::move(runner);
}
