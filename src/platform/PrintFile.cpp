#include "PrintFile.h"
#include "FindFile.h"

#include "PhotoTurn.h"
#include "PictureSource.h"
#include "Pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
PrintCommandRunner g_runner;

PrintCommandResult runProcess(const PrintCommand& command)
{
    QProcess process;
    // lp's messages are read below, so they must not come translated.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C"_s);
    environment.remove(u"LANGUAGE"_s);
    process.setProcessEnvironment(environment);
    process.start(command.program, command.arguments, QIODevice::ReadOnly);
    PrintCommandResult result;
    if (!process.waitForStarted()) {
        return result;
    }
    result.started = true;
    process.closeWriteChannel();
    // lp only queues the job; it answers at once unless the scheduler hangs.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.exitCode = -1;
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// Metafiles and icons: CUPS has no filter for them, yet it queues them as raw data that comes out as
// garbage, so they are refused by their content before anything is queued.
bool noPrintFilter(const QByteArray& head)
{
    const auto at = [&head](int offset, const char* bytes, int size) {
        return head.mid(offset, size) == QByteArray::fromRawData(bytes, size);
    };
    return (at(0, "\x01\x00\x00\x00", 4) && at(40, " EMF", 4))             // enhanced metafile
           || at(0, "\xD7\xCD\xC6\x9A", 4)                                 // placeable metafile
           || at(0, "\x01\x00\x09\x00", 4) || at(0, "\x02\x00\x09\x00", 4) // plain metafile
           || at(0, "\x00\x00\x01\x00", 4);                                // icon
}

// What the file system says about the file before anyone else is asked.
PrintFailure checkFile(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    struct stat info {};
    if (::stat(folder.constData(), &info) != 0) {
        return errno == EACCES ? PrintFailure::AccessDenied : PrintFailure::PathNotFound;
    }
    if (!S_ISDIR(info.st_mode)) {
        return PrintFailure::PathNotFound;
    }
    if (::stat(file.constData(), &info) != 0) {
        return errno == EACCES ? PrintFailure::AccessDenied : PrintFailure::FileNotFound;
    }
    if (S_ISDIR(info.st_mode)) {
        return PrintFailure::FileNotFound;
    }
    // Opening, not just the mode bits: the check must agree with what lp will meet.
    const int fd = ::open(file.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case EACCES:
        case EPERM:
            return PrintFailure::AccessDenied;
        case ENOMEM:
        case EMFILE:
        case ENFILE:
            return PrintFailure::OutOfResources;
        default:
            return PrintFailure::Other;
        }
    }
    char head[44] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got > 0 && noPrintFilter(QByteArray(head, int(got)))) {
        return PrintFailure::NoAssociation;
    }
    return PrintFailure::None;
}
// CUPS prints the stored pixels and reads neither HEIF nor WebP, and knows nothing of the album's turn:
// such a photo goes as an upright JPEG copy at its decoded size (at most kMaxOutputPixels). A photo that
// is not a picture at all goes as it is, for lp to judge.
std::unique_ptr<QTemporaryFile> uprightCopy(const QString& path, int turn, PrintFailure& failure)
{
    PictureSource source(path);
    const QByteArray kind = source.kind();
    const bool turned = Zel_NormalTurn(turn) != 0;
    if (kind.isEmpty() || (source.storedUpright() && !turned && kind != "heif" && kind != "webp")) {
        return {};
    }
    QImage image = Zel_TurnImage(source.decode(QSize()), turn);
    if (image.isNull()) {
        failure = PrintFailure::BadFormat;
        return {};
    }
    if (image.hasAlphaChannel()) {
        // Transparent parts print as paper, as the screen shows them on its light tiles.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    auto copy = std::make_unique<QTemporaryFile>(QDir::tempPath() + u"/tomorie-print-XXXXXX.jpg"_s);
    if (!copy->open() || !image.save(copy.get(), "JPG", 95) || !copy->flush()) {
        failure = PrintFailure::OutOfResources;
        return {};
    }
    copy->close();
    return copy;
}

} // namespace

QString Zel_PrintFailureText(PrintFailure failure)
{
    switch (failure) {
    case PrintFailure::None:
        return {};
    case PrintFailure::OutOfResources:
        return u"メモリまたはリソースが足りません。"_s;
    case PrintFailure::FileNotFound:
        return u"該当ファイルが見当たりません。"_s;
    case PrintFailure::PathNotFound:
        return u"該当パスが見つかりません。"_s;
    case PrintFailure::AccessDenied:
        return u"アクセスは拒否されました。"_s;
    case PrintFailure::BadFormat:
        return u"不正な形式のファイルです。"_s;
    case PrintFailure::AssociationIncomplete:
        return u"関連付けが不完全です。"_s;
    case PrintFailure::NoAssociation:
        return u"関連付けが指定されていません。"_s;
    case PrintFailure::Other:
        break;
    }
    return u"該当ファイルを開けません。"_s;
}

PrintFailure Zel_ClassifyPrintResult(const PrintCommandResult& result)
{
    if (!result.started) {
        return PrintFailure::AssociationIncomplete;
    }
    if (result.exitCode == 0) {
        return PrintFailure::None;
    }
    const QString& text = result.errorOutput;
    const auto has = [&text](QStringView part) { return text.contains(part, Qt::CaseInsensitive); };
    if (has(u"Unsupported document-format")) {
        // Content CUPS cannot even name is not a picture at all; a named type simply has no filter.
        return has(u"application/octet-stream") ? PrintFailure::BadFormat : PrintFailure::NoAssociation;
    }
    if (has(u"does not exist") || has(u"no default destination") || has(u"Scheduler is not running") ||
        has(u"Unable to connect to server") || has(u"not accepting jobs")) {
        return PrintFailure::AssociationIncomplete;
    }
    if (has(u"Permission denied")) {
        return PrintFailure::AccessDenied;
    }
    if (has(u"No such file or directory")) {
        return PrintFailure::FileNotFound;
    }
    if (has(u"Cannot allocate memory") || has(u"No space left")) {
        return PrintFailure::OutOfResources;
    }
    return PrintFailure::Other;
}

PrintFailure Zel_PrintFile(const QString& path, const QString& printer, int copies, int turn)
{
    // Stored names may differ in case from the names derived from the records.
    const QString found = Zel_FindFile(path);
    const QString file = found.isEmpty() ? path : found;
    if (file.isEmpty()) {
        return PrintFailure::FileNotFound;
    }
    if (const PrintFailure failure = checkFile(file); failure != PrintFailure::None) {
        return failure;
    }
    if (printer.isEmpty()) {
        return PrintFailure::AssociationIncomplete;
    }
    PrintCommand command;
    command.program = QStandardPaths::findExecutable(u"lp"_s);
    if (command.program.isEmpty() && !g_runner) {
        return PrintFailure::AssociationIncomplete;
    }
    if (command.program.isEmpty()) {
        command.program = u"lp"_s;
    }
    PrintFailure copyFailure = PrintFailure::None;
    // Removed when this returns: lp has sent the data to the scheduler by then.
    const std::unique_ptr<QTemporaryFile> upright = uprightCopy(file, turn, copyFailure);
    if (copyFailure != PrintFailure::None) {
        return copyFailure;
    }
    // The path goes after "--", so a name that starts with "-" is never read as an option.
    command.arguments = {u"-d"_s, printer,
                         u"-n"_s, QString::number(std::max(1, copies)),
                         u"--"_s, upright ? upright->fileName() : QFileInfo(file).absoluteFilePath()};
    const PrintCommandResult result = g_runner ? g_runner(command) : runProcess(command);
    return Zel_ClassifyPrintResult(result);
}

void Zel_SetPrintCommandRunner(PrintCommandRunner runner)
{
    g_runner = std::move(runner);
}
