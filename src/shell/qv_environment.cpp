/*
 * Opens a year data file for one operator and keeps the values read from it in memory for the rest
 * of the program. Open is the main path: it checks the name and the file entry, takes the shared
 * lock, opens the database, looks for the year tables, then reads SYSTAB and the operator. A
 * failed step goes through Fail, which records the code and text that LastOpenError and
 * LastOpenErrorText return. The getters answer from fields filled by ReadSysTab and the operator
 * queries, so they show the table only as of the last reading. The session settings functions are
 * apart from this and work on the per-user key alone.
 */
#include "shell/qv_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/event_pump.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/qv_path.h"
#include "foundation/qv_reg_key.h"
#include "foundation/regular_file.h"
#include "foundation/system_error_text.h"
#include "foundation/text_helpers.h"
#include "shell/db_file_fault.h"

using qvshell::DbFault;

namespace {

// The attributes of a file as the checks of a year file see them: read-only when nobody
// may write it (the mode bits are tested too, since the super-user may write anything),
// a system file when it is not a regular file, hidden when its name starts with ".".
// why: for a read-only file, what keeps it from being written.
int CheckFileEntry(const std::string& path, std::string& why) {
  struct stat st {};
  // Whatever makes stat fail is told as a missing file, also a folder on the way that may not be
  // searched.
  if (::stat(path.c_str(), &st) != 0) return openerr::kNoFile;
  const std::string name = std::filesystem::path(path).filename().string();
  // The order of the tests decides which code is told when several apply: a read-only file whose
  // name starts with "." is kReadOnly, not kHidden.
  if (S_ISDIR(st.st_mode) || name == "." || name == "..") return openerr::kFolder;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    why = FormatString("文件“%s”的属性是只读的！", path.c_str());
    return openerr::kReadOnly;
  }
  if (::access(path.c_str(), W_OK) != 0) {
    // errno still holds the reason from access here, so it must be tested before another call can
    // change it.
    why = errno == EROFS ? FormatString("文件“%s”在只能读的磁盘上！", path.c_str())
                         : FormatString("当前用户没有写入文件“%s”的权限！", path.c_str());
    return openerr::kReadOnly;
  }
  if (!S_ISREG(st.st_mode)) {
    // A pipe or a device under a year file's name: told with its name and what it is.
    why = "文件“" + path + "”" + qvfiles::NotRegularText(st.st_mode) + "！";
    return openerr::kSystem;
  }
  if (!name.empty() && name[0] == '.') return openerr::kHidden;
  // The engine writes its journal beside the file: the folder must take new files.
  std::error_code ec;
  // A bare name such as "2024.CWD" has no parent of its own; made absolute, it yields the current
  // folder. The ec overload reports a failure without raising, and the "." below then stands in.
  std::string folder = std::filesystem::absolute(path, ec).parent_path().string();
  if (folder.empty()) folder = ".";
  struct stat dir {};
  // A folder whose stat fails is not judged: the check passes and the later opening decides.
  if (::stat(folder.c_str(), &dir) == 0) {
    if ((dir.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
      why = FormatString("年度数据文件所在的文件夹“%s”的属性是只读的！", folder.c_str());
    else if (::access(folder.c_str(), W_OK | X_OK) != 0)
      why = errno == EROFS ? FormatString("年度数据文件所在的文件夹“%s”在只能读的磁盘上！", folder.c_str())
                           : FormatString("当前用户没有在文件夹“%s”中写入的权限！", folder.c_str());
    // Each earlier branch that filled why has returned, so text in it here comes from the folder
    // tests. This needs the caller to pass why empty.
    if (!why.empty()) return openerr::kReadOnly;
  }
  return 0;
}

// Years before this one cannot name a year data file.
constexpr int kFirstYear = 1990;

// Faults without a code of their own become kUnreadable, so an opening that failed is told as a
// fault of the file in any case.
int CodeOfFault(DbFault fault) {
  switch (fault) {
    case DbFault::Damaged: return openerr::kDamaged;
    case DbFault::Busy: return openerr::kBusy;
    case DbFault::Foreign: return openerr::kNotYearFile;
    default: return openerr::kUnreadable;
  }
}

// Why an opened file is no year data file: "" when it has the year tables.
std::string MissingYearTables(CQvDatabase& db, const std::string& path) {
  std::error_code ec;
  // Tested before the tables, so that an empty file is told as empty and not as one lacking
  // SYSTAB. A size that cannot be read does not count as empty.
  if (std::filesystem::file_size(path, ec) == 0 && !ec) return "文件是空的";
  for (const char* table : {"SYSTAB", "OPR"})
    if (!TableExists(&db, table)) return FormatString("缺少数据表“%s”", table);
  return {};
}

// A message about a file's contents, naming the file: the sign-in looks into many.
std::string AboutFile(const CQvDatabase& db, const std::string& text) {
  return "年度数据文件“" + db.GetName() + "”：" + text;
}

}  // namespace

// Open relies on this to tell an engine error or a stopped wait from an unknown operator, and
// MessageIconOf to choose the picture. A code left out here is shown as a warning and lets Open go
// on to the default operator. kBadSysTabYear is not included although its message names the file.
bool IsFileFault(int code) {
  return code == openerr::kDamaged || code == openerr::kNotYearFile || code == openerr::kUnreadable ||
         code == openerr::kBusy || code == openerr::kInUse || code == openerr::kStopped;
}

CQvEnvironment::CQvEnvironment() {
  const std::string root = GetDefaultDataFolder();
  // An unknown root stays empty; with the "/" added it would name the root of the file system.
  dataRoot_ = root.empty() ? std::string() : root + "/";
}

CQvEnvironment::~CQvEnvironment() = default;

bool CQvEnvironment::Open(const std::string& path, const std::string& operatorNo, bool showErrors,
                          const std::string& extension) {
  extension_ = extension;
  // Set to 1 only after the last check has passed, so IsOpen() is false after any failing return.
  opened_ = 0;
  lastError_ = 0;
  lastErrorText_.clear();
  std::string file = path;
  std::string folder;
  int year = 0;
  // With a file open, the new one is checked on a connection of its own, so that a file
  // refused leaves the open one as it was. With none (the start), the file is opened once
  // and checked on the connection it keeps.
  const bool checkApart = db_.IsOpen();
  // Both checks complete the extension in file itself, so the steps below must use file and not
  // path.
  if (!(checkApart ? CheckDataFile(file, folder, year, showErrors) : CheckFileName(file, folder, year, showErrors)))
    return false;
  // From here on the earlier file is closed; a later failure cannot return to it.
  Close();
  checkedPath_ = file;
  // Taken before the file is opened, so that nobody removes it between the two.
  if (!lock_.Acquire(file, qvshell::YearFileLockMode::Shared)) {
    // The reason for the refusal chooses the code. A lease becomes kBusy with the lease phrase as
    // its cause, because FileFaultText looks for that phrase to choose the wording.
    switch (lock_.Refusal()) {
      case qvshell::LockRefusal::Stopped: return Fail(openerr::kStopped, showErrors, qvdb::kStoppedReadText);
      case qvshell::LockRefusal::Leased: return FailFile(openerr::kBusy, showErrors, file, qvfiles::kLeaseNotGivenBack);
      case qvshell::LockRefusal::CannotOpen:
        return FailFile(openerr::kUnreadable, showErrors, file, qvfiles::SystemErrorText(lock_.Error()));
      default: return FailFile(openerr::kInUse, showErrors, file, lock_.RefusalText());
    }
  }
  if (qvshell::DbFileProblem p = qvshell::OpenDatabaseFile(db_, file); p.fault != DbFault::None) {
    // The lock was taken before the opening, so a failed opening has to give it back here.
    lock_.Release();
    return FailProblem(p, showErrors, file);
  }
  // Skipped when checkApart is set, since CheckDataFile has already made this check on its own
  // connection.
  if (!checkApart && !CheckYearTables(db_, file, showErrors)) {
    Close();
    return false;
  }
  // These must be set before the table reads: ReadSysTab compares year_ with SYSTAB, and
  // FindOperator searches for operatorNo_. A failure in those reads returns without Close, so the
  // database and its lock stay held until Close runs.
  folder_ = folder;
  year_ = year;
  operatorNo_ = operatorNo;
  if (!ReadSysTab(showErrors)) return false;
  if (!FindOperator(showErrors)) {
    // An empty or unknown number goes on to the default operator. A file fault or a stopped wait
    // ends the opening instead, as the second query would run on the same database and replace the
    // error to be told.
    if (IsFileFault(lastError_) || !FindDefaultOperator(showErrors)) return false;
  }
  opened_ = 1;
  dataFile_ = file;
  // FindOperator may have recorded kNoSuchOperator before the default operator was found, so a
  // successful open has to clear it.
  lastError_ = 0;
  lastErrorText_.clear();
  return true;
}

// Leaves db_ alone but not the whole object: the last error and checkedPath_ are replaced, and
// extension_ too when the path brings its own extension. No lock is taken here.
bool CQvEnvironment::CheckDataFile(std::string& path, std::string& folder, int& year, bool showErrors) {
  if (!CheckFileName(path, folder, year, showErrors)) return false;
  CQvDatabase probe;
  if (qvshell::DbFileProblem p = qvshell::OpenDatabaseFile(probe, path); p.fault != DbFault::None)
    return FailProblem(p, showErrors, path);
  return CheckYearTables(probe, path, showErrors);
}

bool CQvEnvironment::CheckYearTables(CQvDatabase& db, const std::string& path, bool showErrors) {
  std::string missing;
  try {
    missing = MissingYearTables(db, path);
  } catch (const CQvDbException& e) {
    // The message names the file checked (db_ closed names checkedPath_).
    if (&db == &db_) Close();
    return FailDb(e, showErrors);
  }
  if (!missing.empty()) return FailFile(openerr::kNotYearFile, showErrors, path, missing);
  return true;
}

bool CQvEnvironment::CheckFileName(std::string& path, std::string& folder, int& year, bool showErrors) {
  // year stays 0 on each failing return, while path may already have its extension completed.
  year = 0;
  lastError_ = 0;
  lastErrorText_.clear();
  if (path.empty()) return Fail(openerr::kEmptyName, showErrors, OpenErrorText(openerr::kEmptyName));

  // The extension is sought in the file name only: a "." in a folder name is no extension.
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // With extension_ "CWD", "/d.x/2024" becomes "/d.x/2024.CWD", since the dot lies before the
  // name; "/d/2024." becomes "/d/2024.CWD" in the last branch, where the dot is already there.
  if (dot == std::string::npos || dot < nameStart) {
    path += "." + extension_;
  } else if (dot + 1 < path.size()) {
    // An extension given in the path wins over the one passed to Open. GetAdjacentYearFile and the
    // year mismatch message use it from then on.
    extension_ = path.substr(dot + 1);
  } else {
    path += extension_;
  }

  std::string why;
  // The entry is checked before the name, so a missing file with a bad name is told as missing.
  if (int code = CheckFileEntry(path, why); code != 0) {
    // A read-only file is told with its name and what keeps it from being written.
    return Fail(code, showErrors, why.empty() ? OpenErrorText(code) : OpenErrorText(code) + "\n" + why);
  }

  const std::filesystem::path file(path);
  // Only the last extension is cut off: "2024.CWD" gives "2024", but "2024.old.CWD" gives
  // "2024.old" and is refused. The tests below must keep their order, as std::stoi raises on text
  // that is no number. "1989" is refused, "1990" accepted.
  const std::string title = file.stem().string();
  // More than nine digits cannot be a year (and would not fit the number).
  if (title.empty() || title.size() > 9 || !IsAllDigits(title) || std::stoi(title) < kFirstYear)
    return Fail(openerr::kBadYearName, showErrors, OpenErrorText(openerr::kBadYearName));
  year = std::stoi(title);

  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(file, ec).parent_path();
  folder = dir.string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();

  // Set only after all tests have passed; FailDb names this file when db_ is closed.
  checkedPath_ = path;
  return true;
}

bool CQvEnvironment::ReadSysTab(bool showErrors) {
  try {
    QV_Dbset rs(2, 0, 6, &db_);
    rs.m_lNames[0] = "PY";
    rs.m_lNames[1] = "MM";
    // PY and MM keep their column names, while an expression is named by its position counted from
    // 1000. The first one is the third column, so i = 0 gives "Expr1002" and i = 5 gives
    // "Expr1007". Adding or moving a column in the SELECT changes these names.
    for (int i = 0; i < 6; ++i) rs.m_strNames[i] = "Expr100" + std::to_string(i + 2);
    // PY is selected a second time as text, for the message about an invalid year. Only the first
    // row of SYSTAB is used.
    rs.Open("SELECT PY,MM,rtrim(NA),rtrim(KJ),rtrim(AN),rtrim(T1),rtrim(T13),PY & '' FROM SYSTAB");
    if (rs.IsEOF()) return Fail(openerr::kNoSysTab, showErrors, AboutFile(db_, OpenErrorText(openerr::kNoSysTab)));
    if (rs.m_lValues[0] < kFirstYear)
      return Fail(openerr::kBadSysTabYear, showErrors,
                  AboutFile(db_, FormatString("记载的账务年度“%s”无效！", rs.m_strValues[5].c_str())));
    if (rs.m_lValues[0] != year_) {
      // The year of the table replaces that of the name before the message is made, so a file
      // 2023.CWD holding the year 2024 is told to be renamed to "2024.CWD". year_ keeps the
      // table's value although the check fails.
      year_ = rs.m_lValues[0];
      return Fail(openerr::kYearMismatch, showErrors, OpenErrorText(openerr::kYearMismatch, year_, extension_));
    }
    // Copied only after the checks, so a failed reading leaves the month and the texts as they
    // were.
    month_ = rs.m_lValues[1];
    unitName_ = rs.m_strValues[0];
    supervisor_ = rs.m_strValues[1];
    identification_ = rs.m_strValues[2];
    legalRepresentative_ = rs.m_strValues[3];
    t13_ = rs.m_strValues[4];
    return true;
  } catch (const CQvDbException& e) {
    return FailDb(e, showErrors);
  }
}

bool CQvEnvironment::FindOperator(bool showErrors) {
  // Returns false without recording an error: no number given is the ordinary way to the default
  // operator.
  if (operatorNo_.empty()) return false;
  try {
    QV_Dbset rs(0, 0, 2, &db_);
    rs.m_strNames[0] = "Expr1000";
    rs.m_strNames[1] = "Expr1001";
    rs.Open("select trim(na),trim(psd) from opr where opno=?", {operatorNo_});
    // Named like the message that follows it when the operator table is empty.
    if (rs.IsEOF())
      return Fail(openerr::kNoSuchOperator, showErrors, AboutFile(db_, OpenErrorText(openerr::kNoSuchOperator)));
    operatorName_ = rs.m_strValues[0];
    password_ = rs.m_strValues[1];
    return true;
  } catch (const CQvDbException& e) {
    return FailDb(e, showErrors);
  }
}

bool CQvEnvironment::FindDefaultOperator(bool showErrors) {
  // Emptied before the query, so that a failure leaves no earlier operator's name or password
  // behind.
  operatorNo_.clear();
  operatorName_.clear();
  password_.clear();
  try {
    QV_Dbset rs(0, 0, 3, &db_);
    for (int i = 0; i < 3; ++i) rs.m_strNames[i] = "Expr100" + std::to_string(i);
    rs.Open("select trim(opno),trim(na),trim(psd) from opr order by opno");
    if (rs.IsEOF())
      return Fail(openerr::kNoOperators, showErrors, AboutFile(db_, OpenErrorText(openerr::kNoOperators)));
    // The administrator is the default only when he is the only operator.
    if (rs.m_strValues[0] == "101") {
      // With operators 101 and 102 this takes 102. With 101 alone the step passes the end, and
      // MoveFirst goes back to him. The order by opno is what puts the rows in the sequence this
      // relies on.
      rs.MoveNext();
      if (rs.IsEOF()) rs.MoveFirst();
    }
    operatorNo_ = rs.m_strValues[0];
    operatorName_ = rs.m_strValues[1];
    password_ = rs.m_strValues[2];
    return true;
  } catch (const CQvDbException& e) {
    return FailDb(e, showErrors);
  }
}

// Catches nothing, unlike the SYSTAB and operator readers: an engine error passes to the caller,
// with rights_ already emptied. False means that the database is closed or that the operator has
// no row.
bool CQvEnvironment::LoadRights() {
  rights_.clear();
  if (!db_.IsOpen()) return false;
  QV_Dbset rs(0, 0, 1, &db_);
  rs.m_strNames[0] = "Expr1000";
  rs.Open("select trim(pwr) from pwr where opno = ?", {operatorNo_});
  bool any = false;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    // The space keeps the texts of neighbouring rows apart: rows "AB" and "CD" give "AB CD ", with
    // a space at the end too.
    rights_ += rs.m_strValues[0] + " ";
    any = true;
  }
  return any;
}

void CQvEnvironment::Close() {
  // The database is closed before the lock is released, so the lock covers the whole time the file
  // is open. opened_ is not reset here, so IsOpen() does not tell whether this has run.
  if (db_.IsOpen()) db_.Close();
  lock_.Release();
}

// Returns false in all cases, so that a check can record, show and return its failure in one
// statement. The text is kept even when it is not shown.
bool CQvEnvironment::Fail(int code, bool showErrors, const std::string& text) {
  lastError_ = code;
  lastErrorText_ = text;
  if (showErrors && !text.empty()) ShowMessage(text, MessageIconOf(code));
  return false;
}

MessageIcon CQvEnvironment::MessageIconOf(int code) {
  // Must come before the next test, because IsFileFault also accepts kStopped and would give it
  // the error sign.
  if (code == openerr::kStopped) return MessageIcon::Information;
  return IsFileFault(code) ? MessageIcon::Error : MessageIcon::Warning;
}

bool CQvEnvironment::FailFile(int code, bool showErrors, const std::string& path, const std::string& cause) {
  return Fail(code, showErrors, FileFaultText(code, path, cause));
}

bool CQvEnvironment::FailProblem(const qvshell::DbFileProblem& p, bool showErrors, const std::string& path) {
  // A stopped wait comes before the fault: its own sentence is told, without the file or a cause.
  if (!p.stopped.empty()) return Fail(openerr::kStopped, showErrors, p.stopped);
  return FailFile(CodeOfFault(p.fault), showErrors, path, p.cause);
}

// The common end of the catch blocks in the table checks. Each code it can record is accepted by
// IsFileFault, which is how Open knows not to try the default operator after an engine error.
bool CQvEnvironment::FailDb(const CQvDbException& e, bool showErrors) {
  const qvshell::DbFileProblem p = qvshell::ProblemOf(e);
  if (!p.stopped.empty()) return Fail(openerr::kStopped, showErrors, p.stopped);
  int code = CodeOfFault(p.fault);
  // A statement on the year tables that the engine or the translator refuses: the
  // tables are not those of a year data file.
  if (const qvdb::EngineFault kind = qvdb::FaultOfCode(e.Code());
      kind == qvdb::EngineFault::Statement || kind == qvdb::EngineFault::None)
    code = openerr::kNotYearFile;
  return FailFile(code, showErrors, db_.IsOpen() ? db_.GetName() : checkedPath_, p.cause);
}

// Unlike FailDb, it does not turn a refused statement into kNotYearFile, and it records nothing.
std::string CQvEnvironment::DbFaultText(const CQvDbException& e, const std::string& path) {
  const qvshell::DbFileProblem p = qvshell::ProblemOf(e);
  if (!p.stopped.empty()) return p.stopped;
  return FileFaultText(CodeOfFault(p.fault), path, p.cause);
}

std::string CQvEnvironment::FileFaultText(int code, const std::string& path, const std::string& cause) {
  const char* p = path.c_str();
  const char* c = cause.c_str();
  switch (code) {
    case openerr::kDamaged: return FormatString("年度数据文件“%s”已损坏，不能使用（%s）！", p, c);
    case openerr::kNotYearFile: return FormatString("“%s”不是本软件的年度数据文件（%s）！", p, c);
    // The lock is the whole cause; another holder's lease is named.
    case openerr::kBusy:
      // The lease phrase is searched for within the cause, which may hold more words; the message
      // then takes the bare phrase only.
      if (cause.find(qvfiles::kLeaseNotGivenBack) != std::string::npos)
        return FormatString("年度数据文件“%s”%s，暂时不能打开，请稍后再试！", p, qvfiles::kLeaseNotGivenBack);
      return FormatString("年度数据文件“%s”正被别的程序锁定，暂时不能打开，请稍后再试！", p);
    case openerr::kInUse: return FormatString("年度数据文件“%s”暂时不能打开（%s）！", p, c);
    default: return FormatString("无法使用年度数据文件“%s”（%s）！", p, c);
  }
}

// Year and extension matter only for kYearMismatch. Codes whose message needs a path or a stored
// value, such as kDamaged or kBadSysTabYear, give "" here and are worded where they arise.
std::string CQvEnvironment::OpenErrorText(int code, int year, const std::string& extension) {
  switch (code) {
    case openerr::kNoFile: return "该文件不存在！";
    case openerr::kEmptyName: return "文件名为空！";
    case openerr::kFolder: return "Quvane账务数据文件不能是文件夹！";
    case openerr::kReadOnly: return "Quvane账务数据文件不能是只读文件！";
    case openerr::kSystem: return "Quvane账务数据文件不能是系统文件！";
    case openerr::kHidden: return "Quvane账务数据文件不能是隐藏文件！";
    case openerr::kBadYearName: return "文件名不是由有效年度构成！";
    case openerr::kNoSysTab: return "无环境信息！";
    case openerr::kYearMismatch:
      return "文件名中的年度与实际账务年度不相符！\n" +
             FormatString("文件名应当改为：“%d.%s”", year, extension.c_str());
    case openerr::kNoOperators: return "本账套无操作员！";
    case openerr::kNoSuchOperator: return "无此操作员！";
    case openerr::kCannotOpen: return "无法打开此文件！";
    default: return {};
  }
}

bool CQvEnvironment::ShowOpenError(int code, bool showErrors, int year, const std::string& extension) {
  if (showErrors) {
    const std::string text = OpenErrorText(code, year, extension);
    // A code without a text here shows nothing. Neither the code nor the text is recorded, as this
    // function has no object.
    if (!text.empty()) ShowMessage(text, MessageIcon::Warning);
  }
  return false;
}

std::string CQvEnvironment::GetUnitName(bool reread) {
  // A failed rereading is not reported: the earlier text is returned, and only the last error
  // tells of it. The other getters with reread work the same way, and one rereading refreshes the
  // values of them all.
  if (reread) ReadSysTab(false);
  return unitName_;
}
std::string CQvEnvironment::GetSupervisorName(bool reread) {
  if (reread) ReadSysTab(false);
  return supervisor_;
}
std::string CQvEnvironment::GetIdentificationCode(bool reread) {
  if (reread) ReadSysTab(false);
  return identification_;
}
std::string CQvEnvironment::GetLegalRepresentative(bool reread) {
  if (reread) ReadSysTab(false);
  return legalRepresentative_;
}
std::string CQvEnvironment::GetSysTabT13(bool reread) {
  if (reread) ReadSysTab(false);
  return t13_;
}
int CQvEnvironment::GetYear(bool reread) {
  // When SYSTAB holds another valid year, ReadSysTab fails but has already set year_, so that year
  // is returned.
  if (reread) ReadSysTab(false);
  return year_;
}
int CQvEnvironment::GetMonth(bool reread) {
  if (reread) ReadSysTab(false);
  return month_;
}
std::string CQvEnvironment::GetMonthText(bool reread) {
  // Adding 100 and dropping the first digit pads with a zero: 3 gives "103" and then "03", 12
  // gives "12". This holds for 0 to 99.
  return std::to_string(GetMonth(reread) + 100).substr(1);
}

std::string CQvEnvironment::GetAdjacentYearFile(bool previous) const {
  const std::string path = folder_ + "/" + std::to_string(previous ? year_ - 1 : year_ + 1) + "." + extension_;
  std::error_code ec;
  // A path that cannot be examined counts as not there; ec keeps the test from raising.
  return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

void CQvEnvironment::SetSysTabTexts(const std::string& unitName, const std::string& supervisor,
                                    const std::string& legalRepresentative, const std::string& t13) {
  // A later getter call with reread replaces these with what SYSTAB holds.
  unitName_ = unitName;
  supervisor_ = supervisor;
  legalRepresentative_ = legalRepresentative;
  t13_ = t13;
}

void CQvEnvironment::SetPathAndOperator(const std::string& path, const std::string& operatorNo) {
  // Nothing is opened or checked: the folder, the year, the operator's name and the password keep
  // their values.
  dataFile_ = path;
  operatorNo_ = operatorNo;
}

std::string CQvEnvironment::SessionSettingsKey(const std::string& internalName, const std::string& versionName) {
  return "Software\\RoZuziv\\" + internalName + "\\" + versionName;
}

namespace {

// The five values of a sign-in under the key; false when the key or a value is missing.
bool ReadSession(const std::string& keyPath, std::string& file, std::string& number, std::string& root,
                 std::string& mode, std::string& style) {
  CQvRegKey key;
  if (key.Open(RegRoot::CurrentUser, keyPath) != 0) return false;
  // Reading stops at the first missing value, so the outputs may be partly filled when this
  // returns false; the caller passes locals for that reason.
  return key.QueryString("DataDir", file) == 0 && key.QueryString("Opno", number) == 0 &&
         key.QueryString("RootDir", root) == 0 && key.QueryString("IsFileDialogOpenMode", mode) == 0 &&
         key.QueryString("ListStyle", style) == 0;
}

// Whether the file's name ends in ".<extension>" (any letter case).
bool HasExtension(const std::string& file, const std::string& extension) {
  const std::size_t slash = file.rfind('/');
  const std::size_t dot = file.rfind('.');
  // A dot before the last "/" belongs to a folder, so "/d.CWD/2024" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return EqualsNoCase(file.substr(dot + 1), extension);
}

}  // namespace

bool CQvEnvironment::LoadSessionSettings(std::string& dataFile, std::string& operatorNo,
                                         const std::string& internalName, const std::string& versionName,
                                         std::string& dataRoot, int& fileDialogMode, int& listStyle,
                                         const std::string& extension) {
  const std::string key = SessionSettingsKey(internalName, versionName);
  std::string file, number, root, mode, style;
  // A sub key lacking one of the five values is passed over like a missing one, and the key itself
  // then supplies all five, so the two are not mixed.
  if (extension.empty() || !ReadSession(key + "\\" + extension, file, number, root, mode, style)) {
    if (!ReadSession(key, file, number, root, mode, style)) return false;
    // When "CWD" is asked for and the key remembers "/d/2024.ABC", nothing is loaded. Without an
    // extension asked for, any file is taken.
    if (!extension.empty() && !HasExtension(file, extension)) return false;
  }
  dataFile = file;
  operatorNo = number;
  dataRoot = root;
  fileDialogMode = TextToInt(mode, 0);
  listStyle = TextToInt(style, 0);
  return true;
}

bool CQvEnvironment::SaveSessionSettings(const std::string& dataFile, const std::string& operatorNo,
                                         const std::string& internalName, const std::string& versionName,
                                         const std::string& dataRoot, int fileDialogMode, int listStyle,
                                         const std::string& extension) {
  std::string key = SessionSettingsKey(internalName, versionName);
  // With an extension only the sub key is written; values in the key itself stay and still serve
  // kinds that have no sub key.
  if (!extension.empty()) key += "\\" + extension;
  // One change: a program killed halfway never remembers one file with the operator or
  // data root of another.
  return CQvRegKey().WriteStrings(RegRoot::CurrentUser, key,
                                  {{"DataDir", dataFile},
                                   {"Opno", operatorNo},
                                   {"IsFileDialogOpenMode", std::to_string(fileDialogMode)},
                                   {"ListStyle", std::to_string(listStyle)},
                                   {"RootDir", dataRoot}});
}
