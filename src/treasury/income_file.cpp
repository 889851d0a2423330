/*
 * Exchanges income figures as small SQLite files with one table, Xjsr, of account codes and
 * amounts. Writing takes one unit's postings of a month, builds a work file and puts it in place
 * when complete; the batch call repeats this per leaf unit and reports the units that gave no
 * file. Reading collects rows apart and hands them over after the whole file has passed its
 * checks, so a refused file adds nothing to the caller's postings.
 */
#include "treasury/income_file.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "doubleentry/ck_km.h"
#include "doubleentry/foreign_file.h"
#include "doubleentry/postings.h"
#include "doubleentry/sub_account_levels.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_query.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/system_error_text.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "foundation/work_files.h"
#include "shell/file_replace.h"

namespace fs = std::filesystem;

namespace qvtreasury {

// Works on bytes, taken as unsigned so that those of UTF-8 Chinese names are not below 0x20 and
// survive. Dots are dropped just at the start: "../A:b" becomes "Ab". The result may be empty.
std::string SafeFileNamePart(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f) continue;
    if (c == '.' && out.empty()) continue;
    out += static_cast<char>(c);
  }
  return out;
}

// One character is kept, so the root "/" survives while "/data//" becomes "/data".
std::string TrimFolder(const std::string& folder) {
  std::string out = folder;
  while (out.size() > 1 && (out.back() == '/' || out.back() == '\\')) out.pop_back();
  return out;
}

std::string IncomeFileName(const std::string& folder, const std::string& month, const std::string& unitItem,
                           const std::string& unitName) {
  // Drops the leading digit of the item code, the "9" that the batch call puts before unit codes.
  // Month "03", unit "9101" named "A/B" and folder "/out/" give "/out/03_101_AB.xjsr".
  const std::string code = unitItem.empty() ? std::string() : unitItem.substr(1);
  const std::string name = month + "_" + code + "_" + SafeFileNamePart(unitName) + ".xjsr";
  const std::string base = TrimFolder(folder);
  if (base.empty()) return name;
  if (base.back() == '/' || base.back() == '\\') return base + name;
  return base + "/" + name;
}

bool WriteUnitIncomeFile(const std::string& month, const std::string& folder, const CCkKm& unit, CQvDatabase& db) {
  CPostingRecordArray postings;
  (void)qvde::SelectPostings({"Where TT=? And KNO4=? And Left(KNO0,1)>='0' And Left(KNO0,1)<='2' And JC='1'",
                              {month, unit.KNO}},
                             "KNO0", postings, db);
  // No matching postings means no file and no message; an existing file of that name stays. An
  // exception from the query above is not caught here but reaches the caller.
  if (postings.empty()) return false;
  const std::string path = IncomeFileName(folder, month, unit.KNO, unit.NA);
  // Writings killed in that folder left their work files: they go first.
  (void)qvfiles::RemoveLeftoversBeside(path);
  qvfiles::WorkFile work(path, "part");
  std::error_code ec;
  try {
    CQvDatabase file;
    // Turned into the database exception so that the one handler below reports this failure too.
    if (!work.IsOpen()) throw CQvDbException(qvfiles::SystemErrorText(work.Error()));
    CreateDatabaseOrThrow(&file, work.Path(), CreateIn::EmptyFile);
    file.Execute("Create Table Xjsr(KNO Char(16),MY Double)", {}, dbFailOnError);
    ScopedTransaction trans(file);
    // The stored amount is -F*MY: F = -1 with 250.5 writes 250.5, F = 1 writes -250.5.
    // ReadIncomeFile sets F to -1, so the same formula gives the amount back.
    for (const CPostingRecord& row : postings)
      file.Execute("Insert Into Xjsr(KNO,MY) Values(?,?)", {row.KNOn[0], RoundTo(-row.F * row.MY, 2)}, dbFailOnError);
    trans.Commit();
    // Closed before the replacement, so the finished file is no longer held open when it takes its
    // final name.
    file.Close();
  } catch (const CQvDbException&) {
    ShowMessage(FormatString("创建数据文件“%s”失败！", path.c_str()), MessageIcon::Error);
    return false;  // the work file goes with work
  }
  std::string cause;
  if (!qvshell::ReplaceWithFile(work, path, cause)) {
    work.Remove();
    // Picks the wording: a file still at the path means the old one could not be replaced,
    // otherwise the new one could not be created. The error code keeps exists from throwing.
    const bool existed = fs::exists(path, ec);
    ShowMessage(existed ? FormatString("删除文件%s失败！", path.c_str())
                        : FormatString("创建数据文件“%s”失败！", path.c_str()),
                MessageIcon::Error);
    return false;
  }
  return true;
}

IncomeFilesWritten WriteLowerUnitIncomeFiles(const std::string& month, const std::string& folder,
                                             const std::vector<std::string>& unitCodes, CQvDatabase& db) {
  std::vector<CCkKm> units;
  for (const std::string& code : unitCodes) {
    // A code that does not form an item code is passed over without entering the failed names.
    if (!qvde::IsItemCode("9" + code)) continue;
    CCkKm finder;
    (void)finder.SelectLeafItems("9" + code, units, db);
  }
  IncomeFilesWritten result;
  for (const CCkKm& unit : units) {
    bool written = false;
    // A database error in one unit must not stop the others. That unit is listed as failed, just
    // like one without postings.
    try {
      written = WriteUnitIncomeFile(month, folder, unit, db);
    } catch (const CQvDbException&) {
      written = false;
    }
    if (written)
      ++result.written;
    else
      result.failedNames.push_back(unit.NA);
  }
  result.message = result.written > 0 ? FormatString("已成功卸出%d个单位的数据！\n", result.written)
                                      : std::string("没有卸出数据！\n");
  if (!result.failedNames.empty()) {
    // Two names per line: A, B and C give "A\tB\nC\t".
    std::string names;
    for (std::size_t i = 0; i < result.failedNames.size(); ++i)
      names += result.failedNames[i] + (i % 2 == 0 ? "\t" : "\n");
    result.message += FormatString("以下%d个单位的数据没有卸出：\n", static_cast<int>(result.failedNames.size())) + names;
  }
  ShowMessage(result.message, result.written > 0 && result.failedNames.empty() ? MessageIcon::Information
                                                                                : MessageIcon::Warning);
  return result;
}

std::string StoreIncomeFolder(const std::string& folder, CQvDatabase& db) {
  const std::string trimmed = TrimFolder(folder);
  // Deleting and inserting in one transaction works whether or not the setting exists, and a
  // failed insert does not lose the old folder.
  ScopedTransaction trans(db);
  db.Execute("Delete From SysCsTab Where Cs=? And CsN=?", {kIncomeFileSettingCode, kIncomeFolderSetting},
             dbFailOnError);
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)",
             {kIncomeFileSettingCode, kIncomeFolderSetting, kIncomeFileSettingName, trimmed}, dbFailOnError);
  trans.Commit();
  return trimmed;
}

namespace {

// Accepts 2 to 16 digits starting with 0, 1 or 2: "1001" passes; "1", "3001" and "10a" do not.
bool IsIncomeCode(const std::string& code) {
  if (code.size() < 2 || code.size() > 16 || code[0] < '0' || code[0] > '2') return false;
  for (unsigned char c : code)
    if (!std::isdigit(c)) return false;
  return true;
}

}  // namespace

IncomeFileRead ReadIncomeFile(int kind, const std::string& path, CPostingRecordArray& postings) {
  CQvDatabase file;
  if (std::string why; !qvde::OpenForeignFile(file, path, &why)) {
    ShowMessage(FormatString("打开数据文件“%s”失败：%s！", path.c_str(), why.c_str()), MessageIcon::Error);
    return IncomeFileRead::CannotOpen;
  }
  CPostingRecordArray read;
  bool sound = true;
  try {
    if (!TableExists(&file, "Xjsr") || !FieldExists(&file, "Xjsr", "KNO") || !FieldExists(&file, "Xjsr", "MY"))
      sound = false;
    // Counted before reading, so an oversized file is refused without collecting its rows.
    if (sound && SqlLong(&file, "Select Count(*) From Xjsr") > kMaxIncomeFileRows) sound = false;
    if (sound) {
      CQvQuery q;
      q.Open(&file, "Select KNO,MY From Xjsr");
      sqlite3_stmt* s = q.Statement();
      while (sound && q.Step()) {
        // SQLite types each value, not the column, so a Double column may hold text. The types are
        // asked before the values are fetched, because a conversion can make the reported type
        // meaningless.
        const int amountType = sqlite3_column_type(s, 1);
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT || (amountType != SQLITE_FLOAT && amountType != SQLITE_INTEGER)) {
          sound = false;
          break;
        }
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string code = text == nullptr ? std::string() : std::string(text);
        while (!code.empty() && code.back() == ' ') code.pop_back();
        const double amount = sqlite3_column_double(s, 1);
        if (!IsIncomeCode(code) || !std::isfinite(amount) || std::fabs(amount) > 1e15) {
          sound = false;
          break;
        }
        // Kind 0 keeps codes starting with 0 or 1, another kind those starting with 2. Skipped
        // rows have been checked by now, so a bad one still refuses the file.
        if ((kind == 0) != (code[0] < '2')) continue;
        CPostingRecord row;
        row.KNOn[0] = code;
        row.MY = amount;
        row.F = -1;
        read.push_back(row);
      }
    }
  } catch (const CQvDbException& e) {
    // A stop is returned as its own result, without the invalid-file message, and leaves the
    // caller's postings unchanged.
    if (qvdb::TellIfStopped(e)) return IncomeFileRead::Stopped;
    sound = false;
  }
  if (!sound) {
    ShowMessage("不是有效的数据文件！", MessageIcon::Error);
    return IncomeFileRead::Invalid;
  }
  // Appends, so postings from earlier files stay. A valid file without rows of this kind adds
  // nothing and still counts as read.
  postings.insert(postings.end(), read.begin(), read.end());
  return IncomeFileRead::Read;
}

}  // namespace qvtreasury
