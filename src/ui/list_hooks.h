#pragma once
// The dialogs the lists and trees open: the find dialog, the calculator and help. By
// default they are the dialog kit's (the find dialog keeps its history per caption of the
// list's window); tests install scripted ones.

#include <functional>
#include <string>

class QWidget;

namespace qvui {

// Asks for the text to find in the zero-based column of the list; false when cancelled.
using ListFindPrompt = std::function<bool(QWidget* list, int column, std::string& text)>;
using ListDialogHook = std::function<void(QWidget* owner)>;

// An empty function restores the default.
void SetListFindPrompt(ListFindPrompt prompt);
void SetListCalculator(ListDialogHook calculator);
void SetListHelp(ListDialogHook help);

bool RunListFindPrompt(QWidget* list, int column, std::string& text);
void RunListCalculator(QWidget* owner);
void RunListHelp(QWidget* owner);

}  // namespace qvui
