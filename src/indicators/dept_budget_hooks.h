#pragma once
// What the department budget table asks of the windows: the open dialog of a table, the
// sub-account item picker, the file chooser of the unit-data import, the dialog that
// makes a unit's year file and the question beep. The window library installs them; without one installed the dialog and the
// pickers answer "cancelled" and the beep does nothing, so the documents run headless.

#include <functional>
#include <string>

class CQvDatabase;

namespace qvind {

/// What dialog 936 chooses: the unit's full code (group digit first, empty for every
/// unit) with its name, and whether the table opens read-only.
struct DeptBudgetOpenChoice {
  std::string unitCode;
  std::string unitName;
  bool readOnly = false;
};

/// Shows the open dialog filled with `choice`; true on OK with `choice` the dialog's.
using DeptBudgetOpenDialog = std::function<bool(CQvDatabase& db, DeptBudgetOpenChoice& choice)>;
/// The sub-account item picker: mode 1 a lowest-level item, 2 any item; `start` and
/// `picked` are full codes (group digit first). True when an item was picked.
using SubAccountPicker = std::function<bool(CQvDatabase& db, int mode, const std::string& start, std::string& picked)>;
/// The file chooser of the import: the remembered path in, the chosen path out.
using BudgetFileChooser = std::function<bool(const std::string& initial, std::string& chosen)>;

/// The dialog that makes a unit's year file, proposing the unit of the full code given
/// (empty: none).
using UnitFileDialog = std::function<void(CQvDatabase& db, const std::string& unitCode)>;

void InstallDeptBudgetOpenDialog(DeptBudgetOpenDialog dialog);
void InstallSubAccountPicker(SubAccountPicker picker);
void InstallBudgetFileChooser(BudgetFileChooser chooser);
void InstallUnitFileDialog(UnitFileDialog dialog);
void InstallQuestionBeep(std::function<void()> beep);

/// The installed dialog; false without one.
[[nodiscard]] bool RunDeptBudgetOpenDialog(CQvDatabase& db, DeptBudgetOpenChoice& choice);
/// The installed picker; false without one.
[[nodiscard]] bool PickSubAccountItem(CQvDatabase& db, int mode, const std::string& start, std::string& picked);
/// A unit picked with the installed picker, starting at the code (without the group
/// digit); the code becomes the picked one. False when nothing was picked.
[[nodiscard]] bool PickUnitCode(CQvDatabase& db, std::string& code);
/// The installed chooser (false without one), as qvind::ImportBudgetFile takes it.
[[nodiscard]] bool ChooseBudgetFileToImport(const std::string& initial, std::string& chosen);
/// The installed unit-file dialog; nothing without one.
void RunUnitFileDialog(CQvDatabase& db, const std::string& unitCode);
/// The question beep; nothing without one.
void QuestionBeep();

}  // namespace qvind
