#pragma once

#include <QString>

#include <functional>

class QWidget;

// Asks the user for a folder; empty when they cancel. Tests replace the dialog with an answer.
QString Zel_ChooseFolder(QWidget* parent, const QString& caption, const QString& start);

using FolderChooser = std::function<QString(const QString& caption)>;
// Tests only: replaces the dialog (an empty function restores it); returns the one replaced.
FolderChooser Zel_SetFolderChooser(FolderChooser chooser);
