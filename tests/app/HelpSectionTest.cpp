#include "AppFixture.h"

#include "master/Form_GroupRegister.h"
#include "platform/HelpViewer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

namespace {

class HelpSections : public AppTest {};

// Every screen's F1 lands on a section the document really has.
TEST_F(HelpSections, EveryScreenHasASectionInTheDocument)
{
    QFile file(QString::fromUtf8(TOMORIE_SOURCE_DIR "/data/tomorie-help.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    const QStringList screens = {
        u"Form_トモリエ"_s,
        u"Form_グループ登録"_s,
        u"Form_場所登録"_s,
        u"Form_登場人物登録"_s,
        u"Form_元号登録"_s,
        u"Form_アルバム作成"_s,
        u"Form_アルバム作成共通入力"_s,
        u"Form_アルバム作成個別入力"_s,
        u"Form_アルバム作成個別表示"_s,
        u"Form_アルバム修正"_s,
        u"Form_アルバム修正個別入力"_s,
        u"Form_アルバム修正個別表示"_s,
        u"Form_アルバム抽出"_s,
        u"Form_アルバムプレイⅠ"_s,
        u"Form_アルバムプレイ"_s,
        u"Form_アルバムプレイ個別表示"_s,
        u"Form_アルバムプレイⅡ"_s,
        u"Form_アルバムプレイⅡ表示"_s,
        u"Form_アルバムオプション"_s,
        u"Form_トモリエロック"_s,
    };
    for (const QString& screen : screens) {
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

} // namespace
