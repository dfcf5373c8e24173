/*
 * Asks for a folder through the dialog, or through a chooser that has been set, which is given
 * only the caption.
 */
#include "FolderChoice.h"

#include <QFileDialog>

#include <utility>

namespace {
FolderChooser g_chooser;
}

QString Zel_ChooseFolder(QWidget* parent, const QString& caption, const QString& start)
{
    if (g_chooser) {
        return g_chooser(caption);
    }
    return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
}

FolderChooser Zel_SetFolderChooser(FolderChooser chooser)
{
    // Returns the previous chooser so the caller can restore it.
    return std::exchange(g_chooser, std::move(chooser));
}
