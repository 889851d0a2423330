/*
 * Holds one process-wide slot per window request in a function-local static, so a slot exists from
 * its first use, even when an Install call runs during static initialization. Installing again
 * replaces the callback, and installing an empty function removes it. Each call tests its slot
 * first, because calling an empty std::function throws std::bad_function_call.
 */
#include "indicators/dept_budget_hooks.h"

namespace qvind {
namespace {

DeptBudgetOpenDialog& OpenDialog() {
  static DeptBudgetOpenDialog dialog;
  return dialog;
}
SubAccountPicker& Picker() {
  static SubAccountPicker picker;
  return picker;
}
BudgetFileChooser& Chooser() {
  static BudgetFileChooser chooser;
  return chooser;
}
UnitFileDialog& UnitFile() {
  static UnitFileDialog dialog;
  return dialog;
}
std::function<void()>& Beep() {
  static std::function<void()> beep;
  return beep;
}

}  // namespace

void InstallDeptBudgetOpenDialog(DeptBudgetOpenDialog dialog) { OpenDialog() = std::move(dialog); }
void InstallSubAccountPicker(SubAccountPicker picker) { Picker() = std::move(picker); }
void InstallBudgetFileChooser(BudgetFileChooser chooser) { Chooser() = std::move(chooser); }
void InstallUnitFileDialog(UnitFileDialog dialog) { UnitFile() = std::move(dialog); }
void InstallQuestionBeep(std::function<void()> beep) { Beep() = std::move(beep); }

bool RunDeptBudgetOpenDialog(CQvDatabase& db, DeptBudgetOpenChoice& choice) {
  return OpenDialog() ? OpenDialog()(db, choice) : false;
}

bool PickSubAccountItem(CQvDatabase& db, int mode, const std::string& start, std::string& picked) {
  return Picker() ? Picker()(db, mode, start, picked) : false;
}

// The group digit 9 goes on for the picker and comes off its answer: "12" starts at "912", and a
// picked "9345" gives "345". An answer under two characters holds no code, so `code` stays
// unchanged.
bool PickUnitCode(CQvDatabase& db, std::string& code) {
  std::string picked;
  if (!PickSubAccountItem(db, 2, "9" + code, picked) || picked.size() < 2) return false;
  code = picked.substr(1);
  return true;
}

bool ChooseBudgetFileToImport(const std::string& initial, std::string& chosen) {
  return Chooser() ? Chooser()(initial, chosen) : false;
}

void RunUnitFileDialog(CQvDatabase& db, const std::string& unitCode) {
  if (UnitFile()) UnitFile()(db, unitCode);
}

void QuestionBeep() {
  if (Beep()) Beep()();
}

}  // namespace qvind
