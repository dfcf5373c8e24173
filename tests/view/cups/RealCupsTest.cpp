// Printing through the real dialog and the real lp into a private CUPS scheduler with cups-pdf
// printers; run by cups-test.sh, which starts the scheduler around this program.
#include "view/Form_SingleView.h"

#include "../ViewFixture.h"
#include "PhoneFiles.h"

#include "db/Zel_ConstDef.h"
#include "platform/Printer.h"
#include "view/ViewLayout.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>

#include <sys/fsuid.h>

using namespace Qt::StringLiterals;

namespace {
// Root of the private scheduler's tree, taken from the environment. It is empty when the program
// was not started by cups-test.sh, which SetUp rejects. cups-pdf writes its PDFs under pdf/ and
// its page log at log/page_log.
QString cupsDir()
{
    return qEnvironmentVariable("TOMORIE_CUPS_DIR");
}

// Output of a helper program, which must succeed.
QString run(const QString& program, const QStringList& arguments)
{
    // Waits up to 60 seconds. A timeout or a non-zero exit is recorded as a non-fatal failure, so
    // the test goes on, and whatever standard output was collected is still returned, possibly
    // empty.
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Answers the set-up dialog as a user would: chooses a printer and a number of copies, then OK.
// `after` runs once the dialog has given the printer its settings, before anything is printed.
PrintDialogRunner choose(const QString& printer, int copies, std::function<void()> after = {})
{
    // The runner is installed with Zel_SetPrintDialogRunner and handed the dialog instead of a
    // user. The widgets are found by object name, so a dialog whose children carry other names
    // fails the test and answers Rejected without printing.
    return [=](QPrintDialog& dialog) {
        auto* printers = dialog.findChild<QComboBox*>(u"printers"_s);
        auto* count = dialog.findChild<QSpinBox*>(u"copies"_s);
        if (!printers || !count) {
            ADD_FAILURE() << "the print dialog has no printer list or copy count";
            return int(QDialog::Rejected);
        }
        // findText gives -1 for a printer the dialog does not offer. The failure is recorded, but
        // the index is still set, leaving the list with no current printer.
        const int index = printers->findText(printer);
        EXPECT_GE(index, 0) << printer.toStdString() << " is not offered";
        printers->setCurrentIndex(index);
        count->setValue(copies);
        // accept() settles the choice before `after` runs. This lets the "printer gone" case
        // delete the printer once it has been chosen but before lp is called. The runner then
        // returns the dialog's own result.
        dialog.accept();
        if (after) {
            after();
        }
        return dialog.result();
    };
}

// Sets this process's file-system user id to 65534 for the object's lifetime and restores the
// previous id, which setfsuid returns, on destruction. File opens inside the scope are therefore
// checked against another user's permissions. Copying is deleted so the id is restored exactly
// once.
class FilesAsNobody {
public:
    FilesAsNobody() : m_previous(setfsuid(65534)) {}
    ~FilesAsNobody() { setfsuid(m_previous); }
    FilesAsNobody(const FilesAsNobody&) = delete;
    FilesAsNobody& operator=(const FilesAsNobody&) = delete;

private:
    int m_previous;
};

// Every test needs the scheduler that cups-test.sh starts, so SetUp stops at once without
// TOMORIE_CUPS_DIR and CUPS_SERVER. TearDown removes the dialog runner so no later test inherits
// one.
class RealCupsTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(cupsDir().isEmpty()) << "run through tests/view/cups-test.sh";
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("CUPS_SERVER"));
    }
    void TearDown() override { Zel_SetPrintDialogRunner({}); }

    // Opens the view on `path` and presses 印刷.
    void printFromView(const QString& path)
    {
        // The globals are set before the view is constructed, and the click happens while it is
        // shown. The view is destroyed when this function returns, so the print has to be handed
        // on during the click.
        G_PhotoFile = {path};
        G_ViewIndex = 1;
        Form_SingleView view;
        view.show();
        Click(Find<QPushButton>(&view, u"S_Print"_s));
    }

    // The PDFs cups-pdf has written so far; waits for the job to come through.
    static QStringList waitForPdf()
    {
        // Polls every 100 ms for up to two minutes. A job counts as done once a PDF exists and the
        // page log is non-empty, since that line is written last. It returns every PDF in the
        // folder, so a count of one holds only when earlier jobs left none; on timeout the list is
        // empty.
        const QDir out(cupsDir() + u"/pdf"_s);
        QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired()) {
            const QStringList pdfs = out.entryList({u"*.pdf"_s}, QDir::Files);
            // cups-pdf writes the file, then sets its mode; the page log line comes last.
            QFile log(cupsDir() + u"/log/page_log"_s);
            if (!pdfs.isEmpty() && log.open(QIODevice::ReadOnly) && log.size() > 0) {
                QStringList paths;
                for (const QString& name : pdfs) {
                    paths << out.filePath(name);
                }
                return paths;
            }
            QThread::msleep(100);
        }
        return {};
    }

    // The PDF of the next job: waits until cups-pdf has written one more and logged its page.
    static QString waitForNextPdf(qsizetype pdfsBefore, qsizetype logBefore)
    {
        // The caller takes both counts before printing, and the job is done when the PDF count and
        // the page-log line count both exceed them. QDir::Time sorts newest first, so front() is
        // the file just written. After two minutes it returns an empty string.
        const QDir out(cupsDir() + u"/pdf"_s);
        QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired()) {
            const QFileInfoList pdfs = out.entryInfoList({u"*.pdf"_s}, QDir::Files, QDir::Time);
            QFile log(cupsDir() + u"/log/page_log"_s);
            const qsizetype logged = log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
            if (pdfs.size() > pdfsBefore && logged > logBefore) {
                return pdfs.front().absoluteFilePath();
            }
            QThread::msleep(100);
        }
        return {};
    }
    // Number of newline-ended lines in the page log, or 0 while the log does not exist yet. It
    // serves as the baseline for waitForNextPdf.
    static qsizetype pageLogLines()
    {
        QFile log(cupsDir() + u"/log/page_log"_s);
        return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
    }
};
} // namespace

TEST_F(RealCupsTest, PrintsTheJpegAsOnePdfPageHoldingTheImage)
{
    const QString photo = makePhoto(u"./00001/202001/00001.JPG"_s, {640, 480});
    // Two copies are chosen so the test can see the count reach the scheduler: it appears as
    // "total 2" in the page log.
    Zel_SetPrintDialogRunner(choose(u"tomorie-pdf"_s, 2));
    printFromView(photo);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(u' ').toStdString();

    const QStringList pdfs = waitForPdf();
    ASSERT_EQ(pdfs.size(), 1) << "no PDF from the private scheduler";
    EXPECT_TRUE(run(u"pdfinfo"_s, {pdfs[0]}).contains(QRegularExpression(u"Pages:\\s+1\\n"_s)));
    // One image row: page 1, an image of the photo's own size.
    const QStringList rows = run(u"pdfimages"_s, {u"-list"_s, pdfs[0]}).split(u'\n', Qt::SkipEmptyParts);
    // pdfimages -list prints two header lines and then one row per image, so three rows mean
    // exactly one image. Its first five columns are page, number, type, width and height, expected
    // as 1 0 image 640 480.
    ASSERT_EQ(rows.size(), 3) << rows.join(u'\n').toStdString();
    const QStringList image = rows[2].split(u' ', Qt::SkipEmptyParts);
    EXPECT_EQ(image.mid(0, 5), QStringList({u"1"_s, u"0"_s, u"image"_s, u"640"_s, u"480"_s}));
    // The copies chosen in the dialog reached the scheduler.
    QFile log(cupsDir() + u"/log/page_log"_s);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(u"total 2"_s));
}

TEST_F(RealCupsTest, EachFailureGetsItsMessage)
{
    const QString photo = makePhoto(u"./00001/202001/00001.JPG"_s, {320, 240});
    const QString locked = makePhoto(u"./00001/202001/00002.JPG"_s, {320, 240});
    // The album root is made rwxr-xr-x so that, under the switched user id, only the locked
    // photo's own mode (write for its owner alone) stops the read.
    QFile::setPermissions(album.path(), kOpenFolder);
    QFile::setPermissions(album.file(locked), QFile::WriteOwner);
    // An EMF with a header and an end record, so the file has a recognisable type that is still
    // not a printable photo.
    writeFile(u"00001/202001/00003.EMF"_s, emfBytes());

    const QDir out(cupsDir() + u"/pdf"_s);
    const qsizetype pdfsBefore = out.entryList({u"*.pdf"_s}, QDir::Files).size();
    struct Case {
        const char* what;
        QString path;
        QString printer;
        QString message;
    };
    // Each case is printed in turn and must show exactly one message, its own. None may produce a
    // PDF, which is checked once after the loop against the count taken before it.
    const Case cases[] = {
        {"folder missing", u"./00009/202001/00001.JPG"_s, u"tomorie-pdf"_s, u"該当パスが見つかりません。"_s},
        {"file missing", u"./00001/202001/00009.JPG"_s, u"tomorie-pdf"_s,
         u"該当ファイルが見当たりません。"_s},
        {"file unreadable", locked, u"tomorie-pdf"_s, u"アクセスは拒否されました。"_s},
        {"a type CUPS cannot print", u"./00001/202001/00003.EMF"_s, u"tomorie-pdf"_s,
         u"関連付けが指定されていません。"_s},
        // Last: the printer is deleted after it was chosen, before lp is asked.
        {"printer gone", photo, u"tomorie-gone"_s, u"関連付けが不完全です。"_s},
    };
    for (const Case& c : cases) {
        messages.clear();
        std::function<void()> after;
        // Only for the last case: lpadmin -x deletes the printer after the dialog accepted it, so
        // it is offered in the list but gone when lp runs. Because this case is last, no later
        // case needs that printer.
        if (c.printer == u"tomorie-gone"_s) {
            after = [] { run(u"lpadmin"_s, {u"-x"_s, u"tomorie-gone"_s}); };
        }
        Zel_SetPrintDialogRunner(choose(c.printer, 1, after));
        // Only the unreadable photo is opened under the switched user id. The other cases fail
        // because of their path, type or printer alone.
        if (c.path == locked) {
            FilesAsNobody nobody;
            printFromView(c.path);
        } else {
            printFromView(c.path);
        }
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.what;
    }
    EXPECT_EQ(out.entryList({u"*.pdf"_s}, QDir::Files).size(), pdfsBefore) << "nothing reached the printer";
}

// A photo stored turned prints as it shows: for each EXIF orientation, of a JPEG and of a HEIC, the
// PDF holds one image, the upright photo at its full size.
TEST_F(RealCupsTest, EveryOrientationPrintsUpright)
{
    const QDir out(cupsDir() + u"/pdf"_s);
    QTemporaryDir images;
    const QImage stored = FourColours(QSize(300, 200));
    QDir().mkpath(album.file(u"00001/202003"_s));
    Zel_SetPrintDialogRunner(choose(u"tomorie-pdf"_s, 1));
    // Numbers the files 1 to 16 across both types, so each photo and each extracted PNG prefix is
    // distinct.
    int serial = 0;
    for (const char* type : {"JPG", "HEIC"}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const QString name =
                u"00001/202003/%1.%2"_s.arg(++serial, 5, 10, QChar(u'0')).arg(QLatin1String(type));
            SCOPED_TRACE(name.toStdString() + " orientation " + std::to_string(orientation));
            const QByteArray jpeg = JpegWithExif(stored, orientation);
            // The HEIC is made by MakeHeic from the same JPEG bytes written to the temporary
            // folder, so it carries the same EXIF orientation.
            if (QLatin1String(type) == u"HEIC"_s) {
                const QString source = images.filePath(u"source.jpg"_s);
                ASSERT_TRUE(WriteBytes(source, jpeg));
                ASSERT_TRUE(MakeHeic(source, album.file(name)));
            } else {
                ASSERT_TRUE(WriteBytes(album.file(name), jpeg));
            }
            // Baselines are taken per photo so that waitForNextPdf returns this job's PDF and not
            // an earlier one.
            const qsizetype pdfsBefore = out.entryList({u"*.pdf"_s}, QDir::Files).size();
            const qsizetype logBefore = pageLogLines();
            messages.clear();
            printFromView(u"./"_s + name);
            EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(u' ').toStdString();
            const QString pdf = waitForNextPdf(pdfsBefore, logBefore);
            ASSERT_FALSE(pdf.isEmpty()) << "no PDF from the private scheduler";
            const QString prefix = images.filePath(u"page%1"_s.arg(serial));
            // pdfimages -png writes each image as the prefix followed by a number and .png.
            // Filtering on this serial's prefix finds only this page's images.
            run(u"pdfimages"_s, {u"-png"_s, pdf, prefix});
            const QStringList made =
                QDir(images.path()).entryList({u"page%1-*.png"_s.arg(serial)}, QDir::Files);
            ASSERT_EQ(made.size(), 1) << "one image in the PDF";
            const QImage image(images.filePath(made[0]));
            // Orientations 5 to 8 swap the sides, so the upright form of the 300x200 picture is
            // 200x300. For example, orientation 6 expects 200x300, while orientation 3 stays
            // 300x200.
            EXPECT_EQ(image.size(), orientation >= 5 ? QSize(200, 300) : QSize(300, 200));
            EXPECT_TRUE(SameColours(Corners(image), UprightCorners(orientation)));
        }
    }
}

// The album's turn on top of every orientation: the printed page holds the upright picture turned,
// handed on from the single view as the player left it there.
TEST_F(RealCupsTest, EveryOrientationUnderEveryTurnPrintsAsShown)
{
    const QDir out(cupsDir() + u"/pdf"_s);
    QTemporaryDir images;
    const QImage stored = FourColours(QSize(300, 200));
    QDir().mkpath(album.file(u"00001/202004"_s));
    Zel_SetPrintDialogRunner(choose(u"tomorie-pdf"_s, 1));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        PlayItem item;
        item.year = 2020;
        item.month = 4;
        item.what = 1;
        // The serial is the orientation, so F_PlayItemPath gives each of the eight photos its own
        // file. Each file is written once and printed under all four turns.
        item.serial = Int16(orientation);
        item.fileType = u"JPG"_s;
        const QString name = F_PlayItemPath(item);
        ASSERT_TRUE(WriteBytes(album.file(name), JpegWithExif(stored, orientation)));
        for (int turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE(name.toStdString() + " orientation " + std::to_string(orientation) + " turn " +
                         std::to_string(turn));
            item.turn = turn;
            // A one-item play list carrying this turn, shown as its first photo, so the print has
            // to take the turn from the view.
            G_PlayList = {item};
            G_PhotoCount = 1;
            G_ViewPhoto = 1;
            const qsizetype pdfsBefore = out.entryList({u"*.pdf"_s}, QDir::Files).size();
            const qsizetype logBefore = pageLogLines();
            messages.clear();
            printFromView(name);
            EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(u' ').toStdString();
            const QString pdf = waitForNextPdf(pdfsBefore, logBefore);
            ASSERT_FALSE(pdf.isEmpty()) << "no PDF from the private scheduler";
            const QString prefix = images.filePath(u"turn%1-%2"_s.arg(orientation).arg(turn));
            run(u"pdfimages"_s, {u"-png"_s, pdf, prefix});
            const QStringList made =
                QDir(images.path()).entryList({u"turn%1-%2-*.png"_s.arg(orientation).arg(turn)}, QDir::Files);
            ASSERT_EQ(made.size(), 1) << "one image in the PDF";
            const QImage image(images.filePath(made[0]));
            // The page is tall when exactly one of the EXIF orientation and the turn swaps the
            // sides. For example, orientation 6 with turn 1 is 300x200 again, and orientation 1
            // with turn 3 is 200x300.
            const bool tall = (orientation >= 5) != (turn % 2 == 1);
            EXPECT_EQ(image.size(), tall ? QSize(200, 300) : QSize(300, 200));
            EXPECT_TRUE(SameColours(Corners(image), TurnedCorners(orientation, turn)));
        }
    }
    // The global is set back to 0 so it does not carry into later tests.
    G_ViewPhoto = 0;
}
