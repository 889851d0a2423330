#include "report/qvbb_doc.h"

#include "report/report_calc_programs.h"

#include <filesystem>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/qv_tool.h"
#include "foundation/regular_file.h"
#include "shell/qv_app.h"

namespace fs = std::filesystem;

namespace {

std::string Format(const char* pattern, int number, const std::string& a, const std::string& b = {}) {
  std::string out = pattern;
  const auto put = [&](const std::string& what, const std::string& value) {
    const auto at = out.find(what);
    if (at != std::string::npos) out.replace(at, what.size(), value);
  };
  put("%d", std::to_string(number));
  put("%s", a);
  put("%s", b);
  return out;
}

std::string FileName(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file that cannot be written: missing, not examinable, or without write permission.
bool FileReadOnlyOrMissing(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(fs::u8path(path), ec);
  if (ec || !fs::exists(st) || !fs::is_regular_file(st)) return true;
  return (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// The sub-table file that stands beside a report file: the report's title with ".BSJ".
std::string SubTableBeside(const std::string& reportPath) {
  const auto slash = reportPath.find_last_of("/\\");
  const auto dot = reportPath.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? reportPath.substr(0, dot) : reportPath) + ".BSJ";
}

bool AnythingAt(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(fs::u8path(path), ec));
}

// A sub-table's texts go into the ".BSJ" beside the chosen report file: one already there
// is another sub-table's and is never replaced. The reason, or empty.
std::string SubTableBesideTaken(const std::string& chosen) {
  const std::string beside = SubTableBeside(chosen);
  if (!AnythingAt(beside)) return {};
  return "子表文件“" + beside + "”已经存在，不能替换。\n\n请另选母表文件名。";
}

// A report is written only as a regular file: a name that holds something else (a named
// pipe, a device, a folder) is refused at once, looked at without being opened (nothing
// waits for a pipe's other end). The reason, or empty.
std::string NoReportFileThere(const std::string& chosen) {
  const std::string kind = qvfiles::NotRegularFile(chosen);
  if (kind.empty()) return {};
  return "文件“" + chosen + "”" + kind + "，报表不能存入。\n\n请另选文件名。";
}

}  // namespace

QvbbDocHooks& CQvbbDoc::DefaultHooks() {
  static QvbbDocHooks hooks;
  return hooks;
}

CQvbbDoc::CQvbbDoc() : hooks(DefaultHooks()), calcPrograms(std::make_shared<qvbb::CReportCalcPrograms>()) {}

CQvDatabase* CQvbbDoc::Database() const {
  if (hooks.database) return hooks.database();
  return GetYearDatabase();
}

void CQvbbDoc::SetTitle(const std::string& title) {
  if (gbk::Length(title) > 30) {
    title_ = gbk::Cut(title, 28) + "...";
  } else {
    title_ = title;
  }
}

void CQvbbDoc::SetPathName() {
  if (storage == qvbb::ReportStorage::Database) {
    if (number < 0) {
      pathName_ = kNewDatabaseTitle;
    } else if (subTable) {
      pathName_ = Format("(%d)%s\\%s", number, report.sNa, subNumber);
    } else {
      pathName_ = Format("(%d)%s", number, report.sNa);
    }
    SetTitle(pathName_);
    return;
  }
  if (subTable && !subTablePath.empty()) {
    pathName_ = subTablePath;
  } else if (!reportPath.empty()) {
    pathName_ = reportPath;
  } else {
    pathName_ = kNewFileTitle;
    SetTitle(pathName_);
    return;
  }
  SetTitle(FileName(pathName_));
}

bool CQvbbDoc::IsModified() const {
  if (report.nColNum <= 0 || report.nRowNum <= 0 || readOnly) return false;
  const bool neverSaved = storage == qvbb::ReportStorage::Database ? number < 0 : reportPath.empty();
  if (neverSaved || !structureChanges.empty()) return true;
  for (int c : counters)
    if (c != 0) return true;
  return false;
}

void CQvbbDoc::ResetEditMarks() {
  counters.fill(0);
  boldShown = italicShown = underlineShown = false;
  shownHorizontal = shownVertical = -1;
}

std::string CQvbbDoc::SaveQuestion() const {
  if (!IsModified()) return {};
  const bool shapeChanged = !structureChanges.empty();
  // A report or sub-table of the year file switched to files has no file yet, but it is
  // no new one: it is named as the year file knows it.
  if (storage == qvbb::ReportStorage::Database || reportPath.empty()) {
    if (number < 0) return "新建报表存盘吗？";
    const std::string sub = subTable ? "\\" + subNumber : std::string();
    return Format(shapeChanged ? "当前报表：\n\n  (%d)%s%s\n\n    的行栏数已被改变，存盘吗？"
                               : "当前报表：\n\n  (%d)%s%s\n\n    已被改变，存盘吗？",
                  number, report.sNa, sub);
  }
  if (shapeChanged) return Format("当前报表：\n\n  %s\n\n    的行栏数已被改变，存盘吗？", 0, reportPath);
  if (subTable) return Format("当前报表：\n\n  %s\n  %s\n\n    已被改变，存盘吗？", 0, reportPath, subTablePath);
  return Format("当前报表：\n\n  %s\n\n    已被改变，存盘吗？", 0, reportPath);
}

bool CQvbbDoc::SaveModified() {
  if (!IsModified()) return true;
  switch (AskYesNoCancel(SaveQuestion())) {
    case Answer::Cancel:
      return false;
    case Answer::Yes:
      return DoFileSave();
    case Answer::No:
      break;
  }
  return true;
}

bool CQvbbDoc::CanSave() const { return report.nColNum > 0 && report.nRowNum > 0 && !readOnly; }

bool CQvbbDoc::OnNewDocument() {
  reportPath.clear();
  subTablePath.clear();
  reportFolder = {};
  reportFileNew = false;
  subTableFileNew = false;
  InitNewReport();
  saved = report;
  ClearUndo();
  return true;
}

bool CQvbbDoc::OnOpenDocument(const std::string& path) {
  if (!OpenReport(path)) return false;
  saved = report;
  ClearUndo();
  return true;
}

void CQvbbDoc::InitNewReport() {
  editState = 0;
  subTable = false;
  report.varTable.SetKey(CQvbbData::kVariableModule, number);
  report.varTable.SetDefaults();
  ResetEditMarks();
}

bool CQvbbDoc::SaveToDatabase(bool whole) {
  CQvDatabase* db = Database();
  if (db == nullptr) {
    ShowMessage("没有打开年度数据文件，报表不能存盘。", MessageIcon::Error);
    return false;
  }
  const qvbb::Result r = report.SaveChangedToDatabase(saved, compare && !whole, number, subNumber, *db);
  if (!r) {
    ShowMessage(r.message.empty() ? "报表存盘失败！" : r.message, r.stopped ? MessageIcon::Information : MessageIcon::Error);
    return false;
  }
  AfterDatabaseSave();
  saved = report;
  compare = true;
  return true;
}

void CQvbbDoc::AfterDatabaseSave() {
  if (hooks.catalogueChanged) hooks.catalogueChanged(number, subNumber);
  counters.fill(0);
  structureChanges.clear();
  SetPathName();
}

bool CQvbbDoc::DoFileSave() {
  if (storage == qvbb::ReportStorage::Database) {
    CQvDatabase* db = Database();
    if (db == nullptr) {
      ShowMessage("没有打开年度数据文件，报表不能存盘。", MessageIcon::Error);
      return false;
    }
    long count = 0;
    try {
      count = number < 0 ? 0 : SqlLong(db, "Select Count(*) From bbInfo Where nNo=?", {number});
    } catch (const CQvDbException& e) {
      qvdb::ShowFailure("数据库出错，操作没有完成：", e);
      return false;
    }
    return SaveReport(std::nullopt, count >= 1 ? number : -1);
  }
  if (!subTable && FileReadOnlyOrMissing(reportPath)) return SaveReport(std::nullopt, -1);
  return SaveReport(reportPath, -1);
}

bool CQvbbDoc::SaveReport(const std::optional<std::string>& path, int reportNumber) {
  if (readOnly) return false;
  if (storage == qvbb::ReportStorage::Database) {
    compare = true;
    if (reportNumber < 0) {
      int chosen = -1;
      std::string name = report.sNa;
      std::string upward = report.srptNo;
      if (!hooks.askNewReport || !hooks.askNewReport(chosen, name, upward) || chosen < 0) return false;
      // A failed save leaves the report new, under its old name and upward number.
      const int oldNumber = number;
      const std::string oldName = report.sNa;
      const std::string oldUpward = report.srptNo;
      report.sNa = name;
      report.srptNo = upward;
      number = chosen;
      compare = false;
      if (SaveToDatabase(false)) return true;
      number = oldNumber;
      report.sNa = oldName;
      report.srptNo = oldUpward;
      compare = true;
      return false;
    } else {
      number = reportNumber;
      if (!structureChanges.empty()) {
        const bool ok = SaveWithSubTables();
        compare = true;
        if (ok) saved = report;
        return ok;
      }
    }
    return SaveToDatabase(false);
  }
  // A report or sub-table not written keeps the names it had: its title, its passwords'
  // file and the closing question go on naming them, and its next save asks again.
  struct FilesBefore {
    std::string reportPath, subTablePath;
    qvbb::ReportFolder reportFolder;
    bool reportFileNew = false, subTableFileNew = false;
    int editState = 0;
  } before;
  bool chosenHere = false;
  bool besideReport = false;
  if (!path || path->empty()) {
    // The dialog refuses a name the save would refuse, with the program's reason and no
    // question before it.
    QvbbDocHooks::SaveFileRefusal refusal = [sub = subTable](const std::string& chosen) {
      if (std::string why = NoReportFileThere(chosen); !why.empty()) return why;
      return sub ? SubTableBesideTaken(chosen) : std::string();
    };
    const std::optional<std::string> chosen = hooks.chooseSaveFile ? hooks.chooseSaveFile(refusal) : std::nullopt;
    if (!chosen || chosen->empty()) return false;
    // A name that became something else after the dialog (a pipe made there meanwhile)
    // is refused too, before anything is written or any name taken.
    if (const std::string why = refusal(*chosen); !why.empty()) {
      ShowMessage(why, MessageIcon::Error);
      return false;
    }
    before = {reportPath, subTablePath, std::move(reportFolder), reportFileNew, subTableFileNew, editState};
    chosenHere = true;
    if (subTable) {
      // A sub-table (a month's, switched here from the year file) is kept in files as its
      // texts in the ".BSJ" beside its report file: the report goes to the chosen file,
      // the texts the window shows beside it. A sub-table file already there (one that
      // came after the dialog) is another one's: it is never replaced.
      reportPath = *chosen;
      subTablePath = SubTableBeside(*chosen);
      besideReport = true;
      // One that appears before the write is not replaced either.
      subTableFileNew = true;
    } else {
      reportPath = *chosen;
      editState = 0;
      subTableFileNew = false;
    }
    // Chosen in the save dialog, which asked before an existing file: that folder (opened
    // by the save), and that file, or none: a file that another program puts under the
    // name meanwhile is not replaced without a word.
    reportFolder = {};
    reportFileNew = !AnythingAt(reportPath);
  } else if (!readOnly && !ConfirmFilesMadeMeanwhile()) {
    return false;
  }
  const bool ok = structureChanges.empty() ? WriteFiles(true) : SaveWithSubTables();
  if (ok) saved = report;
  compare = true;
  if (!ok && chosenHere) {
    reportPath = before.reportPath;
    subTablePath = before.subTablePath;
    reportFolder = std::move(before.reportFolder);
    reportFileNew = before.reportFileNew;
    subTableFileNew = before.subTableFileNew;
    editState = before.editState;
  }
  if (ok && besideReport)
    ShowMessage("母表存入：\n    " + reportPath + "\n子表存入：\n    " + subTablePath, MessageIcon::Information);
  return ok;
}
