// Opening a report or sub-table with its passwords and parent checks, writing report and
// sub-table files, and the save that carries row and column changes into every sub-table.

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/path_names.h"
#include "foundation/qv_archive.h"
#include "foundation/qv_tool.h"
#include "foundation/system_error_text.h"
#include "foundation/text_helpers.h"
#include "foundation/work_files.h"
#include "report/cell_parts.h"
#include "report/file_batch.h"
#include "report/qvbb_doc.h"
#include "report/report_catalog_entry.h"
#include "report/report_folder.h"
#include "report/sub_table_files.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kEngineFailure = "数据库出错，操作没有完成：";

// The error_code overload keeps a file system failure from throwing, so a path that can't be
// examined counts as not there. The path text is taken as UTF-8.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::u8path(path), ec);
}

std::string FolderOf(const std::string& path) {
  const std::string folder = fs::u8path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

// fs::equivalent recognises one file under two spellings or through a link, but it fails when a
// file is missing. Then only identical text counts as the same.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(fs::u8path(a), fs::u8path(b), ec)) return true;
  return a == b;
}

// The text without its fourth part (the sub-table value).
std::string WithoutSubTablePart(const std::string& stored) {
  // Each round moves at to just after the next separator. With "|" standing for the separator,
  // "a|b|c|d|e" leaves at on 6 after three rounds, and substr(0, 5) gives "a|b|c": the third
  // separator and everything behind it go.
  std::size_t at = 0;
  for (int i = 0; i < qvbb::kPartSubTable; ++i) {
    at = stored.find(qvbb::kPartSeparator, at);
    // Too few separators means the cell has no sub-table part, so the text goes back unchanged.
    if (at == std::string::npos) return stored;
    ++at;
  }
  return stored.substr(0, at - 1);
}

// A sub-table file's text of a cell as the value of part 3: the texts are written as
// plain values; one holding separators gives its fourth part.
std::string SubTableFileValue(const std::string& text) {
  if (text.find(qvbb::kPartSeparator) == std::string::npos) return text;
  return std::string(qvbb::PartOf(text, qvbb::kPartSubTable));
}

// Builds the archive in memory and writes nothing to disk. The cells must be row by row, rows
// times columns of them; bytes is set only once the archive has been committed without error.
qvbb::Result SubTableBytes(const qvbb::TextGrid& grid, std::string& bytes) {
  if (grid.rows <= 0 || grid.columns <= 0) return qvbb::Result::Fail("空文件，不予存盘");
  CQvbbData sub;
  sub.nColNum = grid.columns;
  sub.nRowNum = grid.rows;
  sub.aCell = grid.cells;
  QvArchiveWriter ar;
  sub.WriteSubTable(ar);
  if (!ar.Commit()) return qvbb::Result::Fail(ar.Error());
  bytes = ar.Bytes();
  return qvbb::Result::Ok();
}

// Whether the entry at relative is in the folder (links not followed).
bool Present(const qvbb::ReportFolder& folder, const std::string& relative) {
  struct stat st {};
  return folder.Look(relative, st);
}

// Why the folder (of a report) could not be opened, as a phrase.
std::string FolderFault(const std::string& folder, int error) {
  // ENOTDIR gets its own wording when NotAFolderText has one. An empty phrase falls through to the
  // general text with the system error.
  std::string why = error == ENOTDIR ? qvbb::NotAFolderText(folder) : std::string();
  if (why.empty()) why = "文件夹“" + folder + "”打不开（" + qvfiles::SystemErrorText(error) + "）";
  return why;
}

std::string FolderRefused(const std::string& report, const std::string& folder, int error) {
  return "打不开报表“" + report + "”：" + FolderFault(folder, error) + "。";
}

// Number 12, name "A" and sub "3" give "(12)A/3"; an empty sub leaves "(12)A".
std::string DatabaseLabel(int number, const std::string& name, const std::string& sub) {
  std::string label = "(" + std::to_string(number) + ")" + name;
  if (!sub.empty()) label += "/" + sub;
  return label;
}

}  // namespace

// Without an askPassword hook the answer is no, so a password that has to be asked for can't be
// passed.
bool CQvbbDoc::AskPassword(const std::string& name, const std::string& password) const {
  return hooks.askPassword && hooks.askPassword(name, password);
}

// The path matters only for file storage. A database report is found by number and subNumber,
// which must be set beforehand.
bool CQvbbDoc::OpenReport(const std::string& path) {
  return storage == qvbb::ReportStorage::Database ? OpenFromDatabase() : OpenFromFile(path);
}

bool CQvbbDoc::OpenFromDatabase() {
  CQvDatabase* db = Database();
  if (db == nullptr) {
    ShowMessage("没有打开年度数据文件，不能打开报表。", MessageIcon::Error);
    return false;
  }
  const bool sub = !subNumber.empty();
  // Loaded into a local, so a failed load or a refused password leaves the document's present
  // report and flags as they were.
  CQvbbData loaded;
  const qvbb::Result r = loaded.LoadFromDatabase(number, subNumber, false, *db);
  if (!r) {
    // An empty message means failure without a message box; a load marked as stopped is shown as
    // information, not as an error.
    if (!r.message.empty()) ShowMessage(r.message, r.stopped ? MessageIcon::Information : MessageIcon::Error);
    return false;
  }
  // A report holding only a read password is protected by it for changes too.
  const std::string& modify = loaded.sWritePsd.empty() ? loaded.sReadPsd : loaded.sWritePsd;
  bool locked = readOnly;
  // Without read-only mode the password for changes is asked first. If it is refused, the user may
  // fall back to read-only, which still needs the read password where one is set. A report with
  // only a write password therefore opens read-only without it.
  if (!locked && !modify.empty()) {
    if (!AskPassword(loaded.sNa, modify)) {
      if (!AskYesNo("你想以只读方式打开此报表吗？")) return false;
      locked = true;
      if (!loaded.sReadPsd.empty() && !AskPassword(loaded.sNa, loaded.sReadPsd)) return false;
    }
  } else if (locked && !loaded.sReadPsd.empty()) {
    if (!AskPassword(loaded.sNa, loaded.sReadPsd)) return false;
  }
  // Every check has passed; from here the document takes over the loaded report and the resulting
  // lock.
  report = std::move(loaded);
  readOnly = locked;
  subTable = sub;
  editState = sub ? 3 : 0;
  ResetEditMarks();
  return true;
}

// Accepts a report (QVN) or a sub-table (BSJ). A sub-table file supplies only cell texts, so its
// parent report is located and read first, and the texts are then merged into the parent's cells.
bool CQvbbDoc::OpenFromFile(const std::string& path) {
  const std::string ext = GetFileExtension(path);
  std::string parent, subPath;
  bool sub = false;
  if (ext == "QVN") {
    parent = path;
  } else if (ext == "BSJ") {
    parent = CQvTool().FindReportFile(path);
    if (parent.empty()) {
      ShowMessage(path + "\n\n无母表文件!", MessageIcon::None);
      return false;
    }
    sub = true;
    subPath = path;
  } else {
    ShowMessage(path + "\n\n该文件名无效!", MessageIcon::None);
    return false;
  }
  // The report's folder, held from now on: the report and its sub-tables are read from
  // it, and a save writes into it or nowhere.
  int error = 0;
  qvbb::ReportFolder folder = qvbb::ReportFolder::Open(parent, error);
  // A folder that doesn't exist is no error here: it leads to a new report below. Other failures
  // end the opening.
  if (!folder.IsOpen() && error != ENOENT) {
    ShowMessage(FolderRefused(parent, folder.Path(), error), MessageIcon::Error);
    return false;
  }
  if (folder.IsOpen()) {
    // A save of this report that a killed program left half done is finished (or
    // undone) before anything is read.
    if (const std::string message = qvbb::RecoverFileBatch(folder); !message.empty())
      ShowMessage(message, MessageIcon::Error);
    // Archives a killed program left half written beside the reports go.
    (void)qvfiles::RemoveLeftoverWorkFiles(folder.Descriptor(), {"QVN", "BSJ"});
  }
  // No report file yet: the document starts empty under these paths and is marked as new. The
  // folder moved in may not be open, which is why FolderForSave can open it again at saving time.
  if (!folder.IsOpen() || !Present(folder, folder.ReportName())) {
    reportPath = parent;
    subTablePath = subPath;
    reportFolder = std::move(folder);
    reportFileNew = true;
    subTableFileNew = sub;
    InitNewReport();
    return true;
  }
  // This first read serves the password question only. The report that is kept is read again
  // afterwards, so its cells are not taken in before the password is accepted.
  CQvbbData head;
  if (qvbb::Result r = head.ReadFileIn(folder, folder.ReportName(), parent, true); !r) {
    ShowMessage(r.message.empty() ? parent + "\n\n读报表文件失败！" : r.message, MessageIcon::Error);
    return false;
  }
  const std::string& modify = head.sWritePsd.empty() ? head.sReadPsd : head.sWritePsd;
  // In read-only mode only the read password counts; otherwise the one for changes does. Unlike
  // the database path, a refusal ends the opening without offering read-only.
  const std::string& wanted = readOnly ? head.sReadPsd : modify;
  if (!wanted.empty() && !AskPassword(parent, wanted)) return false;

  CQvbbData loaded;
  loaded.varTable.SetKey(CQvbbData::kVariableModule, 0);
  if (qvbb::Result r = loaded.ReadFileIn(folder, folder.ReportName(), parent, false); !r) {
    ShowMessage(r.message.empty() ? parent + "\n\n读报表文件失败！" : r.message, MessageIcon::Error);
    return false;
  }
  bool locked = readOnly;
  // A sub-table of the report's set is read through its folder; one elsewhere (beside a
  // report that is a link) by its name.
  const std::string subRelative = sub ? folder.RelativeOf(subPath) : std::string();
  // An empty subRelative means the file lies outside the folder's set, so it is looked up by its
  // full name instead.
  const bool subTableThere = sub && (subRelative.empty() ? Exists(subPath) : Present(folder, subRelative));
  if (sub) {
    if (subTableThere) {
      CQvbbData texts;
      if (qvbb::Result r = subRelative.empty() ? texts.ReadFile(subPath, false)
                                               : texts.ReadFileIn(folder, subRelative, subPath, false);
          !r) {
        ShowMessage(r.message.empty() ? subPath + "\n\n无法读出该表的数据！" : r.message, MessageIcon::Error);
        return false;
      }
      // Differing sizes are allowed if the user agrees, because the merge below keeps to the area
      // both have.
      if (texts.nColNum != loaded.nColNum || texts.nRowNum != loaded.nRowNum) {
        const std::string question = parent + ":" + std::to_string(loaded.nColNum) + "栏," +
                                     std::to_string(loaded.nRowNum) + "行\n" + subPath + ":" +
                                     std::to_string(texts.nColNum) + "栏," + std::to_string(texts.nRowNum) +
                                     "行\n\n该表和母表的栏、行数目不相等,打开吗?";
        if (!AskYesNo(question)) return false;
      }
      // With 5 columns by 10 rows in the sub-table and 6 by 8 in the report, 5 by 8 cells are
      // filled. The report's cells outside that area stay as read.
      const int columns = std::min(texts.nColNum, loaded.nColNum);
      const int rows = std::min(texts.nRowNum, loaded.nRowNum);
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
          const int i = loaded.CellIndex(c, r);
          // Only the sub-table part is replaced; the parent's other parts stay, since they are
          // what the sub-table is shown with. A negative index marks a cell the report doesn't
          // have and is skipped.
          if (i >= 0) qvbb::ReplacePart(loaded.aCell[static_cast<std::size_t>(i)], SubTableFileValue(texts.CellText(c, r)), qvbb::kPartSubTable);
        }
    } else {
      // Were the lock kept, CommitFiles would return without writing and the new file would never
      // be made.
      locked = false;  // a new sub-table
    }
  }
  // None of the document's fields was changed on the way here, so any earlier refusal or read
  // error leaves the open document intact.
  report = std::move(loaded);
  reportPath = parent;
  subTablePath = subPath;
  reportFolder = std::move(folder);
  reportFileNew = false;
  // Remembered for saving: a file absent now must not be silently replaced if someone creates it
  // in the meantime.
  subTableFileNew = sub && !subTableThere;
  subTable = sub;
  readOnly = locked;
  editState = sub ? 3 : 0;
  ResetEditMarks();
  return true;
}

// Only fills the batch; nothing reaches the disk until the batch is committed. A sub-table
// document adds its own file and, with alsoReport, the parent report too; a plain report document
// adds just the report.
qvbb::Result CQvbbDoc::AddOwnFiles(bool alsoReport, qvbb::FileBatch& batch) const {
  if (report.nRowNum <= 0 || report.nColNum <= 0) return qvbb::Result::Fail("空文件，不予存盘");
  if (!CQvbbData::CountsWithinLimits(report.nRowNum, report.nColNum))
    return qvbb::Result::Fail("报表有" + std::to_string(report.nRowNum) + "行" + std::to_string(report.nColNum) +
                              "栏，超出了报表文件的容量，不予存盘。");
  if (subTable) {
    // Row by row, the order SubTableBytes expects, each cell reduced to its sub-table part.
    qvbb::TextGrid grid{report.nColNum, report.nRowNum, {}};
    grid.cells.reserve(static_cast<std::size_t>(report.CellCount()));
    for (int r = 0; r < report.nRowNum; ++r)
      for (int c = 0; c < report.nColNum; ++c)
        grid.cells.emplace_back(qvbb::PartOf(report.CellText(c, r), qvbb::kPartSubTable));
    std::string bytes;
    if (qvbb::Result r = SubTableBytes(grid, bytes); !r)
      return qvbb::Result::Fail("文件“" + subTablePath + "”没有保存：" + r.message + "。");
    // A file that didn't exist at opening goes in as NothingThere. ConfirmFilesMadeMeanwhile
    // clears the flag once the user agrees to a replacement, which turns this into Any.
    batch.Add(subTablePath, std::move(bytes),
              subTableFileNew ? qvbb::FileBatch::Replace::NothingThere : qvbb::FileBatch::Replace::Any);
  }
  if (!subTable || alsoReport) {
    // Sub-table values belong in their own files, so they are stripped from a copy. The open
    // report keeps them for display and for later saves.
    CQvbbData plain = report;
    for (std::string& cell : plain.aCell) cell = WithoutSubTablePart(cell);
    QvArchiveWriter ar;
    plain.WriteReport(ar);
    if (!ar.Commit()) return qvbb::Result::Fail("文件“" + reportPath + "”没有保存：" + ar.Error() + "。");
    batch.Add(reportPath, ar.Bytes(),
              reportFileNew ? qvbb::FileBatch::Replace::NothingThere : qvbb::FileBatch::Replace::Any);
  }
  return qvbb::Result::Ok();
}

// Returns the folder held since opening or, if there is none, opens it into fresh. The result may
// point at the caller's fresh, which must outlive its use. On nullptr the user has already been
// told why.
qvbb::ReportFolder* CQvbbDoc::FolderForSave(qvbb::ReportFolder& fresh) {
  if (reportFolder.IsOpen()) return &reportFolder;
  int error = 0;
  fresh = qvbb::ReportFolder::Open(reportPath, error);
  if (fresh.IsOpen()) return &fresh;
  ShowMessage("报表“" + reportPath + "”没有保存：" + FolderFault(fresh.Path(), error) + "。", MessageIcon::Error);
  return nullptr;
}

bool CQvbbDoc::CommitFiles(bool alsoReport, qvbb::FileBatch& batch, qvbb::ReportFolder& folder) {
  // Read-only counts as success with nothing written, and the change records stay as they are.
  if (readOnly) return true;
  // Called after any adjusted sub-tables were added, so that one Commit covers them together with
  // the document's own files.
  qvbb::Result r = AddOwnFiles(alsoReport, batch);
  batch.InFolder(folder);
  if (r) r = batch.Commit();
  if (!r) {
    ShowMessage(r.message, MessageIcon::Error);
    return false;
  }
  // The files are the document's now, in the folder written into.
  if (&folder != &reportFolder) reportFolder = std::move(folder);
  // Only the files that were really written lose their mark as new; a sub-table saved without its
  // report leaves reportFileNew alone.
  if (!subTable || alsoReport) reportFileNew = false;
  if (subTable) subTableFileNew = false;
  counters.fill(0);
  // Cleared only after a successful commit. A failed save needs the changes again, while keeping
  // them after a good one would apply the same row or column change to the sub-tables twice.
  structureChanges.clear();
  SetPathName();
  return true;
}

// Looks through the held folder when the path belongs to it, so the answer concerns the folder a
// save will write into, even if its name now leads elsewhere.
bool CQvbbDoc::FileThere(const std::string& path) const {
  const std::string relative = reportFolder.IsOpen() ? reportFolder.RelativeOf(path) : std::string();
  return relative.empty() ? Exists(path) : Present(reportFolder, relative);
}

// Asks before a save replaces files that were absent at opening. It writes nothing; agreement is
// recorded by clearing the new-file flags, which AddOwnFiles reads later, so it has to run before
// the save.
bool CQvbbDoc::ConfirmFilesMadeMeanwhile() {
  std::vector<std::string> appeared;
  if (reportFileNew && FileThere(reportPath)) appeared.push_back(reportPath);
  if (subTable && subTableFileNew && FileThere(subTablePath)) appeared.push_back(subTablePath);
  if (appeared.empty()) return true;
  std::string question;
  if (appeared.size() == 1) {
    question = "打开本报表时文件“" + appeared.front() + "”还不存在，现在已经有了这个文件。\n" +
               "存盘将用当前窗口中的报表替换它，文件原有的内容将会丢失。\n\n继续吗？";
  } else {
    question = "打开本报表时下列文件还不存在，现在已经有了这些文件：\n";
    for (const std::string& path : appeared) question += "    " + path + "\n";
    question += "存盘将用当前窗口中的报表替换它们，文件原有的内容将会丢失。\n\n继续吗？";
  }
  if (!AskYesNo(question, {}, false)) return false;
  // Agreed: what is there now may be replaced.
  if (reportFileNew && FileThere(reportPath)) reportFileNew = false;
  if (subTableFileNew && FileThere(subTablePath)) subTableFileNew = false;
  return true;
}

// Saves the document's own files only. The other sub-table files are neither looked for nor
// adjusted; SaveWithSubTables does that.
bool CQvbbDoc::WriteFiles(bool alsoReport) {
  if (readOnly) return true;
  qvbb::ReportFolder fresh;
  qvbb::ReportFolder* folder = FolderForSave(fresh);
  if (folder == nullptr) return false;
  qvbb::FileBatch batch;
  return CommitFiles(alsoReport, batch, *folder);
}

// True means the save must not go on: other open documents belong to the same report, and their
// contents would no longer match after it. The user gets the list of them. Without the
// openDocuments hook nothing can be compared and the answer is false.
bool CQvbbDoc::CheckOpenReports() const {
  if (!hooks.openDocuments) return false;
  std::string lines;
  for (const CQvbbDoc* other : hooks.openDocuments()) {
    if (other == nullptr || other == this || other->storage != storage) continue;
    std::string label;
    if (storage == qvbb::ReportStorage::Database) {
      // A negative number matches no other document.
      if (number < 0 || other->number != number) continue;
      label = DatabaseLabel(other->number, other->report.sNa, other->subTable ? other->subNumber : std::string());
    } else {
      // Compared as files rather than names, so the same report opened under another spelling or
      // through a link is found too.
      if (reportPath.empty() || other->reportPath.empty() || !SameFile(other->reportPath, reportPath)) continue;
      label = other->subTable ? other->subTablePath : other->reportPath;
    }
    lines += "\n    " + label;
  }
  if (lines.empty()) return false;
  ShowMessage("    请关闭下列已打开的报表后，\n才可以将当前的报表存盘！\n" + lines, MessageIcon::Error);
  return true;
}

void CQvbbDoc::ReportStructureError(const std::string& label, qvbb::StructureVerdict verdict) {
  ShowMessage(qvbb::StructureErrorText(label, verdict), MessageIcon::Error);
}

// Replays the recorded row and column changes on grid in place. The report's present size goes
// along for the verdict on the result; on anything but Ok the user is told and the caller must
// drop the grid.
bool CQvbbDoc::ApplyStructureChanges(const std::string& label, qvbb::TextGrid& grid) const {
  if (hooks.showStatus) hooks.showStatus("处理:" + label);
  const qvbb::StructureVerdict verdict =
      qvbb::ReplayStructureChanges(structureChanges, grid, report.nColNum, report.nRowNum);
  if (verdict == qvbb::StructureVerdict::Ok) return true;
  ReportStructureError(label, verdict);
  return false;
}

void CQvbbDoc::AdjustSubTableFile(const std::string& path, qvbb::FileBatch& batch) const {
  AdjustSubTableFileIn(reportFolder, path, batch);
}

// Reads one sub-table file, replays the changes and queues the new bytes. On failure the file is
// reported and left out of the batch, so it stays as it is on disk while the save goes on with the
// others.
void CQvbbDoc::AdjustSubTableFileIn(const qvbb::ReportFolder& folder, const std::string& path,
                                    qvbb::FileBatch& batch) const {
  CQvbbData texts;
  const std::string relative = folder.IsOpen() ? folder.RelativeOf(path) : std::string();
  if (!(relative.empty() ? texts.ReadFile(path, false) : texts.ReadFileIn(folder, relative, path, false))) {
    ReportStructureError(path, qvbb::StructureVerdict::Unreadable);
    return;
  }
  qvbb::TextGrid grid{texts.nColNum, texts.nRowNum, std::move(texts.aCell)};
  if (!ApplyStructureChanges(path, grid)) return;
  std::string bytes;
  if (qvbb::Result r = SubTableBytes(grid, bytes); !r) {
    ReportStructureError(path, qvbb::StructureVerdict::Unreadable);
    return;
  }
  batch.Add(path, std::move(bytes));
}

void CQvbbDoc::AdjustSubTablesInDatabase(CQvDatabase& db) const {
  CQvbbData stored;
  if (!stored.LoadFromDatabase(number, "", true, db)) return;
  std::vector<std::string> subs;
  {
    // The list is read to its end, and the record set leaves scope, before the loop below starts
    // deleting and inserting in the same table.
    QV_Dbset rs(0, 0, 1, &db);
    rs.m_strNames = {"sSubNo"};
    rs.Open("Select Distinct sSubNo From bbInfo6 Where nNo=? Order By sSubNo", {number});
    for (; !rs.IsEOF(); rs.MoveNext()) subs.push_back(rs.m_strValues[0]);
  }
  for (const std::string& sub : subs) {
    // The table holds sub-table numbers with "\" in place of "/", so "1/2" has to be compared as
    // "1\2".
    if (subTable && sub == ReplaceText(subNumber, "/", "\\")) continue;  // saved with the report from this document
    const std::string label = DatabaseLabel(number, report.sNa, sub);
    // Each sub-table starts from a fresh copy of the stored report, so no texts of the previous
    // one are carried along.
    CQvbbData texts = stored;
    if (!texts.LoadFromDatabase(number, sub, true, db)) {
      ReportStructureError(label, qvbb::StructureVerdict::Unreadable);
      continue;
    }
    qvbb::TextGrid grid{texts.nColNum, texts.nRowNum, std::move(texts.aCell)};
    // The skipped sub-table keeps its old rows, because the delete comes only after a successful
    // replay.
    if (!ApplyStructureChanges(label, grid)) continue;
    // Inserted or removed rows and columns move cells to new positions, so the old rows are
    // dropped and the whole grid is written anew.
    db.Execute("Delete From bbInfo6 Where nNo=? And sSubNo=?", {number, sub});
    for (int r = 0; r < grid.rows; ++r)
      for (int c = 0; c < grid.columns; ++c) {
        // Cells lie row by row: with 5 columns, r = 2 and c = 0 give index 10, stored as nx 1 and
        // ny 3 because the table counts from 1. Empty cells get no row.
        const std::string& value = grid.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) +
                                              static_cast<std::size_t>(c)];
        if (!value.empty())
          db.Execute("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(?,?,?,?,?)", {number, sub, c + 1, r + 1, value});
      }
  }
}

bool CQvbbDoc::SaveDatabaseWithSubTables() {
  CQvDatabase* db = Database();
  if (db == nullptr) {
    ShowMessage("没有打开年度数据文件，报表不能存盘。", MessageIcon::Error);
    return false;
  }
  try {
    const bool hasSubTables = number >= 0 && CReportCatalogEntry::HasSubTableTexts(number, *db);
    // Asked before the transaction begins, so a refusal has nothing to undo.
    if (hasSubTables && CheckOpenReports()) return false;
    ScopedTransaction tx(*db);
    // Must come before the report is saved: the replay starts from the sizes still in the
    // database, and the changes lead from those to the report's present size.
    if (hasSubTables && !structureChanges.empty()) AdjustSubTablesInDatabase(*db);
    const qvbb::Result r = report.SaveChangedToDatabase(saved, false, number, subNumber, *db);
    if (!r) {
      // Takes back the sub-table rows rewritten above as well, so the report and its sub-tables
      // keep matching.
      tx.Rollback();
      ShowMessage(r.message.empty() ? "报表存盘失败！" : r.message, r.stopped ? MessageIcon::Information : MessageIcon::Error);
      return false;
    }
    tx.Commit();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure(kEngineFailure, e);
    return false;
  }
  AfterDatabaseSave();
  // The state just stored becomes the baseline that the next SaveChangedToDatabase is given to
  // compare with.
  saved = report;
  compare = true;
  return true;
}

namespace {

// The wait box for the length of a scope.
class WaitScope {
 public:
  explicit WaitScope(const std::function<void(bool)>& show) : show_(show) {
    if (show_) show_(true);
  }
  ~WaitScope() {
    if (show_) show_(false);
  }
  WaitScope(const WaitScope&) = delete;
  WaitScope& operator=(const WaitScope&) = delete;

 private:
  const std::function<void(bool)>& show_;
};

}  // namespace

bool CQvbbDoc::SaveWithSubTables() {
  const WaitScope wait(hooks.showWait);
  if (storage == qvbb::ReportStorage::Database) return SaveDatabaseWithSubTables();
  if (readOnly) return true;
  qvbb::ReportFolder fresh;
  qvbb::ReportFolder* held = FolderForSave(fresh);
  if (held == nullptr) return false;
  qvbb::ReportFolder& folder = *held;
  // The sub-tables as the report's folder holds them, whatever its name shows now.
  const std::vector<std::string> subTables = qvbb::FindSubTableFiles(folder);
  qvbb::FileBatch batch;
  // Without sub-tables there is nothing to carry over, and other open documents need not be
  // checked.
  if (subTables.empty()) return CommitFiles(true, batch, folder);
  if (CheckOpenReports()) return false;
  // With no row or column changes the sub-table files already fit the report and are left
  // untouched.
  if (!structureChanges.empty()) {
    // Relative names are compared first, then SameFile catches a sub-table opened from outside the
    // folder's set. Without the skip, this document's file would enter the batch twice, once with
    // its old texts.
    const std::string own = subTable ? folder.RelativeOf(subTablePath) : std::string();
    for (const std::string& path : subTables) {
      // Written from this document.
      if (subTable && ((!own.empty() && folder.RelativeOf(path) == own) || SameFile(path, subTablePath))) continue;
      AdjustSubTableFileIn(folder, path, batch);
    }
  }
  // The report and the adjusted sub-tables go out in the same batch, since a report with new rows
  // beside sub-tables with the old ones would no longer line up.
  return CommitFiles(true, batch, folder);
}
