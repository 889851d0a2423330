/*
 * Keeps one replaceable function for each dialog a list opens. The Run functions call the
 * installed one, or open the default dialog when it is empty.
 */
#include "ui/list_hooks.h"

#include <QWidget>

#include "ui/calc_dlg.h"
#include "ui/list_find_dlg.h"
#include "ui/ui_kit.h"

namespace qvui {

namespace {

// A static inside the function is created at the first call, so the hook can be set even while
// other files' globals are being initialised.
ListFindPrompt& FindPrompt() {
  static ListFindPrompt prompt;
  return prompt;
}
ListDialogHook& Calculator() {
  static ListDialogHook hook;
  return hook;
}
ListDialogHook& Help() {
  static ListDialogHook hook;
  return hook;
}

// The kit's find dialog, whose history belongs to the caption of the list's window.
bool DefaultFindPrompt(QWidget* list, int column, std::string& text) {
  CListFindDlg dlg(column);
  // Replaces the caption the constructor took from the active window; a missing list or an empty
  // title leaves that one in place.
  if (list && !list->window()->windowTitle().isEmpty()) dlg.SetOwnerCaption(list->window()->windowTitle().toStdString());
  if (dlg.exec() != QDialog::Accepted) return false;
  text = dlg.SearchText();
  return true;
}

}  // namespace

void SetListFindPrompt(ListFindPrompt prompt) { FindPrompt() = std::move(prompt); }
void SetListCalculator(ListDialogHook calculator) { Calculator() = std::move(calculator); }
void SetListHelp(ListDialogHook help) { Help() = std::move(help); }

bool RunListFindPrompt(QWidget* list, int column, std::string& text) {
  return FindPrompt() ? FindPrompt()(list, column, text) : DefaultFindPrompt(list, column, text);
}

void RunListCalculator(QWidget* owner) {
  if (Calculator()) {
    Calculator()(owner);
    return;
  }
  CCalcDlg dlg(false, std::string(), owner);
  dlg.exec();
}

void RunListHelp(QWidget* owner) {
  if (Help())
    Help()(owner);
  else
    OpenProgramHelp();
}

}  // namespace qvui
