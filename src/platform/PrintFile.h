#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Printing hands the photo file itself to CUPS (`lp`), on the printer and with the copies chosen
// in the printer set-up. The file is checked first, so the common reasons are told apart even
// where lp would only say "cannot open". A photo stored turned (EXIF orientation) or turned in the
// album, or of a type CUPS cannot read (HEIF, WebP), goes as a temporary upright JPEG instead,
// removed once lp has queued it: at the size of the decoded picture (never the size its header
// claims), and at most kMaxOutputPixels.
enum class PrintFailure {
    None,
    OutOfResources,
    FileNotFound,
    PathNotFound,
    AccessDenied,
    BadFormat,             // CUPS does not recognise the content at all
    AssociationIncomplete, // no lp, no printer chosen, or the chosen printer gone
    NoAssociation,         // a type CUPS knows but cannot print (EMF)
    Other,
};

// The message shown for a failure; empty for None.
QString Zel_PrintFailureText(PrintFailure failure);

// `turn`: the album's quarter turns clockwise (ka_kaiten); a turned photo goes as an upright copy.
PrintFailure Zel_PrintFile(const QString& path, const QString& printer, int copies, int turn = 0);

// The command as it is run: program and arguments, never through a shell.
struct PrintCommand {
    QString program;
    QStringList arguments;
};

struct PrintCommandResult {
    bool started = false;
    int exitCode = 0;
    QString errorOutput; // lp's own messages, in the C locale
};

// Reads the reason out of lp's result.
PrintFailure Zel_ClassifyPrintResult(const PrintCommandResult& result);

// Tests only: runs the command instead of the real process; an empty function restores it.
using PrintCommandRunner = std::function<PrintCommandResult(const PrintCommand&)>;
void Zel_SetPrintCommandRunner(PrintCommandRunner runner);
