#pragma once

#include <QStringList>

#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;

// The one printer of the program: the set-up dialog writes the user's choice into it and
// printing uses it. Lives until the application ends.
QPrinter& Zel_Printer();

// The printer set-up: a print dialog titled "ﾍﾟｰｼﾞ設定" without print-to-file and without
// "selection", on the shared printer; it prints nothing, so it confirms with "OK". True when the
// user confirmed a printer; on cancel the shared printer keeps its previous choice. With no printer
// set up on the system it says so, and how to add one, instead of showing an empty list.
bool Zel_PrinterSetup(QWidget* owner);

// Tests only: the names of the printers set up on the system (the print system's own list
// otherwise); an empty function restores it.
using PrinterLister = std::function<QStringList()>;
void Zel_SetPrinterLister(PrinterLister lister);

// Tests only: runs the configured dialog instead of exec() and returns its result code
// (QDialog::Accepted or Rejected); an empty function restores exec().
using PrintDialogRunner = std::function<int(QPrintDialog&)>;
void Zel_SetPrintDialogRunner(PrintDialogRunner runner);
