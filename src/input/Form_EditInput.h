#pragma once

// The editing screen's individual input (アルバム個別入力 of Form_アルバム修正): the creation
// input with its own texts, a preview that shows the values as they are being typed, and nothing
// stored before the date check of 閉じる has passed. Esc or the close box gives the photo back its
// date, title and what; person changes stay, as on the creation input.

#include "Form_CreateInput.h"

#include <functional>

// The live values of the input, handed to the editing preview. The photo's arrays still hold what
// it had before; its own persons are those of the arrays (the picker works on them).
struct EditPreviewInput {
    int photo = 0;
    QString yy;
    QString mm;
    QString dd;
    Int16 what = 0; // 0: the editing screen's what
    QString title;
};

// Opens the editing preview modally over owner.
using EditPreviewOpener = std::function<void(QWidget* owner, const EditPreviewInput& input)>;

class Form_EditInput : public Form_CreateInput {
    Q_OBJECT
public:
    explicit Form_EditInput(QWidget* parent);

    // The editing preview plugs in here; until one does, the creation preview shows the photo.
    // An empty function restores that.
    static void SetPreviewOpener(EditPreviewOpener opener);

protected:
    void OpenPreview() override;
};

using Form_アルバム修正個別入力 = Form_EditInput;
