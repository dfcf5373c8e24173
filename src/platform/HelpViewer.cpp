/*
 * Finds the help document, shows it in one non-modal window and maps screen names to anchors in
 * it. Zel_ShowHelp reuses the window held in g_window while the owner stays the same, loading the
 * file and scrolling to the section on every call; closing the window deletes it and clears the
 * pointer, so the next call builds a new one.
 */
#include "HelpViewer.h"

#include "Twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
// The one help window; as a QPointer it reads null once the window is deleted, which
// WA_DeleteOnClose makes happen on close.
QPointer<QWidget> g_window;

QWidget* makeWindow(QWidget* owner)
{
    auto* window = new QWidget(owner, Qt::Window);
    window->setObjectName(u"HelpWindow"_s);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::NonModal);
    window->setWindowTitle(u"トモリエ ヘルプ"_s);
    auto* text = new QTextBrowser(window);
    text->setObjectName(u"HelpText"_s);
    text->setOpenExternalLinks(false);
    QFont larger = text->font();
    larger.setPointSizeF(larger.pointSizeF() + 1.5);
    text->setFont(larger);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    window->resize(Zel_Twips(9600), Zel_Twips(9000));
    Zel_CentreOnScreen(window);
    return window;
}
} // namespace

QString Zel_HelpFile()
{
    // Beside the program in a build tree; in <prefix>/share/tomorie when installed.
    const QDir program(QCoreApplication::applicationDirPath());
    const QString beside = program.filePath(u"tomorie-help.html"_s);
    const QString installed = program.filePath(u"../share/tomorie/tomorie-help.html"_s);
    // The copy beside the program wins; the installed path is used only when that copy is missing
    // and the installed one exists. With neither present, the beside path comes back and the
    // window names it as missing.
    if (!QFileInfo::exists(beside) && QFileInfo::exists(installed)) {
        return QDir::cleanPath(installed);
    }
    return beside;
}

QWidget* Zel_ShowHelp(QWidget* owner, const QString& file, const QString& section)
{
    // A call with a different owner closes the old window and builds a new one under that owner,
    // because a window's parent is fixed when it is made.
    if (!g_window || g_window->parentWidget() != owner) {
        if (g_window) {
            g_window->close();
        }
        g_window = makeWindow(owner);
    }
    auto* text = g_window->findChild<QTextBrowser*>(u"HelpText"_s);
    if (QFileInfo(file).isFile()) {
        text->setSource(QUrl::fromLocalFile(file));
        // An empty section falls back to the contents anchor.
        text->scrollToAnchor(section.isEmpty() ? u"contents"_s : section);
    } else {
        // A missing file gets an escaped message in the same browser, so the caller still receives
        // a window.
        text->setHtml(u"<h2>ヘルプを表示できません</h2><p>ヘルプファイルが見つかりません。</p><p>"_s +
                      file.toHtmlEscaped() + u"</p>"_s);
    }
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return g_window;
}

QString Zel_HelpSection(const QString& screenName)
{
    static const QHash<QString, QString> sections = {
        {u"Form_トモリエ"_s, u"menu"_s},
        {u"Form_トモリエバージョン"_s, u"menu"_s},
        {u"Form_グループ登録"_s, u"registers"_s},
        {u"Form_場所登録"_s, u"registers"_s},
        {u"Form_登場人物登録"_s, u"registers"_s},
        {u"Form_元号登録"_s, u"registers"_s},
        {u"Form_アルバム作成"_s, u"create"_s},
        {u"Form_アルバム作成共通入力"_s, u"create"_s},
        {u"Form_アルバム作成個別入力"_s, u"create"_s},
        {u"Form_アルバム作成個別表示"_s, u"create"_s},
        {u"Form_顔の人選択"_s, u"facerow"_s},
        {u"Form_顔から人を提案"_s, u"faceproposals"_s},
        {u"Form_顔の名前"_s, u"facenames"_s},
        {u"Form_アルバム修正"_s, u"edit"_s},
        {u"Form_アルバム修正個別入力"_s, u"edit"_s},
        {u"Form_アルバム修正個別表示"_s, u"edit"_s},
        {u"Form_アルバム抽出"_s, u"extract"_s},
        {u"Form_アルバムプレイⅠ"_s, u"play"_s},
        {u"Form_アルバムプレイ"_s, u"play"_s},
        {u"Form_アルバムプレイ個別表示"_s, u"print"_s},
        {u"Form_アルバムプレイⅡ"_s, u"saver"_s},
        {u"Form_アルバムプレイⅡ表示"_s, u"saver"_s},
        {u"Form_アルバムオプション"_s, u"options"_s},
        {u"Form_トモリエロック"_s, u"lock"_s},
    };
    // Unknown names give an empty string, which Zel_ShowHelp turns into the contents anchor.
    return sections.value(screenName);
}
