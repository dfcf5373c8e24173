/*
 * Keeps one program-wide QPrinter, created on first use and freed when the application ends, and
 * runs the printer set-up dialog on it. Listing printers and running the dialog go through the
 * replaceable functions g_lister and g_runner; when these are empty, the print system's list and
 * exec() are used. The printer check comes before the dialog, so the dialog never opens on an
 * empty list.
 */
#include "Printer.h"

#include "BusyPointer.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
std::unique_ptr<QPrinter> g_printer;
PrintDialogRunner g_runner;
PrinterLister g_lister;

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
        // The post routine runs when QCoreApplication is destroyed; it is registered only once
        // because it sits inside the creation branch.
        qAddPostRoutine(releasePrinter);
    }
    return *g_printer;
}

bool Zel_PrinterSetup(QWidget* owner)
{
    QStringList printers;
    {
        // Asking the print system for its printers can take a moment.
        const Zel_BusyPointer busy;
        // The busy pointer ends with this block, so it is gone before any message or dialog
        // appears.
        printers = g_lister ? g_lister() : QPrinterInfo::availablePrinterNames();
    }
    if (printers.isEmpty()) {
        Zel_MsgInfo(owner, u"プリンタが設定されていません。　デスクトップの「設定」の「プリンター」"
                           u"（または http://localhost:631 の印刷の管理画面）でプリンタを追加してから、"
                           u"もう一度お試し下さい。"_s);
        return false;
    }
    // The dialog writes its settings into the shared printer only when accepted.
    QPrintDialog dialog(&Zel_Printer(), owner);
    dialog.setWindowTitle(u"ﾍﾟｰｼﾞ設定"_s);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    // The toolkit's dialog calls its button 印刷; here it only sets up.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        // If the dialog has no button box or no Ok button, its own label stays.
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText(u"OK"_s);
        }
    }
    const int result = g_runner ? g_runner(dialog) : dialog.exec();
    return result == QDialog::Accepted;
}

void Zel_SetPrinterLister(PrinterLister lister)
{
    g_lister = std::move(lister);
}

void Zel_SetPrintDialogRunner(PrintDialogRunner runner)
{
    g_runner = std::move(runner);
}
