#pragma once
// The accounting module's part of the standard-interface export: the format text for the
// index file and the data files "DZZB.txt" (book header), "KJKM.txt" (chart of
// accounts), "XM%d.txt" (one per sub-account group in use), "JZPZ.txt" (vouchers) and
// "KMYE.txt" (balances and amounts incurred per month).
//
// Data files are GBK texts, one record a line ending with CR LF, fields separated by one
// tab, texts in double quotes, numbers bare. A tab, CR, LF or double quote inside a text
// is written as a blank, a character GBK lacks as "?". Each file is written into the
// given folder through a temporary file renamed into place; one that cannot be written
// is told (stop icon) and skipped, the others are still written. Engine errors raise.

#include <filesystem>
#include <string>
#include <vector>

class CQvDatabase;

namespace qvacc {

/// What the book header names besides the year file's contents.
struct InterfaceBookInfo {
  std::string unitName;
  std::string versionText;  // the application's version text ("4.6")
  int year = 0;
};

/// The greatest length of each "-"-separated level over every code of SUBT; returns the
/// number of levels.
int GetLevelWidths(CQvDatabase& db, std::vector<int>& widths);
/// The widths joined with "," ("4,2,2").
[[nodiscard]] std::string StructureText(const std::vector<int>& widths);
/// A code in the interface form: each level read as a whole number, zero-padded to its
/// width (only the last digits kept when longer, a level of value 0 written as nothing),
/// joined without separator; levels beyond the widths are dropped.
[[nodiscard]] std::string InterfaceCode(const std::string& code, const std::vector<int>& widths);

/// The module's part of the index file.
[[nodiscard]] std::string InterfaceFormatText(CQvDatabase& db);
/// Writes DZZB, KJKM, the item files, JZPZ and KMYE into the folder.
void WriteInterfaceFiles(const std::filesystem::path& folder, CQvDatabase& db, const InterfaceBookInfo& info);

/// The single files (each returns false after telling the person it could not be made).
bool WriteBookHeader(const std::filesystem::path& folder, CQvDatabase& db, const InterfaceBookInfo& info);
bool ExportAccountChart(const std::filesystem::path& folder, CQvDatabase& db);
void ExportItemCharts(const std::filesystem::path& folder, CQvDatabase& db);
bool ExportItemChart(int group, const std::filesystem::path& folder, CQvDatabase& db);
bool ExportVouchers(const std::filesystem::path& folder, CQvDatabase& db);
bool ExportBalances(const std::filesystem::path& folder, CQvDatabase& db);

}  // namespace qvacc
