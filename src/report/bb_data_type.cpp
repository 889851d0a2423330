/*
 * Connects the report module to the application: it registers the module, has the report tables of
 * a year file opened, lists rights and carry-over items, and adds the formula variables.
 * Carry-over is one chain: CopyToYearFile starts a transaction on the target, hands each table
 * with its key fields to Copy, and commits after the last. The list methods append, so entries
 * already in the caller's lists stay.
 */
#include "report/bb_data_type.h"

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/table_copy.h"
#include "foundation/text_helpers.h"
#include "report/bb_tables.h"
#include "shell/qv_app.h"

namespace {

// Copies one report table, skipping the rows whose keys the target holds. A table the
// source lacks has nothing to copy; any other failure raises so the item rolls back.
void Copy(CQvDatabase& source, CQvDatabase& target, const std::string& table, const std::vector<std::string>& keys,
          const ProgressCallback* progress) {
  if (!TableExists(&source, table)) return;
  CopyProgress step;
  // Only the step is counted; the text the copy reports is dropped. Without a progress callback
  // the function object stays empty.
  if (progress != nullptr) step = [progress](const std::string&) { progress->Step(); };
  if (!CopyTable(&source, &target, table, step, keys))
    throw CQvDbException(FormatString("复制数据表“%s”失败！", table.c_str()));
}

}  // namespace

void CBbDataType::RegisterTemplates() {
  moduleId_ = kModuleId;
  iconId_ = kIconId;
  label_ = "报表";
  RegisterTemplate(nullptr);
  CQvDataType::RegisterTemplates();
}

void CBbDataType::OpenTables(CQvDatabase& db) { qvbb::OpenReportTables(db); }

void CBbDataType::ListRights(std::vector<std::string>& codes, std::vector<std::string>& names) {
  codes.emplace_back("03");
  names.emplace_back("导出报表");
  codes.emplace_back("04");
  names.emplace_back("载入报表");
}

void CBbDataType::ListDataItems(std::vector<int>& numbers, std::vector<std::string>& captions,
                                std::vector<std::string>& tables) {
  numbers.push_back(0);
  captions.emplace_back("报表表样");
  tables.emplace_back("bbInfo bbInfo1");
}

void CBbDataType::CopyToYearFile(int kind, int item, CQvDatabase& source, CQvDatabase& target,
                                 const ProgressCallback* progress) {
  if (kind != 0 || item != 0) return;
  ScopedTransaction trans(target);
  // Rows are matched singly, not by report: a target holding nNo 5 in bbInfo still receives those
  // bbInfo4 rows of 5 whose sFlg, nx and ny it lacks.
  Copy(source, target, "bbInfo", {"nNo"}, progress);
  Copy(source, target, "bbInfo1", {"nNo"}, progress);
  Copy(source, target, "bbInfo2", {"nNo", "sFlg"}, progress);
  Copy(source, target, "bbInfo3", {"nNo", "sFlg", "nxy"}, progress);
  Copy(source, target, "bbInfo4", {"nNo", "sFlg", "nx", "ny"}, progress);
  Copy(source, target, "bbInfo5", {"nNo", "sFlg", "nx", "ny"}, progress);
  Copy(source, target, "bbInfo7", {"nNo", "sSubNo"}, progress);
  trans.Commit();
}

void CBbDataType::AddDefaultVariables(CQvVarTable& variables) {
  CQvDatabase* db = GetYearDatabase();
  // The null test comes first, so TableExists is not asked without a database; the common
  // variables are added either way.
  qvbb::AddReportDefaultVariables(variables, db != nullptr && TableExists(db, "BmYs"));
}
