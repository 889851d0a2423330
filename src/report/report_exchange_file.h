#pragma once
// The file side of the upward-report exchange: the scratch exchange database and the
// ".bbdata" archive (the framework's database archive) that carries it between units.

#include <string>
#include <vector>

#include "foundation/db/qv_database.h"
#include "foundation/work_files.h"
#include "report/report_exchange.h"

namespace qvbb {

/// The exchange database of one export or load: "BbDataMDB.bbdata" in a new private
/// folder "qvbbdata-XXXXXX" under the user's temporary folder (never in the program's
/// folder), closed and removed with its folder by Remove or when the object goes. The
/// folder holds beside the database a work file (foundation/work_files.h) locked for as
/// long as the object has the folder: what a killed program left is told from a folder
/// in use by that lock, and goes the next time a scratch folder is made
/// (RemoveLeftoverExchangeFolders).
class ExchangeScratch {
 public:
  ExchangeScratch() = default;
  ~ExchangeScratch();
  ExchangeScratch(const ExchangeScratch&) = delete;
  ExchangeScratch& operator=(const ExchangeScratch&) = delete;

  /// A new database with the full year schema (the application's year tables; without
  /// an application the report tables, QVVAR and SysCsTab). An open one is removed
  /// first. False after "建立临时数据库“%s”失败！".
  [[nodiscard]] bool Create();
  /// A new empty database for a restore (the archive brings the tables).
  [[nodiscard]] bool CreateEmpty();
  /// Closes and removes it; false after "删除临时数据库“%s”失败！".
  bool Remove();
  [[nodiscard]] bool IsOpen() const { return db_.IsOpen(); }
  [[nodiscard]] CQvDatabase& Db() { return db_; }
  [[nodiscard]] const std::string& Path() const { return path_; }
  /// The schema a restore gives the scratch database.
  static void CreateSchema(CQvDatabase& db);

 private:
  bool MakeFolder();
  std::string folder_;
  std::string path_;
  qvfiles::WorkFile lock_;
  CQvDatabase db_;
};

/// Removes from the folder (the temporary folder) the exchange folders killed programs
/// left: folders "qvbbdata-" + six letters or digits of this user, not links, holding
/// the scratch lock file, free (its program has ended), and besides it nothing but the
/// exchange database, the work files made for it (a restore's) and the engine's files
/// beside them (regular files of this user with one name). Anything else there, or a
/// lock still held, or no lock at all (a folder being made, or not the program's),
/// leaves the folder as it is. Returns the paths of the folders removed.
std::vector<std::string> RemoveLeftoverExchangeFolders(const std::string& folder);

/// "<unit>报表数据.bbdata" in the exchange folder, the unit name made a safe file name.
[[nodiscard]] std::string DefaultExchangePath(const std::string& unitName);

/// Export: "未选择源报表！" for no lines; lines without an upward-report number are named
/// in a question whose default is No (MissingUpwardNumbersQuestion), and No exports
/// nothing; otherwise the lines go into a new exchange
/// database whose archive replaces the file at path only when complete, then
/// "已成功地将报表卸出到文件：\n\t%s！". The scratch database is removed in every case.
/// True on success; every failure has been shown.
bool ExportReportsToFile(CQvDatabase& year, const std::vector<ExchangeLine>& lines, const std::string& unitName,
                         const std::string& path);

/// Load: the archive at path restored into a new scratch database (only the archive's
/// kind and product are checked; nothing is asked). False, scratch removed, after a
/// message saying why.
bool RestoreExchangeFile(ExchangeScratch& scratch, const std::string& path);

}  // namespace qvbb
