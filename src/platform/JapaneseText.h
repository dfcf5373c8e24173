#pragma once

class QApplication;

// The screens ask for "ＭＳ Ｐゴシック"; on this system it is drawn with the IPA gothic fonts.
inline constexpr const char16_t* kScreenFontFamily = u"ＭＳ Ｐゴシック";
inline constexpr const char16_t* kJapaneseGothic = u"IPAPGothic";
inline constexpr int kScreenFontPointSize = 9;

// Maps the Windows Japanese font names to installed fonts, makes "ＭＳ Ｐゴシック" the
// application font, and loads Qt's own Japanese texts (button captions, standard dialogs).
// Returns false when the Qt translation could not be loaded (the program still runs).
// Calling it again does nothing more.
bool Zel_SetUpJapanese(QApplication& app);
