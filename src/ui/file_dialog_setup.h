#pragma once
// The program's set-up of Qt's file dialogs, wherever one is made (the program's own
// dialogs and the ready-made open and save boxes alike): the detail view, Chinese type
// names in place of the desktop type database's (FileTypeName), sizes in 字节/KB/MB
// (FileSizeText) and dates as "2026/12/16 09:30" whatever the system's language, the
// size, type and date columns as wide as what they show, the name taking the rest, and
// the places on the left as wide as their names.

class QFileDialog;

namespace qvui {

/// Sets up one dialog; a second call changes nothing.
void SetUpFileDialog(QFileDialog& dialog);

/// Sets up every file dialog of the application the moment it is first shown. Runs once
/// per application object (the dialog kit's start-up calls it).
void InstallFileDialogSetUp();

}  // namespace qvui
