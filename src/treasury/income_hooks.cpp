/*
 * Keeps one folder chooser and one file chooser for the whole process, and looks up the paths in
 * SysCsTab that serve as their starting points.
 */
#include "treasury/income_hooks.h"

#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/path_names.h"
#include "treasury/income_file.h"

namespace qvtreasury {
namespace {

// Function-local, so the object exists at its first use even if an installer runs during static
// initialization.
FolderChooser& Folder() {
  static FolderChooser chooser;
  return chooser;
}

IncomeFileChooser& File() {
  static IncomeFileChooser chooser;
  return chooser;
}

}  // namespace

void InstallIncomeFolderChooser(FolderChooser chooser) { Folder() = std::move(chooser); }
void InstallIncomeFileChooser(IncomeFileChooser chooser) { File() = std::move(chooser); }

// Calling an empty std::function throws std::bad_function_call, so an uninstalled chooser has to
// be tested for first and answers false.
bool ChooseIncomeFolder(const std::string& initial, std::string& chosen) {
  return Folder() ? Folder()(initial, chosen) : false;
}

bool ChooseIncomeFile(const std::string& initial, std::string& chosen) {
  return File() ? File()(initial, chosen) : false;
}

std::string RememberedIncomeSetting(int number, CQvDatabase& db) {
  std::string value =
      SqlString(&db, "Select Rtrim(CsVal) From SysCsTab Where Cs=? And CsN=?", {kIncomeFileSettingCode, number});
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

std::string ProposedIncomeFolder(CQvDatabase& db) {
  std::string folder = RememberedIncomeSetting(kIncomeFolderSetting, db);
  return !folder.empty() ? folder : GetParentFolder(db.GetName());
}

}  // namespace qvtreasury
