/*
 * Tests the shell's platform pieces: the single-instance lock file, the Japanese screen font and
 * Qt's translated texts, that every form's captions fit and can be drawn, and the help document
 * with its viewer window. The lock tests create lock files in a temporary folder and age them two
 * days with makeOld. They check that a held lock survives its age, while a leftover whose content
 * is a dead process or unreadable is taken over. The help tests read the HTML straight from the
 * source tree through helpDocument, check its in-page links, then open it with Zel_ShowHelp.
 */
#include "AppFixture.h"

#include "app/Form_Lock.h"
#include "app/Form_Menu.h"
#include "app/Form_Options.h"
#include "app/Form_Version.h"
#include "platform/HelpViewer.h"
#include "platform/SingleInstance.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

namespace {

TEST(SingleInstance, OnlyOneHolderAtATime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tomorie.lock"_s);
    auto first = std::make_unique<Zel_InstanceLock>(path);
    ASSERT_TRUE(first->TryAcquire());
    // Asking again from the same holder must succeed, not count as a rival.
    EXPECT_TRUE(first->TryAcquire()) << "asking again keeps it";

    Zel_InstanceLock second(path);
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_FALSE(second.IsHeld());

    // Destroying the first holder must release the lock so the second can take it.
    first.reset();
    EXPECT_TRUE(second.TryAcquire()) << "free again once the first run ends";
}

// Moves the modification time two days back, so the file looks stale by age; an ASSERT failing
// here only returns from this helper, and the caller keeps running.
void makeOld(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
}

TEST(SingleInstance, RunningHolderKeepsItHoweverOld)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tomorie.lock"_s);
    Zel_InstanceLock running(path);
    ASSERT_TRUE(running.TryAcquire());
    // The file is old, but its holder still runs, so age alone must not free it.
    makeOld(path);
    Zel_InstanceLock second(path);
    EXPECT_FALSE(second.TryAcquire());
}

TEST(SingleInstance, LockLeftByACrashIsTakenOver)
{
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        // Its process id (long gone), name and host.
        {"dead process", "2147480000\ntomorie\n\n"},
        {"unreadable", "garbage"},
    };
    // Each case writes a leftover file with the given bytes, ages it, and expects a fresh lock to
    // acquire it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"tomorie.lock"_s);
        {
            // The QFile closes at the end of this block, before the file is aged and locked.
            QFile left(path);
            ASSERT_TRUE(left.open(QIODevice::WriteOnly));
            left.write(c.content);
        }
        makeOld(path);
        Zel_InstanceLock lock(path);
        EXPECT_TRUE(lock.TryAcquire());
    }
}

TEST(SingleInstance, DefaultPathIsInTheUsersRuntimeOrTemporaryFolder)
{
    const QString path = Zel_InstanceLock::DefaultPath();
    EXPECT_TRUE(path.endsWith(u"/tomorie.lock"_s));
    // The folder holding the lock must already exist.
    EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir());
}

class JapaneseTest : public AppTest {};

TEST_F(JapaneseTest, ScreenFontIsAJapaneseGothic)
{
    // QFontInfo reports the family actually matched, so these checks fail unless the IPA fonts are
    // installed and the full-width gothic name is substituted by IPAGothic.
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf16(kScreenFontFamily))).family(), u"IPAPGothic"_s);
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), u"IPAPGothic"_s);
    EXPECT_EQ(QFontInfo(QFont(u"ＭＳ ゴシック"_s)).family(), u"IPAGothic"_s);
}

TEST_F(JapaneseTest, QtsOwnTextsAreJapanese)
{
    // These captions come from Qt's translation catalogue, so they stay English if it is not
    // loaded.
    QMessageBox box(QMessageBox::Question, u"トモリエ"_s, u"？"_s, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), u"はい(&Y)"_s);
    EXPECT_EQ(box.button(QMessageBox::No)->text(), u"いいえ(&N)"_s);
    // Any translation passes; only the untranslated English source fails.
    EXPECT_NE(QCoreApplication::translate("QPrintDialog", "Print"), u"Print"_s);
}

// Every caption of a screen is drawn from the font's own glyphs and fits its control and the window.
void expectReadable(QWidget* form)
{
    SCOPED_TRACE(form->objectName().toStdString());
    const QRect window = form->rect();
    for (QWidget* w : form->findChildren<QWidget*>()) {
        QString text;
        // Pixels needed beyond the text: 4 for any control, and for radio buttons and check boxes
        // also indicator width, label spacing and 8; e.g. a 13-pixel indicator with 4-pixel
        // spacing makes 4+13+4+8 = 29.
        int extra = 4;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            text = b->text();
            if (qobject_cast<QRadioButton*>(w)) {
                extra += w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                         w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + 8;
            } else if (qobject_cast<QCheckBox*>(w)) {
                extra += w->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                         w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 8;
            }
        }
        // Separate windows are not placed inside the form, so neither their bounds nor their text
        // are checked.
        if (w->isWindow()) {
            continue;
        }
        // Mapped into form coordinates, so nested controls are measured against the whole window.
        const QRect inForm(w->mapTo(form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window.contains(inForm)) << w->objectName().toStdString() << " leaves the window";
        // Captionless controls are still bounds-checked above but skip the glyph and size checks.
        if (text.isEmpty()) {
            continue;
        }
        const QFontMetrics metrics(w->font());
        // Every character needs a glyph in the control's own font; a failure prints its code point
        // in hexadecimal.
        for (const QChar c : text) {
            EXPECT_TRUE(metrics.inFont(c))
                << w->objectName().toStdString() << " U+" << std::hex << int(c.unicode());
        }
        EXPECT_LE(metrics.horizontalAdvance(text) + extra, w->width()) << w->objectName().toStdString();
        EXPECT_LE(metrics.height(), w->height()) << w->objectName().toStdString();
    }
}

TEST_F(JapaneseTest, EveryScreenIsReadable)
{
    Form_Menu menu;
    expectReadable(&menu);
    Form_Lock lock;
    expectReadable(&lock);
    Form_Options options;
    expectReadable(&options);
    Form_Version version;
    expectReadable(&version);
}

QString helpDocument()
{
    // Built at compile time from TOMORIE_SOURCE_DIR, so the tests read the document in the source
    // tree, not an installed copy.
    return QString::fromUtf8(TOMORIE_SOURCE_DIR "/data/tomorie-help.html");
}

TEST(HelpDocument, ContentsLinksReachTheirSections)
{
    QFile file(helpDocument());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << helpDocument().toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    QSet<QString> anchors;
    // Collects every anchor name; each in-page href below must name one of them.
    for (const auto& m : QRegularExpression(u"<a name=\"([^\"]+)\""_s).globalMatch(html)) {
        anchors.insert(m.captured(1));
    }
    ASSERT_TRUE(anchors.contains(u"contents"_s));
    int links = 0;
    for (const auto& m : QRegularExpression(u"href=\"#([^\"]+)\""_s).globalMatch(html)) {
        EXPECT_TRUE(anchors.contains(m.captured(1))) << m.captured(1).toStdString();
        ++links;
    }
    // At least 12 internal links, so a contents list that lost its entries fails.
    EXPECT_GE(links, 12);
    // The contents come before any section.
    EXPECT_LT(html.indexOf(u"name=\"contents\""_s), html.indexOf(u"name=\"start\""_s));
}

class HelpViewerTest : public AppTest {};

TEST_F(HelpViewerTest, ShowsTheDocumentAtItsContentsWithoutBlocking)
{
    QWidget owner;
    owner.show();
    QWidget* help = Zel_ShowHelp(&owner, helpDocument());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->parentWidget(), &owner);
    // NonModal keeps the owner usable while help stays open.
    EXPECT_EQ(help->windowModality(), Qt::NonModal);
    auto* text = Find<QTextBrowser>(help, u"HelpText"_s);
    EXPECT_TRUE(text->toPlainText().contains(u"目次"_s));
    EXPECT_TRUE(text->toPlainText().contains(u"ロック"_s));
    // A second call for the same owner returns the same window rather than opening another.
    EXPECT_EQ(Zel_ShowHelp(&owner, helpDocument()), help) << "one window serves every call";
    help->close();
}

TEST_F(HelpViewerTest, MissingDocumentIsSaidInTheWindow)
{
    QWidget owner;
    // A file name in the fixture's album folder that no file has.
    QWidget* help = Zel_ShowHelp(&owner, album.file(u"none.html"_s));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(Find<QTextBrowser>(help, u"HelpText"_s)->toPlainText().contains(u"見つかりません"_s));
    // The missing file is reported inside the help window only, never through the message service.
    EXPECT_TRUE(messages.shown.empty());
    help->close();
}

TEST(HelpViewer, DocumentLivesBesideTheProgram)
{
    EXPECT_EQ(QFileInfo(Zel_HelpFile()).path(), QCoreApplication::applicationDirPath());
}

} // namespace
