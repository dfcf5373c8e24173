#include "AppFixture.h"

#include "app/Form_Menu.h"
#include "master/Form_GroupRegister.h"
#include "platform/HelpViewer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

namespace {

class HelpSections : public AppTest {};

// Every screen's F1 lands on a section the document really has. The screens are found in the
// source itself (each names its objectName "Form_…" there), so a new screen cannot be missed.
TEST_F(HelpSections, EveryScreenHasASectionInTheDocument)
{
    QFile file(QString::fromUtf8(TOMORIE_SOURCE_DIR "/data/tomorie-help.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    QSet<QString> screens;
    static const QRegularExpression named(u"u\"(Form_[^\"]+)\"_s"_s);
    QDirIterator sources(QString::fromUtf8(TOMORIE_SOURCE_DIR "/src"), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile source(sources.next());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        for (const QRegularExpressionMatch& m : named.globalMatch(text)) {
            screens.insert(m.captured(1));
        }
    }
    // The twenty-one screens of the program, the menu and the version box included.
    EXPECT_GE(screens.size(), 21);
    for (const QString& screen : std::as_const(screens)) {
        const QString section = Zel_HelpSection(screen);
        EXPECT_FALSE(section.isEmpty()) << screen.toStdString();
        EXPECT_TRUE(html.contains(u"<a name=\""_s + section + u"\""_s)) << section.toStdString();
    }
}

TEST_F(HelpSections, F1OpensTheHelpBesideTheScreen)
{
    Form_GroupRegister screen(nullptr);
    ShowActive(&screen);
    QTest::keyClick(&screen, Qt::Key_F1);
    auto* help = screen.findChild<QWidget*>(u"HelpWindow"_s);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    help->close();
}

TEST_F(HelpSections, F1OnTheMenuOpensTheHelp)
{
    Form_Menu menu;
    menu.SetInstanceLockPath(album.file(u"tomorie.lock"_s));
    ASSERT_TRUE(menu.S_Load());
    ShowActive(&menu);
    QTest::keyClick(&menu, Qt::Key_F1);
    auto* help = menu.findChild<QWidget*>(u"HelpWindow"_s);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    help->close();
}

} // namespace
