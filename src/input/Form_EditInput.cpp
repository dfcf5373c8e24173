#include "Form_EditInput.h"

#include "Form_CreatePreview.h"
#include "PersonPickerLogic.h"

using namespace Qt::StringLiterals;

namespace {

InputVariant editingVariant()
{
    InputVariant v;
    v.formName = u"Form_アルバム修正個別入力"_s;
    v.whatPrompt = u"現在なに？以外の場合、選択して下さい。"_s;
    v.sameWhatMessage = u"現在なに？と同一の場合は選択する必要はありません。"_s;
    // The date help leaves the focus where it is.
    v.hojyoMovesFocus = false;
    v.restoreOnCancel = true;
    return v;
}

EditPreviewOpener& previewOpener()
{
    static EditPreviewOpener opener;
    return opener;
}

} // namespace

Form_EditInput::Form_EditInput(QWidget* parent) : Form_CreateInput(parent, editingVariant()) {}

void Form_EditInput::SetPreviewOpener(EditPreviewOpener opener)
{
    previewOpener() = std::move(opener);
}

void Form_EditInput::OpenPreview()
{
    // The preview shows the photo as it would be played, so the date must be one.
    if (!CheckDate()) {
        return;
    }
    G_PreviewTitle = TypedTitle();
    if (!previewOpener()) {
        Form_CreateInput::OpenPreview();
        return;
    }
    EditPreviewInput input;
    input.photo = Photo();
    input.yy = TypedYY();
    input.mm = TypedMM();
    input.dd = TypedDD();
    input.what = ChosenWhat().value_or(F_PhotoValid(Photo()) ? G_PhotoWhat[Photo()] : Int16(0));
    input.title = TypedTitle();
    previewOpener()(this, input);
}
