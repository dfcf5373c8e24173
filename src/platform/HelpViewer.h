#pragma once

#include <QString>

class QWidget;

// The help document: beside the program file, or in share/tomorie of the installation (never in
// the album folder).
QString Zel_HelpFile();

// Opens the help window at the document's contents, owned by owner but not modal: the owner
// keeps working while it is open. One window serves every call; a second call brings it to
// the front at the contents again. A missing document is said in the window itself.
// Returns the window (objectName "HelpWindow", its text browser "HelpText").
// A section opens the window at that anchor instead of the contents.
QWidget* Zel_ShowHelp(QWidget* owner, const QString& file = Zel_HelpFile(), const QString& section = {});

// The help section of a screen, by the screen's objectName; empty when it has none of its own.
QString Zel_HelpSection(const QString& screenName);
