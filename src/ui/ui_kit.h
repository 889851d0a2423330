#pragma once
// Small pieces every widget of the kit shares: start-up of the kit (program folder,
// Chinese face stand-ins), UTF-8 text conversion, dialog fonts and the help document.

#include <QFont>
#include <QString>
#include <string>

namespace qvui {

// Sets the program's places from the running program and installs the stand-ins of the
// Chinese face names. Runs once; every dialog calls it, the program may call it early.
void InitDialogKit();

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// Gives a dialog's control its resource id as object name (how tests and scripts find it).
template <class W>
W* Named(W* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

// The font a dialog is laid out in: a stored face name (its stand-in is used for
// drawing) and a size in points.
QFont DialogFont(const QString& face, int pointSize);

// Opens the program's help document when one is installed ("<program>.html" or
// "<program>.pdf", in the user data folder or beside the program); otherwise says that no
// help file is installed (naming both folders it may go into), or that the one found
// could not be opened. True when opened.
bool OpenProgramHelp();

// Shared command ids of the dialogs' menus.
inline constexpr int kCmdOk = 1;
inline constexpr int kCmdCancel = 2;
inline constexpr int kCmdCalculator = 43002;
inline constexpr int kCmdChangeBackground = 43022;
inline constexpr int kCmdSavePhrase = 43023;
inline constexpr int kCmdDeletePhrase = 43024;
inline constexpr int kCmdHelp = 57670;
inline constexpr int kCmdHelpIndex = 57667;
inline constexpr int kCmdContextHelp = 57669;
inline constexpr int kCmdDefaultHelp = 57671;

}  // namespace qvui
