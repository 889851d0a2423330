#pragma once
// What the income commands ask of the windows: the folder of the lower units' income
// files, the income file to load, and the voucher windows of the two income vouchers.
// The window library installs them; without them the choosers answer "cancelled", so
// the commands run headless.

#include <functional>
#include <string>

class CQvDatabase;

namespace qvtreasury {

/// The folder chooser (CFolderDlg): the remembered folder in, the chosen one out.
using FolderChooser = std::function<bool(const std::string& initial, std::string& chosen)>;
/// The income file chooser: the remembered path in, the chosen path out.
using IncomeFileChooser = std::function<bool(const std::string& initial, std::string& chosen)>;

void InstallIncomeFolderChooser(FolderChooser chooser);
void InstallIncomeFileChooser(IncomeFileChooser chooser);
[[nodiscard]] bool ChooseIncomeFolder(const std::string& initial, std::string& chosen);
[[nodiscard]] bool ChooseIncomeFile(const std::string& initial, std::string& chosen);

/// The remembered value of SysCsTab 9006 (CsN 20 folder, 30 file), "" when none.
[[nodiscard]] std::string RememberedIncomeSetting(int number, CQvDatabase& db);

/// The folder the lower units' income files are proposed in: the one written last, or,
/// before the first writing, the folder of the year file.
[[nodiscard]] std::string ProposedIncomeFolder(CQvDatabase& db);

}  // namespace qvtreasury
