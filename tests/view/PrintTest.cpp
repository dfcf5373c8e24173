/*
 * Drives Zel_PrintFile and the single view's print button with no print server reachable. lp is
 * replaced by a recorder that stores each PrintCommand and returns the fixture's answer. Checks
 * made before lp (missing folder or file, unreadable or refused types, no printer) must leave the
 * recorder empty. lp's outcomes are told apart by exit status and error text, each mapping to a
 * message. Photos that are not an upright JPEG go to lp as a temporary upright copy, which is gone
 * once lp returns.
 */
#include "view/Form_SingleView.h"

#include "PhoneFiles.h"
#include "ViewFixture.h"

#include "db/Zel_ConstDef.h"
#include "platform/PrintFile.h"
#include "platform/Printer.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>
#include <sys/fsuid.h>

using namespace Qt::StringLiterals;

namespace {
// These tests never reach a real scheduler, whatever the machine has: no printer is known.
const bool kNoScheduler = qputenv("CUPS_SERVER", "/nonexistent/tomorie-no-cups.sock");

// File checks as an ordinary user even when the tests run as root (only this thread's file access).
class FilesAsNobody {
public:
    // setfsuid returns the previous filesystem uid, which the destructor puts back. Copying is
    // deleted so that restore runs once.
    FilesAsNobody() : m_previous(setfsuid(65534)) {}
    ~FilesAsNobody() { setfsuid(m_previous); }
    FilesAsNobody(const FilesAsNobody&) = delete;
    FilesAsNobody& operator=(const FilesAsNobody&) = delete;

private:
    int m_previous;
};

class PrintTest : public ViewFixture {
protected:
    void SetUp() override
    {
        // kNoScheduler is set at static initialisation, before any test. Asserting it here makes a
        // failed qputenv stop the test instead of letting a real scheduler be reached.
        ASSERT_TRUE(kNoScheduler);
        photo = makePhoto(u"./00001/202001/00001.JPG"_s, {640, 480});
        // The EMF and ICO files really exist, so only their type can make the print refuse them.
        writeFile(u"00001/202001/00003.EMF"_s, emfBytes());
        writeFile(u"00001/202001/00004.ICO"_s, QByteArray("\x00\x00\x01\x00\x01\x00\x10\x10", 8));
        // The recorder returns whatever answer holds at call time, so a test changes lp's outcome
        // just by assigning answer.
        Zel_SetPrintCommandRunner([this](const PrintCommand& command) {
            commands.push_back(command);
            return answer;
        });
    }
    void TearDown() override
    {
        // Empty runners put the real ones back, so no recorder or dialog stub leaks into the next
        // test.
        Zel_SetPrintCommandRunner({});
        Zel_SetPrintDialogRunner({});
    }

    QString photo;
    std::vector<PrintCommand> commands;
    // The cases read the fields as whether lp could run, its exit status and its error output. The
    // default is a clean run.
    PrintCommandResult answer{true, 0, {}};
};
} // namespace

TEST_F(PrintTest, HandsTheFileItselfToLpWithPrinterAndCopies)
{
    EXPECT_EQ(Zel_PrintFile(photo, u"tomorie-pdf"_s, 2), PrintFailure::None);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_TRUE(commands[0].program.endsWith(u"lp"_s)) << commands[0].program.toStdString();
    // The album file itself goes last, after --, which keeps a path from being taken for an
    // option.
    EXPECT_EQ(commands[0].arguments, QStringList({u"-d"_s, u"tomorie-pdf"_s, u"-n"_s, u"2"_s, u"--"_s,
                                                  album.file(u"00001/202001/00001.JPG"_s)}));
}

TEST_F(PrintTest, EachReasonIsToldApart)
{
    struct Case {
        const char* what;
        QString path;
        QString printer;
        std::optional<PrintCommandResult> lp; // empty: lp must not even be asked
        QString message;
    };
    const QString pdf = u"tomorie-pdf"_s;
    // A missing folder is told from a missing file, and EMF or ICO is refused by type before lp.
    // lp's refusals of an unknown printer or a dead scheduler read as printing not set up, and an
    // unsupported image type reads like the EMF case. Unknown content gets its own text, and any
    // other failure, including exit status -1, falls to the generic text.
    const Case cases[] = {
        {"folder missing", u"./00007/202001/00001.JPG"_s, pdf, {}, u"該当パスが見つかりません。"_s},
        {"file missing", u"./00001/202001/00002.JPG"_s, pdf, {}, u"該当ファイルが見当たりません。"_s},
        {"metafile", u"./00001/202001/00003.EMF"_s, pdf, {}, u"関連付けが指定されていません。"_s},
        {"icon", u"./00001/202001/00004.ICO"_s, pdf, {}, u"関連付けが指定されていません。"_s},
        {"no printer chosen", photo, u""_s, {}, u"関連付けが不完全です。"_s},
        {"lp cannot run", photo, pdf, PrintCommandResult{false, 0, {}}, u"関連付けが不完全です。"_s},
        {"printer gone", photo, pdf,
         PrintCommandResult{true, 1, u"lp: Error - The printer or class does not exist.\n"_s},
         u"関連付けが不完全です。"_s},
        {"scheduler down", photo, pdf,
         PrintCommandResult{true, 1, u"lp: Error - Scheduler is not running.\n"_s},
         u"関連付けが不完全です。"_s},
        {"type without a filter", photo, pdf,
         PrintCommandResult{true, 1, u"lp: Unsupported document-format \"image/emf\".\n"_s},
         u"関連付けが指定されていません。"_s},
        {"content of no known type", photo, pdf,
         PrintCommandResult{true, 1, u"lp: Unsupported document-format \"application/octet-stream\".\n"_s},
         u"不正な形式のファイルです。"_s},
        {"anything else", photo, pdf, PrintCommandResult{true, 1, u"lp: Error - request too large\n"_s},
         u"該当ファイルを開けません。"_s},
        {"killed", photo, pdf, PrintCommandResult{true, -1, {}}, u"該当ファイルを開けません。"_s},
    };
    for (const Case& c : cases) {
        commands.clear();
        // Cases that expect no lp still leave a clean answer, so a stray lp call would look like
        // success and only the command count catches it.
        answer = c.lp.value_or(PrintCommandResult{true, 0, {}});
        const PrintFailure failure = Zel_PrintFile(c.path, c.printer, 1);
        EXPECT_EQ(Zel_PrintFailureText(failure), c.message) << c.what;
        EXPECT_EQ(commands.size(), c.lp ? 1u : 0u) << c.what;
    }
}

TEST_F(PrintTest, UnreadableFileIsRefusedBeforeLp)
{
    // The folder stays enterable while the file loses read permission, so the refusal comes from
    // the file itself.
    QFile::setPermissions(album.path(), kOpenFolder);
    QFile::setPermissions(album.file(photo), QFile::WriteOwner);
    PrintFailure failure = PrintFailure::None;
    {
        // The scope ends before the checks, so the filesystem uid is back by then; without the
        // switch, a root run would read the file anyway.
        FilesAsNobody nobody;
        failure = Zel_PrintFile(photo, u"tomorie-pdf"_s, 1);
    }
    EXPECT_EQ(Zel_PrintFailureText(failure), u"アクセスは拒否されました。"_s);
    EXPECT_TRUE(commands.empty());
}

TEST_F(PrintTest, NoLpOnThePathMeansPrintingIsNotSetUp)
{
    // Without the recorder, the real runner looks lp up on PATH. PATH is restored before checking,
    // so a failure leaves no empty PATH behind.
    Zel_SetPrintCommandRunner({});
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    const PrintFailure failure = Zel_PrintFile(photo, u"tomorie-pdf"_s, 1);
    qputenv("PATH", path);
    EXPECT_EQ(Zel_PrintFailureText(failure), u"関連付けが不完全です。"_s);
}

TEST_F(PrintTest, ViewAsksForThePrinterFirstAndCancelPrintsNothing)
{
    G_PhotoFile = {photo};
    G_ViewIndex = 1;
    QString title;
    int dialogs = 0;
    // One printer is listed so the page-setup dialog opens. The stub rejects it, which must print
    // nothing, show no message and keep the view open.
    Zel_SetPrinterLister([] { return QStringList{u"tomorie-pdf"_s}; });
    Zel_SetPrintDialogRunner([&](QPrintDialog& dialog) {
        ++dialogs;
        title = dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    Form_SingleView view;
    view.show();
    Click(Find<QPushButton>(&view, u"S_Print"_s));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(title, u"ﾍﾟｰｼﾞ設定"_s);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(view.isVisible());
    Zel_SetPrinterLister({});
}

TEST_F(PrintTest, ViewWithoutAnyPrinterSaysPrintingIsNotSetUp)
{
    G_PhotoFile = {photo};
    G_ViewIndex = 1;
    // No lister is set and the scheduler is unreachable, so no printer is known. The accepting
    // stub would let a print through if the dialog were reached, and the empty recorder shows it
    // is not.
    Zel_SetPrintDialogRunner([](QPrintDialog& dialog) {
        dialog.accept();
        return dialog.result();
    });
    Form_SingleView view;
    view.show();
    Click(Find<QPushButton>(&view, u"S_Print"_s));
    EXPECT_TRUE(commands.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, u"トモリエ"_s);
    // Nothing to choose from: the set-up says how to add a printer instead of opening.
    EXPECT_TRUE(messages.shown[0].text.startsWith(u"プリンタが設定されていません。"_s));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
}

// CUPS prints the stored pixels: a photo stored turned, or of a type it cannot read, goes as an
// upright JPEG copy, which is gone once lp has queued it; an upright JPEG goes as it is.
TEST_F(PrintTest, PhotosNotStoredUprightGoAsAnUprightCopy)
{
    QDir().mkpath(album.file(u"00001/202002"_s));
    const QImage stored = FourColours(QSize(120, 80));
    ASSERT_TRUE(WriteBytes(album.file(u"00001/202002/00001.JPG"_s), JpegWithExif(stored, 7)));
    ASSERT_TRUE(WriteBytes(album.file(u"00001/202002/00002.JPG"_s), JpegWithExif(stored, 1)));
    ASSERT_TRUE(WriteBytes(album.file(u"00001/202002/00003.source.jpg"_s), JpegWithExif(stored, 1)));
    ASSERT_TRUE(
        MakeHeic(album.file(u"00001/202002/00003.source.jpg"_s), album.file(u"00001/202002/00003.HEIC"_s)));
    QImage clear(60, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    ASSERT_TRUE(clear.save(album.file(u"00001/202002/00004.WEBP"_s), "WEBP"));
    struct Case {
        QString path;
        bool copied;
        QSize size;
    };
    // Orientation 7 swaps the sides, so the upright copy is 80×120. The orientation-1 JPEG goes as
    // its own absolute path, while the HEIC and WebP keep their size but still go as copies.
    const Case cases[] = {
        {u"00001/202002/00001.JPG"_s, true, {80, 120}},
        {u"00001/202002/00002.JPG"_s, false, {120, 80}},
        {u"00001/202002/00003.HEIC"_s, true, {120, 80}},
        {u"00001/202002/00004.WEBP"_s, true, {60, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString handed;
        QImage seen;
        // The copy exists only while lp runs, so the image is read inside the runner and
        // afterwards only the path is checked.
        Zel_SetPrintCommandRunner([&](const PrintCommand& command) {
            handed = command.arguments.last();
            seen = QImage(handed);
            return answer;
        });
        EXPECT_EQ(Zel_PrintFile(album.file(c.path), u"tomorie-pdf"_s, 1), PrintFailure::None);
        ASSERT_FALSE(seen.isNull()) << handed.toStdString();
        EXPECT_EQ(seen.size(), c.size);
        EXPECT_EQ(handed == QFileInfo(album.file(c.path)).absoluteFilePath(), !c.copied);
        if (c.copied) {
            EXPECT_FALSE(QFile::exists(handed)) << "the copy is removed afterwards";
        }
    }
    // Turned upright: orientation 7 puts yellow top left; a transparent WebP prints as paper.
    Zel_SetPrintCommandRunner([&](const PrintCommand& command) {
        const QImage image(command.arguments.last());
        EXPECT_TRUE(SameColours(Corners(image), UprightCorners(7)));
        return answer;
    });
    Zel_PrintFile(album.file(u"00001/202002/00001.JPG"_s), u"tomorie-pdf"_s, 1);
    Zel_SetPrintCommandRunner([&](const PrintCommand& command) {
        EXPECT_EQ(QImage(command.arguments.last()).pixel(5, 5), qRgb(255, 255, 255));
        return answer;
    });
    Zel_PrintFile(album.file(u"00001/202002/00004.WEBP"_s), u"tomorie-pdf"_s, 1);
}

// The album's turn goes on top of the file's orientation: every orientation under every turn is
// handed to lp as the same upright picture turned, always as a copy, and the stored file is untouched.
TEST_F(PrintTest, TurnedPhotosGoAsTheirTurnedCopy)
{
    QDir().mkpath(album.file(u"00001/202003"_s));
    const QImage stored = FourColours(QSize(120, 80));
    // Eight orientations times four turns give 32 prints. Only orientation 1 with turn 0 goes as
    // the stored file itself.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QString path = album.file(u"00001/202003/%1.JPG"_s.arg(orientation, 5, 10, QChar(u'0')));
        const QByteArray bytes = JpegWithExif(stored, orientation);
        ASSERT_TRUE(WriteBytes(path, bytes));
        for (int turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE("orientation " + std::to_string(orientation) + " turn " + std::to_string(turn));
            QImage seen;
            QString handed;
            Zel_SetPrintCommandRunner([&](const PrintCommand& command) {
                handed = command.arguments.last();
                seen = QImage(handed);
                return answer;
            });
            EXPECT_EQ(Zel_PrintFile(path, u"tomorie-pdf"_s, 1, turn), PrintFailure::None);
            ASSERT_FALSE(seen.isNull());
            EXPECT_TRUE(SameColours(Corners(seen), TurnedCorners(orientation, turn)));
            EXPECT_EQ(handed == QFileInfo(path).absoluteFilePath(), orientation == 1 && turn == 0);
            // The stored bytes are compared after every print to show that the turn is applied to
            // a copy only.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), bytes);
        }
    }
}
