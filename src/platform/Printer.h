#pragma once

#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;

// The one printer of the program: the set-up dialog writes the user's choice into it and
// printing uses it. Lives until the application ends.
QPrinter& Zel_Printer();

// The printer set-up: a print dialog titled "ﾍﾟｰｼﾞ設定" without print-to-file and without
// "selection", on the shared printer. True when the user confirmed a printer; on cancel the
// shared printer keeps its previous choice.
bool Zel_PrinterSetup(QWidget* owner);

// Tests only: runs the configured dialog instead of exec() and returns its result code
// (QDialog::Accepted or Rejected); an empty function restores exec().
using PrintDialogRunner = std::function<int(QPrintDialog&)>;
void Zel_SetPrintDialogRunner(PrintDialogRunner runner);
