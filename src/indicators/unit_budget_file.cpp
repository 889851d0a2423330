/*
 * Builds a separate year data file for one budget unit out of the office's open year file.
 * WriteUnitBudgetFile leads: it settles the target path, has MakeFile fill a side file next to it,
 * renames that file into place and only then stores the folder for the next proposal. MakeFile
 * creates the database and fills it in a single transaction, with TakeStructure copying the shared
 * items, the stored table forms and the unit's own rows. Database errors travel as CQvDbException
 * up to MakeFile, which turns them into the reason shown to the person.
 */
#include "indicators/unit_budget_file.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "docframe/template_list_logic.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/db/table_copy.h"
#include "foundation/interface_services.h"
#include "foundation/path_names.h"
#include "foundation/system_error_text.h"
#include "indicators/dept_budget_record.h"
#include "shell/qv_app.h"
#include "shell/year_file_copy.h"

namespace fs = std::filesystem;

namespace qvind {

namespace {

// The parameter codes of the sub-account items the unit's file takes with them: the
// level lengths and the group names.
constexpr int kItemParameterCodes[] = {9150, 9011};

// The forms of the department budget table stored in the year file, by number.
std::vector<int> StoredBudgetForms(CQvDatabase& db) {
  std::vector<int> forms;
  QV_Dbset set(1, 0, 0, &db);
  set.m_lNames[0] = "nForm";
  set.Open("Select nForm From QvFormList Where nFlag=? Order By nForm", {kDeptBudgetKind});
  for (; !set.IsEOF(); set.MoveNext()) forms.push_back(static_cast<int>(set.m_lValues[0]));
  set.Close();
  return forms;
}

// The office's structure and the unit's own rows, into the new file (inside its transaction).
void TakeStructure(CQvDatabase& office, CQvDatabase& unitDb, const CCkKm& unit) {
  // Empties PRG first, so that rows put there while the new file was made do not stand beside the
  // office's.
  unitDb.Execute("Delete From PRG", dbFailOnError);
  if (!CopyTable(&office, &unitDb, "PRG")) throw CQvDbException("子目没有拷贝到新的数据文件中");
  CSysParam params(&unitDb);
  for (int code : kItemParameterCodes) {
    std::vector<CSysParam> rows;
    params.LoadCode(code, rows, &office);
    // Delete before insert makes the office's rows replace those of the same code.
    params.DeleteCode(code, &unitDb);
    params.InsertAll(rows, &unitDb, dbFailOnError);
  }
  for (int form : StoredBudgetForms(office)) {
    // A listed form that cannot be read is passed over, while one that cannot be written throws
    // and so gives up the whole file.
    std::optional<docframe::StoredForm> stored = docframe::ReadStoredForm(office, kDeptBudgetKind, form);
    if (stored && !docframe::WriteStoredForm(unitDb, std::move(*stored), kDeptBudgetKind, form, true))
      throw CQvDbException("部门预算表的结构没有拷贝到新的数据文件中");
  }
  std::vector<CDeptBudgetRecord> rows;
  // The trailing star takes the sub-units in: for unit code 9012 the pattern 9012* also finds
  // 901203.
  CDeptBudgetRecord::LoadRows(false, "Where DNO Like ?", {unit.KNO + "*"}, "Order By nFlag,nForm,nr", rows, office);
  CDeptBudgetRecord::InsertRows(rows, unitDb);
}

// Makes the file at `partial`; false with the reason.
bool MakeFile(CQvApp& app, CQvDatabase& office, const CCkKm& unit, int year, const std::string& partial,
              std::string& reason) {
  CQvDatabase unitDb;
  if (!CreateDatabase(&unitDb, partial)) {
    reason = "文件无法建立";
    return false;
  }
  try {
    // Declared inside the try block, so after a throw the transaction object is gone before the
    // handler closes the database.
    ScopedTransaction trans(unitDb);
    // Has to come first: the statements after it work on tables that this call sets up.
    app.CreateNewYearFile(unitDb, year);
    unitDb.Execute("Update SYSTAB Set NA=?", {unit.NA}, dbFailOnError);
    // The unit's own administrator grants the rights its program lists.
    unitDb.Execute("Delete From PWR Where OPNO<>'101'", dbFailOnError);
    TakeStructure(office, unitDb, unit);
    trans.Commit();
  } catch (const CQvDbException& e) {
    reason = e.Message();
    unitDb.Close();
    return false;
  }
  unitDb.Close();
  return true;
}

}  // namespace

std::string ProposedUnitFileFolder(CQvDatabase& yearDb) {
  CSysParam row;
  if (row.Load(kUnitFileFolderCode, kUnitFileFolderNumber, &row, &yearDb) > 0 && !row.m_strCsVal.empty())
    return row.m_strCsVal;
  const std::string accountSet = GetParentFolder(yearDb.GetName());
  const std::string root = GetParentFolder(accountSet);
  return (root.empty() ? accountSet : root) + "/单位数据文件";
}

std::string UnitFilePath(const std::string& folder, const CCkKm& unit, int year) {
  // A name made of dots alone, of whatever length, falls back to the code without its group digit:
  // 9012 gives 012. A code of one character is kept whole, since cutting it would leave nothing.
  std::string name = FileNamePart(unit.NA);
  // "", "." and ".." name no folder of the unit's own.
  if (name.find_first_not_of('.') == std::string::npos) name = unit.KNO.size() > 1 ? unit.KNO.substr(1) : unit.KNO;
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/" + name + "/" + std::to_string(year) + "." + kUnitFileExtension;
}

bool WriteUnitBudgetFile(CQvApp& app, CQvDatabase& yearDb, const CCkKm& unit, const std::string& folder,
                         std::string* written) {
  const int year = static_cast<int>(SqlLong(&yearDb, "Select Max(PY) From SYSTAB"));
  const std::string target = UnitFilePath(folder, unit, year);
  std::error_code ec;
  if (fs::exists(target, ec) && !AskYesNo("“" + target + "”已存在，覆盖吗？", std::string(), false)) return false;
  auto fail = [&](const std::string& reason) {
    ShowMessage("生成单位数据文件失败：\n" + target + "\n原因：" + reason + "！", MessageIcon::Error);
    return false;
  };
  fs::create_directories(fs::path(target).parent_path(), ec);
  if (ec) return fail(qvfiles::SystemErrorText(ec.value()));
  // Lies in the target's own folder, so the rename below stays within one file system.
  const std::string partial = target + ".qvpart";
  fs::remove(partial, ec);
  std::string reason;
  if (!MakeFile(app, yearDb, unit, year, partial, reason)) {
    fs::remove(partial, ec);
    return fail(reason);
  }
  fs::rename(partial, target, ec);
  if (ec) {
    // Read out before the remove, which overwrites ec.
    const std::string cause = qvfiles::SystemErrorText(ec.value());
    fs::remove(partial, ec);
    return fail(cause);
  }
  {
    // Reached only with the file in place, so a folder that failed is not proposed next time.
    // Delete and insert in one transaction leave a single row under the key.
    CSysParam params(&yearDb);
    ScopedTransaction trans(yearDb);
    params.Delete(kUnitFileFolderCode, kUnitFileFolderNumber);
    CSysParam row;
    row.Set(kUnitFileFolderCode, kUnitFileFolderNumber, "单位数据文件位置", folder);
    params.Insert(row, &yearDb, dbFailOnError);
    trans.Commit();
  }
  if (written != nullptr) *written = target;
  ShowMessage("已为“" + unit.NA + "”生成数据文件：\n" + target, MessageIcon::Information);
  return true;
}

}  // namespace qvind
