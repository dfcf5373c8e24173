#include "JapaneseText.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {
void mapFonts()
{
    // Proportional and fixed-pitch gothics, in the full- and half-width spellings found in layouts.
    const QStringList proportional = {QString::fromUtf16(kJapaneseGothic), u"IPAexGothic"_s, u"IPAGothic"_s,
                                      u"Noto Sans CJK JP"_s};
    const QStringList fixed = {u"IPAGothic"_s, u"IPAPGothic"_s, u"Noto Sans Mono CJK JP"_s};
    for (const QString& name : {QString::fromUtf16(kScreenFontFamily), u"MS PGothic"_s, u"ＭＳ Ｐ明朝"_s}) {
        QFont::insertSubstitutions(name, proportional);
    }
    for (const QString& name : {u"ＭＳ ゴシック"_s, u"MS Gothic"_s, u"ＭＳ 明朝"_s}) {
        QFont::insertSubstitutions(name, fixed);
    }
}
} // namespace

bool Zel_SetUpJapanese(QApplication& app)
{
    static bool done = false;
    static bool translated = false;
    if (done) {
        return translated;
    }
    done = true;
    mapFonts();
    QFont font(QString::fromUtf16(kScreenFontFamily), kScreenFontPointSize);
    // Any glyph the gothic lacks still comes from another installed font, never as a box.
    font.setFamilies({QString::fromUtf16(kScreenFontFamily), QString::fromUtf16(kJapaneseGothic)});
    QApplication::setFont(font);

    auto* qtTexts = new QTranslator(&app);
    translated = qtTexts->load(u"qtbase_ja"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (translated) {
        QCoreApplication::installTranslator(qtTexts);
    }
    return translated;
}
