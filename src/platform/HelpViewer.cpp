#include "HelpViewer.h"

#include "Twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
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
    if (!QFileInfo::exists(beside) && QFileInfo::exists(installed)) {
        return QDir::cleanPath(installed);
    }
    return beside;
}

QWidget* Zel_ShowHelp(QWidget* owner, const QString& file)
{
    if (!g_window || g_window->parentWidget() != owner) {
        if (g_window) {
            g_window->close();
        }
        g_window = makeWindow(owner);
    }
    auto* text = g_window->findChild<QTextBrowser*>(u"HelpText"_s);
    if (QFileInfo(file).isFile()) {
        text->setSource(QUrl::fromLocalFile(file));
        text->scrollToAnchor(u"contents"_s);
    } else {
        text->setHtml(u"<h2>ヘルプを表示できません</h2><p>ヘルプファイルが見つかりません。</p><p>"_s +
                      file.toHtmlEscaped() + u"</p>"_s);
    }
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return g_window;
}
