#include "report/report_exchange_file.h"

#include <stdlib.h>

#include <filesystem>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/interface_services.h"
#include "foundation/user_folders.h"
#include "report/bb_tables.h"
#include "report/result_message.h"
#include "shell/exchange_folder.h"
#include "shell/qv_app.h"
#include "shell/qv_mdb_bak.h"

namespace fs = std::filesystem;

namespace qvbb {

ExchangeScratch::~ExchangeScratch() { Remove(); }

bool ExchangeScratch::MakeFolder() {
  if (!folder_.empty() && !Remove()) return false;
  std::string pattern = (fs::path(userdirs::TempFolder()) / "qvbbdata-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ShowMessage("建立临时数据库“" + pattern + "”失败！", MessageIcon::Error);
    return false;
  }
  folder_ = pattern;
  path_ = (fs::path(folder_) / "BbDataMDB.bbdata").string();
  return true;
}

void ExchangeScratch::CreateSchema(CQvDatabase& db) {
  if (HasApp()) GetApp().CreateYearTables(db);
  // Whatever the application's modules made, the exchange needs these.
  if (!TableExists(&db, "bbInfo7")) CreateReportTables(db);
  if (!TableExists(&db, "QVVAR"))
    db.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
  if (!TableExists(&db, "SysCsTab")) db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
}

bool ExchangeScratch::Create() {
  if (!MakeFolder()) return false;
  try {
    if (CreateDatabase(&db_, path_)) {
      CreateSchema(db_);
      return true;
    }
  } catch (const CQvDbException&) {
  }
  db_.Close();
  ShowMessage("建立临时数据库“" + path_ + "”失败！", MessageIcon::Error);
  Remove();
  return false;
}

bool ExchangeScratch::CreateEmpty() {
  if (!MakeFolder()) return false;
  if (CreateDatabase(&db_, path_)) return true;
  ShowMessage("建立临时数据库“" + path_ + "”失败！", MessageIcon::Error);
  Remove();
  return false;
}

bool ExchangeScratch::Remove() {
  db_.Close();
  if (folder_.empty()) return true;
  std::error_code ec;
  fs::remove_all(folder_, ec);
  const std::string path = path_;
  folder_.clear();
  path_.clear();
  if (ec) {
    ShowMessage("删除临时数据库“" + path + "”失败！", MessageIcon::Error);
    return false;
  }
  return true;
}

std::string DefaultExchangePath(const std::string& unitName) {
  return (fs::path(qvshell::ExchangeFolder()) / (qvshell::SafeFileNamePart(unitName) + "报表数据.bbdata")).string();
}

bool ExportReportsToFile(CQvDatabase& year, const std::vector<ExchangeLine>& lines, const std::string& unitName,
                         const std::string& path) {
  if (lines.empty()) {
    ShowMessage("未选择源报表！", MessageIcon::Error);
    return false;
  }
  if (const std::string question = MissingUpwardNumbersQuestion(lines); !question.empty() && !AskYesNo(question, {}, false))
    return false;
  ExchangeScratch scratch;
  if (!scratch.Create()) return false;
  int copied = 0;
  if (Result r = ExportRows(year, scratch.Db(), lines, unitName, copied); !r) {
    ShowResult(r);
    return false;
  }
  CQvMDBBak archive(&scratch.Db());
  if (!archive.BackupToFile(path)) return false;
  ShowMessage("已成功地将报表卸出到文件：\n\t" + path + "！", MessageIcon::Information);
  return scratch.Remove();
}

bool RestoreExchangeFile(ExchangeScratch& scratch, const std::string& path) {
  if (!scratch.CreateEmpty()) return false;
  CQvMDBBak archive(&scratch.Db());
  archive.SetSchema([](CQvDatabase& db) { ExchangeScratch::CreateSchema(db); });
  if (!archive.RestoreFromFile(path, RestoreMode::Scratch)) {
    if (archive.Verdict() == RestoreVerdict::NotArchive || archive.Verdict() == RestoreVerdict::OtherProduct)
      ShowMessage("“" + path + "”不是报表数据文件！", MessageIcon::Error);
    scratch.Remove();
    return false;
  }
  // A restore rebuilds the file under the database: open it again when it was closed.
  if (!scratch.Db().IsOpen() && !OpenDatabase(&scratch.Db(), scratch.Path())) {
    ShowMessage("无法打开报表数据文件“" + path + "”！", MessageIcon::Error);
    scratch.Remove();
    return false;
  }
  return true;
}

}  // namespace qvbb
