// Structure files of the template list: stored forms unloaded into a file for other units
// and loaded back. The file is a backup archive of a scratch database holding only the
// forms and their print settings; the scratch database lives in a folder of its own,
// made fresh for each run and removed on every path.

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "docframe/doc_template.h"
#include "docframe/form_data_type.h"
#include "docframe/template_list_logic.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/user_folders.h"
#include "shell/app_session.h"
#include "shell/exchange_folder.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/qv_mdb_bak.h"

namespace fs = std::filesystem;

namespace docframe {

namespace {

// The scratch database of one unloading or loading: "FormTemplMDB.<ext>tmp" in a new
// private folder under the temporary folder; closed and removed with its folder when the
// object goes.
class ScratchDatabase {
 public:
  // mkdtemp replaces the XXXXXX in place, so pattern holds the real folder name only after the
  // call. A failure leaves folder_ empty, and Create, CreateEmpty and the destructor take that as
  // nothing to work on. With the extension "bmd" the file is FormTemplMDB.bmdtmp.
  explicit ScratchDatabase(const std::string& extension) {
    std::string pattern = (fs::path(userdirs::TempFolder()) / "qvtempl-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      ShowMessage("建立临时数据库“" + pattern + "”失败！", MessageIcon::Error);
      return;
    }
    folder_ = pattern;
    path_ = (fs::path(folder_) / ("FormTemplMDB." + extension + "tmp")).string();
  }
  ~ScratchDatabase() {
    // As a member, db_ would be destroyed only after this body, so it is closed here, before its
    // folder is removed. The error_code form of remove_all turns a failed removal into a message
    // instead of an exception leaving the destructor.
    db_.Close();
    if (folder_.empty()) return;
    std::error_code ec;
    fs::remove_all(folder_, ec);
    if (ec) ShowMessage("删除临时数据库“" + path_ + "”失败！");
  }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  // Creates the database with the program's year tables and opens it again. False after
  // "建立临时数据库“%s”失败！".
  bool Create() {
    if (folder_.empty()) return false;
    try {
      // A false result and a CQvDbException both end at the message below, so the caller has only
      // the bool to test. True is returned only with the database open again.
      if (CreateDatabase(&db_, path_)) {
        if (HasApp()) GetApp().CreateYearTables(db_);
        db_.Close();
        if (OpenDatabase(&db_, path_)) return true;
      }
    } catch (const CQvDbException&) {
      db_.Close();
    }
    ShowMessage("建立临时数据库“" + path_ + "”失败！", MessageIcon::Error);
    return false;
  }
  // Opens an empty file for a restore (the archive brings the tables).
  bool CreateEmpty() {
    if (folder_.empty()) return false;
    if (CreateDatabase(&db_, path_)) return true;
    ShowMessage("建立临时数据库“" + path_ + "”失败！", MessageIcon::Error);
    return false;
  }
  CQvDatabase& Db() { return db_; }

 private:
  std::string folder_;
  std::string path_;
  CQvDatabase db_;
};

// The program's data-file extension ("bmd" when the application names none).
std::string DataExtension() {
  // A missing application and an empty extension both fall to "bmd", from which StructureExtension
  // makes "bmdtempl".
  std::string extension = HasApp() ? GetApp().GetDataFileExtension() : std::string();
  return extension.empty() ? "bmd" : extension;
}

std::string FileName(const std::string& unit, const std::string& extension) {
  return qvshell::SafeFileNamePart(unit) + "文档结构." + extension;
}

}  // namespace

std::string CTemplateListLogic::StructureExtension() const { return DataExtension() + "templ"; }

std::string CTemplateListLogic::UnitName() const {
  // A unit set on this object wins over the one of the session; with neither the name is empty.
  if (!unit_.empty()) return unit_;
  if (CQvSession* session = GetSession()) return session->Environment().GetUnitName();
  return {};
}

// Only the folder of the remembered file is reused. The name is built anew, so a remembered
// /a/old.bmdtempl proposes folder /a with the name for the current unit. Without a parameter
// database, a stored row or a value in it, the exchange folder stays.
std::string CTemplateListLogic::DefaultUnloadPath() const {
  std::string folder = qvshell::ExchangeFolder();
  if (CQvDatabase* params = Params()) {
    CSysParam row;
    if (CSysParam().Load(kStructureFileCode, kUnloadFileNumber, &row, params) > 0 && !row.m_strCsVal.empty())
      folder = fs::path(row.m_strCsVal).parent_path().string();
  }
  return (fs::path(folder) / FileName(UnitName(), StructureExtension())).string();
}

// Unlike the unload path, the remembered path is proposed whole, name included, without testing
// that the file still exists.
std::string CTemplateListLogic::DefaultLoadPath() const {
  if (CQvDatabase* params = Params()) {
    CSysParam row;
    if (CSysParam().Load(kStructureFileCode, kLoadFileNumber, &row, params) > 0 && !row.m_strCsVal.empty())
      return row.m_strCsVal;
  }
  return (fs::path(qvshell::ExchangeFolder()) / FileName(UnitName(), StructureExtension())).string();
}

void CTemplateListLogic::RememberFile(int number, const std::string& path) const {
  CQvDatabase* params = Params();
  if (params == nullptr) return;
  // The old row is deleted and the new one inserted under the same key in one transaction, so a
  // single Commit covers both.
  ScopedTransaction transaction(*params);
  CSysParam store;
  store.Delete(kStructureFileCode, number, params);
  CSysParam row;
  row.Set(kStructureFileCode, number, "文档结构文件", path);
  store.Insert(row, params);
  transaction.Commit();
}

// Copies the chosen forms from the year database into a scratch database and backs that up to
// path. The outer block ends the scratch database before the path is remembered. The path is
// remembered even when no form was unloaded, but not when the scratch database could not be made.
bool CTemplateListLogic::UnloadStructure(const std::vector<int>& rows, const std::string& path) {
  CQvDatabase* year = Year();
  if (year == nullptr) return false;
  bool done = false;
  {
    ScratchDatabase scratch(DataExtension());
    if (!scratch.Create()) return false;
    int copied = 0;
    {
      // The block ends this transaction before the backup below reads the scratch database.
      ScopedTransaction transaction(scratch.Db());
      for (int row : rows) {
        int kind = 0;
        CFormTemplateEntry entry;
        // A row without an entry, or whose form cannot be read or written, is passed over and the
        // others still go out. Only written forms count in copied, and with none no archive is
        // made.
        if (module_.GetEntryByListIndex(row, kind, entry) == nullptr) continue;
        std::optional<StoredForm> form = ReadStoredForm(*year, kind, entry.nForm);
        if (!form) continue;
        if (!WriteStoredForm(scratch.Db(), std::move(*form), kind, entry.nForm, true)) continue;
        ++copied;
      }
      transaction.Commit();
    }
    if (copied == 0) {
      ShowMessage("没有卸出文档结构！", MessageIcon::Error);
    } else {
      CQvMDBBak archive(&scratch.Db());
      if (archive.BackupToFile(path)) {
        ShowMessage("已成功地将文档结构卸出到文件：" + path + "！", MessageIcon::Information);
        done = true;
      }
    }
  }
  RememberFile(kUnloadFileNumber, path);
  return done;
}

bool CTemplateListLogic::LoadStructure(const std::string& path) {
  CQvDatabase* year = Year();
  if (year == nullptr) return false;
  bool done = false;
  {
    ScratchDatabase scratch(DataExtension());
    if (!scratch.CreateEmpty()) return false;
    CQvMDBBak archive(&scratch.Db());
    // Must be set before RestoreFromFile, because CreateEmpty leaves the scratch database without
    // the year tables.
    archive.SetSchema([](CQvDatabase& db) {
      if (HasApp()) GetApp().CreateYearTables(db);
    });
    // LoadForms runs only after a successful restore, so the year database is not touched by a
    // file that cannot be read.
    if (archive.RestoreFromFile(path, RestoreMode::Scratch) && LoadForms(scratch.Db())) {
      ShowMessage("已成功地从文件：" + path + "中载入文档结构！", MessageIcon::Information);
      done = true;
    }
  }
  RememberFile(kLoadFileNumber, path);
  return done;
}

// Year() is used without a test because LoadStructure has already made it. True means that the
// archive held forms to go through; forms skipped on the way do not turn it to false.
bool CTemplateListLogic::LoadForms(CQvDatabase& scratch) {
  CQvDatabase& year = *Year();
  std::vector<std::pair<int, int>> keys;
  {
    // All keys are gathered first, so the record set is gone before forms are read and questions
    // are put to the user.
    QV_Dbset rs(2, 0, 0, &scratch);
    rs.m_lNames = {"nFlag", "nForm"};
    rs.Open("Select nFlag,nForm From QvFormList Order By nFlag,nForm");
    for (; !rs.IsEOF(); rs.MoveNext()) keys.emplace_back(rs.m_lValues[0], rs.m_lValues[1]);
  }
  if (keys.empty()) {
    ShowMessage("没有可载入的文档结构！", MessageIcon::Error);
    return false;
  }
  for (const auto& [kind, number] : keys) {
    std::optional<StoredForm> form = ReadStoredForm(scratch, kind, number);
    if (!form) continue;
    // A form that does not pass the check is reported and skipped; the remaining ones are still
    // loaded.
    if (std::string problem = CheckForeignForm(form->definition); !problem.empty()) {
      ShowMessage(problem);
      continue;
    }
    CFormTemplateEntry entry;
    // Three cases follow: a key unknown here is stored under its own number, a key stored without
    // an entry may only be replaced, and a key with an entry may be replaced or loaded as a copy.
    CQvDocTemplate* t = module_.FindEntry(entry, kind, number);
    int target = number;
    bool replace = false;
    if (t == nullptr && IsFormStored(year, kind, number)) {
      // A form stored under the key without an entry of its own is not written over unasked.
      CFormDefinition stored(&year, kind, number);
      (void)stored.ReadListRow();
      // No skips the form just as Cancel does, since there is no template here whose entries could
      // take a copy.
      if (AskYesNoCancel(stored.sFna + "\n\n\u3000\u3000已存在，覆盖吗？") != Answer::Yes) continue;
      replace = true;
    }
    if (t != nullptr) {
      const std::string lead = entry.name + "\n\n\u3000\u3000";
      const Answer answer = AskYesNoCancel(lead + "已存在，覆盖吗？");
      if (answer == Answer::Cancel) continue;
      if (answer == Answer::Yes) {
        // The replaced form takes the user mark of the entry already here, not the one from the
        // file.
        form->definition.nOpen = entry.user ? 1 : 0;
        replace = true;
      } else {
        // The answer No means loading the form as a copy beside the existing one, which the
        // template has to allow.
        if (!t->CopiesAllowed()) {
          ShowMessage(lead + "系统不能产生该种文档模扳的复件！");
          continue;
        }
        if (t->Entries().empty()) {
          ShowMessage(lead + "文档模扳异常！");
          continue;
        }
        // The search for a number starts one past the last entry: after 7 it starts at 8. The new
        // entry is a copy of the last one with the new number and the user mark, and nOpen = 1
        // keeps the stored form in step with that mark.
        target = FreeNumber(year, kind, t->Entries().back().nForm + 1);
        CFormTemplateEntry made = t->Entries().back();
        made.nForm = target;
        made.user = true;
        t->Entries().push_back(made);
        form->definition.nOpen = 1;
        replace = false;
      }
    }
    (void)WriteStoredForm(year, std::move(*form), kind, target, replace);
  }
  module_.RefreshWindow();
  return true;
}

}  // namespace docframe
