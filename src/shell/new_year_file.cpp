/*
 * Makes and deletes the year data files of an account-set folder. Creation checks year and folder,
 * fills a database under a work-file name, either from scratch or from a listed year, and then
 * places it under the year's name. An optional carry-over takes that file back, fills it in one
 * transaction and places it again. The order matters throughout: the target is closed before its
 * file is placed or removed, and the wait box goes off before a message appears. Deletion needs
 * the confirmation callback, a yes and exclusive use of the file.
 */
#include "shell/new_year_file.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "foundation/work_files.h"
#include "foundation/user_folders.h"
#include "shell/db_file_fault.h"
#include "shell/qv_app.h"
#include "shell/text_case.h"
#include "shell/year_file_lock.h"

namespace fs = std::filesystem;

namespace {

const char* const kBadFolder = "账套文件夹名无效！";

// The error-code overload makes a file that vanishes during the walk count as unusable instead of
// throwing. Both read and write access are required, so a read-only year file is left out of the
// list.
bool IsUsableFile(const fs::directory_entry& entry) {
  std::error_code ec;
  if (!entry.is_regular_file(ec) || ec) return false;
  std::string name = entry.path().filename().string();
  if (name.empty() || name[0] == '.') return false;  // hidden
  return ::access(entry.path().c_str(), R_OK | W_OK) == 0;
}

// Closes both databases and removes what was made of the new file.
void Discard(CQvDatabase& target, CQvDatabase* source, qvfiles::WorkFile& made) {
  if (source) source->Close();
  target.Close();
  made.Remove();
}

}  // namespace

std::vector<std::string> ListYearFiles(const std::string& folder, const std::string& extension,
                                       const YearFileTest& isYearFile) {
  std::vector<std::string> years;
  std::error_code ec;
  // A folder that cannot be opened sets ec and the loop never runs, giving an empty list. An error
  // while stepping ends the walk and keeps the years found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string year = YearOfFileName(it->path().filename().string(), extension);
    if (year.empty() || !IsUsableFile(*it)) continue;
    if (std::find(years.begin(), years.end(), year) != years.end()) continue;
    // The caller's test comes after the cheaper name, access and duplicate checks; an empty
    // function skips it.
    if (isYearFile && !isYearFile(it->path().string())) continue;
    years.push_back(year);
  }
  std::sort(years.begin(), years.end());
  return years;
}

bool IsNewYearAllowed(const std::string& year, const std::vector<std::string>& listed) {
  // The length and digit checks come first, so that comparing with "1990" as text gives numeric
  // order.
  return year.size() == 4 && IsAllDigits(year) && year >= "1990" &&
         std::find(listed.begin(), listed.end(), year) == listed.end();
}

// The list need not be sorted. With 2019, 2021 and 2023 listed, a new 2022 takes 2021; a new 2018
// finds nothing before it and takes 2019.
std::string ChooseSourceYear(const std::vector<std::string>& listed, const std::string& newYear) {
  std::string before;
  std::string earliest;
  for (const std::string& y : listed) {
    if (y < newYear && y > before) before = y;
    if (earliest.empty() || y < earliest) earliest = y;
  }
  return before.empty() ? earliest : before;
}

std::string ExpandHomeFolder(const std::string& typed) {
  // Only "~" and "~/..." are expanded; a text such as "~x/data" comes back as typed.
  if (typed.empty() || typed[0] != '~' || (typed.size() > 1 && typed[1] != '/')) return typed;
  const std::string home = userdirs::HomeFolder();
  if (home.empty()) return typed;
  std::string expanded = home;
  while (expanded.size() > 1 && expanded.back() == '/') expanded.pop_back();
  return expanded + typed.substr(1);
}

// "/data/books" becomes "/data/books/". The out parameter is written only on success, so the
// caller's value survives a refusal.
bool NormaliseAccountFolder(const std::string& typedText, std::string& folder) {
  const std::string typed = ExpandHomeFolder(typedText);
  if (typed.size() < 2 || typed[0] != '/' || typed[1] == '/') return false;
  if (typed.find_first_of("*?\"<>|:\\") != std::string::npos) return false;
  std::string out = typed;
  if (out.back() != '/') out += '/';
  // Searched after the closing "/" was added; a typed "/data//" is refused here as well.
  if (out.find("//") != std::string::npos) return false;
  // The first folder stands where a drive would: it must be there.
  std::string first = out.substr(0, out.find('/', 1));
  std::error_code ec;
  if (!fs::is_directory(first, ec)) return false;
  folder = out;
  return true;
}

// Needs the trailing "/" that NormaliseAccountFolder adds, since each step takes the text before
// the next slash: "/data/a/b/" visits "/data", "/data/a" and "/data/a/b". Without it the last
// folder would not be made. Folders made before a failure stay.
bool CreateAccountFolders(const std::string& folder) {
  std::error_code ec;
  for (std::size_t pos = folder.find('/', 1); pos != std::string::npos; pos = folder.find('/', pos + 1)) {
    fs::path part = folder.substr(0, pos);
    if (fs::is_directory(part, ec)) continue;
    if (!fs::create_directory(part, ec) || ec) return false;
  }
  return true;
}

// Only the first four characters change: "20240315" moved by 1 gives "20250315". A shift that
// would leave the range 0 to 9999 returns the date as it was.
std::string ShiftDateYears(const std::string& date, int years) {
  if (date.size() != 8 || !IsAllDigits(date)) return date;
  int year = TextToInt(date.substr(0, 4)) + years;
  if (year < 0 || year > 9999) return date;
  return FormatString("%04d", year) + date.substr(4);
}

bool CopyYearInfo(CQvApp& app, CQvDatabase& source, CQvDatabase& target, int newYear,
                  const std::function<void(const std::string&)>& log) {
  QV_Dbset rs(0, 0, 7, &source);
  // The selected expressions have no aliases, so the fields are bound to the names Expr1000 to
  // Expr1006, numbered by their place in the select list.
  for (int i = 0; i < 7; ++i) rs.m_strNames[i] = "Expr100" + std::to_string(i);
  rs.Open("SELECT TRIM(NA),TRIM(KJ),TRIM(AN),TRIM(JT),TRIM(T1),TRIM(T13),TRIM(PY) FROM SYSTAB");
  if (rs.IsEOF()) return false;
  std::vector<std::string> v(rs.m_strValues.begin(), rs.m_strValues.end());
  rs.Close();
  // The new file is not yet in use: one transaction for speed.
  ScopedTransaction tx(target);
  target.Execute("INSERT INTO SYSTAB(NA,KJ,AN,JT,T1,T13,PY,MM) VALUES(?,?,?,?,?,?,?,0)",
                 {v[0], v[1], v[2], v[3], v[4], v[5], newYear}, dbFailOnError);
  // On false the caller throws the whole target file away, so nothing is repaired here.
  if (!app.CopyBaseTables(source, target)) return false;
  if (TableExists(&target, "SysCsTab")) {
    // v[6] is the source's own PY: a source of 2023 and a new year of 2025 give 2, and "20230101"
    // becomes "20250101". The dates are read from the target, so this must follow CopyBaseTables.
    int years = newYear - TextToInt(v[6]);
    QV_Dbset dates(1, 0, 1, &target);
    dates.m_lNames[0] = "CSN";
    dates.m_strNames[0] = "Expr1001";
    dates.Open("Select CSN,RTrim(CsVal) From SysCsTab Where CS=4");
    // The rows are collected and the recordset closed before any update, so the table is not
    // changed while it is being read.
    std::vector<std::pair<long, std::string>> rows;
    for (; !dates.IsEOF(); dates.MoveNext()) rows.emplace_back(dates.m_lValues[0], dates.m_strValues[0]);
    dates.Close();
    for (const auto& [number, value] : rows) {
      std::string moved = ShiftDateYears(value, years);
      if (moved != value)
        target.Execute("Update SysCsTab Set CsVal=? Where CS=4 And CSN=?", {moved, number}, dbFailOnError);
    }
    target.Execute("Delete From SYSCSTAB Where CS=9000", dbFailOnError);
    target.Execute("Delete From SYSCSTAB Where CS=6", dbFailOnError);
  }
  tx.Commit();
  // Runs only after the commit. CreateYearFileIn passes no log and calls its own hook once the
  // file has its name.
  if (log) log("建立年数据文件：" + std::to_string(newYear));
  return true;
}

// A year that is not allowed ends the call without a message. The result's fields are filled only
// by the placed helper, so an exit before it reports created as false.
NewYearResult CreateYearFileIn(CQvApp& app, const std::string& typedFolder, const std::string& year,
                               const std::vector<std::string>& listed, const NewYearHooks& hooks) {
  NewYearResult result;
  if (!IsNewYearAllowed(year, listed)) return result;
  // Asked before the folders are checked and created, so a No leaves nothing new on disk. The
  // expanded path is shown, not the "~" as typed.
  if (!AskYesNo(FormatString("真的要在：\n%s\n位置下建立%s年的数据文件吗？", ExpandHomeFolder(typedFolder).c_str(),
                             year.c_str()),
                {}, false))
    return result;
  std::string folder;
  if (!NormaliseAccountFolder(typedFolder, folder) || !CreateAccountFolders(folder)) {
    ShowMessage(kBadFolder, MessageIcon::Error);
    return result;
  }
  bool waiting = false;
  // Passes only changes on to the hook, so the helpers below can switch the box off without
  // knowing whether it is on.
  auto wait = [&](bool on) {
    if (on == waiting) return;
    waiting = on;
    if (hooks.wait) hooks.wait(on);
  };
  const std::string& ext = app.GetDataFileExtension();
  const std::string path = folder + year + "." + ext;
  // Built as a work file and given its own name only when complete, so that the folder
  // never holds a half-made year file under a year's name.
  qvfiles::WorkFile made;
  const int newYear = TextToInt(year);
  CQvDatabase target;
  CQvDatabase source;
  std::string sourceYear;
  std::string sourcePath;
  // Resets the whole result because it can run after a successful placing: if the second placing,
  // after the carry-over, fails, the file no longer stands under its year's name and created must
  // be false again.
  auto failed = [&](const std::string& cause) {
    result = NewYearResult{};
    wait(false);
    Discard(target, &source, made);
    ShowMessage(FormatString("创建年度文件“%s%s.%s” 失败！", folder.c_str(), year.c_str(), ext.c_str()) + "\n" +
                    FormatString("原因：%s！", cause.c_str()),
                MessageIcon::Error);
    return result;
  };
  // The finished work file takes its year's name: the year is made. False, with the
  // cause, when it cannot.
  auto placed = [&](std::string& cause, qvshell::AfterPlacing after = qvshell::AfterPlacing::LetGo) {
    // On failure the result and the wait box stay untouched, and the caller passes the cause to
    // failed. KeepHeld is used only for the first placing of a copied year, which
    // TakeBackPlacedFile may have to undo.
    if (!qvshell::PlaceNewFile(made, path, cause, after)) return false;
    wait(false);
    result.created = true;
    result.folder = folder;
    result.year = year;
    return true;
  };

  wait(true);
  std::error_code ec;
  // exists follows links and is false for a dangling one, so the link itself is tested too.
  if (fs::exists(path, ec) || fs::is_symlink(path, ec)) return failed("该文件已存在");
  made = qvfiles::WorkFile(path, "new");
  if (qvshell::DbFileProblem p = qvshell::CreateDatabaseFile(target, made); p.fault != qvshell::DbFault::None)
    return failed(p.cause);
  try {
    if (listed.empty()) {
      app.CreateNewYearFile(target, newYear);
    } else {
      // CopyYearInfo inserts into the target's SYSTAB, so the tables are created first.
      app.CreateYearTables(target);
      sourceYear = ChooseSourceYear(listed, year);
      sourcePath = folder + sourceYear + "." + ext;
      // A wait for another program's lock on the source that the person stopped goes on
      // to the stop's own message below.
      bool opened = false;
      try {
        // Any error but a cancelled wait is dropped and leaves opened false, which leads to the
        // message naming the source file.
        opened = OpenDatabaseOrThrow(&source, sourcePath);
      } catch (const CQvDbException& e) {
        if (e.IsCancelled()) throw;
      }
      if (!opened) {
        wait(false);
        Discard(target, &source, made);
        ShowMessage(FormatString("打开年度文件“%s” 失败！", sourcePath.c_str()), MessageIcon::Error);
        return result;
      }
      if (!CopyYearInfo(app, source, target, newYear)) {
        wait(false);
        Discard(target, &source, made);
        ShowMessage(FormatString("从年度文件“%s”拷贝信息失败！", sourcePath.c_str()), MessageIcon::Error);
        return result;
      }
    }
  } catch (const CQvDbException& e) {
    // A wait for another program that the person stopped: no new file, told as his choice.
    if (e.IsCancelled()) {
      wait(false);
      Discard(target, &source, made);
      (void)qvdb::TellIfStopped(e);
      return result;
    }
    return failed(qvdb::CauseText(e));
  }
  if (listed.empty()) {
    // Without a source year there is nothing to carry over, so this way ends with the placing.
    target.Close();
    if (std::string cause; !placed(cause)) return failed(cause);
    ShowMessage(FormatString("年度文件“%s%s.%s” 创建成功！", folder.c_str(), year.c_str(), ext.c_str()),
                MessageIcon::Information);
    return result;
  }
  // The year stands under its name before the person is told that it was made and asked
  // about the carry-over. The carry-over he asks for goes into it under the work file's
  // name again, in one transaction, and the file takes its year's name back only
  // afterwards: a program ended in the middle (killed, a power cut) leaves no year file at
  // all, which the person makes again, never a whole year file without the data he asked
  // to carry over and nothing to say so.
  target.Close();
  if (std::string cause; !placed(cause, qvshell::AfterPlacing::KeepHeld)) return failed(cause);
  if (hooks.log) hooks.log("建立年数据文件：" + std::to_string(newYear));
  const bool carry = AskYesNoCancel(FormatString("年度文件“%s%s.%s” 创建成功！\n\n要执行%s─→%s年数据结转吗？",
                                                 folder.c_str(), year.c_str(), ext.c_str(), sourceYear.c_str(),
                                                 year.c_str())) == Answer::Yes;
  // Cancel counts as No: the year stays, without carried data. The source was kept open for the
  // carry-over and the placed file still held, so both are let go here.
  if (!carry) {
    source.Close();
    made.Release();
    return result;
  }
  auto notCarried = [&](const std::string& cause) {
    ShowMessage(FormatString("从年度文件“%s”结转数据失败，新年度文件中没有结转任何数据！", sourcePath.c_str()) + "\n" +
                    FormatString("原因：%s！", cause.c_str()),
                MessageIcon::Error);
  };
  wait(true);
  if (std::string cause; !qvshell::TakeBackPlacedFile(made, path, cause)) {
    // The year stays as made.
    source.Close();
    made.Release();
    wait(false);
    notCarried(cause);
    return result;
  }
  // A failure is only remembered here, because the file must get its year's name back before the
  // person is told.
  std::optional<CQvDbException> carryFailure;
  qvshell::DbFileProblem reopened = qvshell::OpenDatabaseFile(target, made.Path());
  if (reopened.fault == qvshell::DbFault::None) {
    try {
      // All items or none: a carry-over that stops halfway leaves the new year as made.
      ScopedTransaction carried(target);
      std::vector<int> numbers;
      std::vector<std::string> captions;
      std::vector<std::string> tables;
      app.ListDataItems(numbers, captions, tables);
      // Only the codes are used; the captions and tables are filled by ListDataItems and ignored.
      for (int code : numbers) app.CopyDataItem(code, source, target, nullptr);
      carried.Commit();
    } catch (const CQvDbException& e) {
      carryFailure = e;
    }
  }
  source.Close();
  target.Close();
  // Reached whether or not the reopening or the copying worked, so a failed carry-over still puts
  // the year back. The failure branches below therefore return with created true.
  if (std::string cause; !placed(cause)) return failed(cause);
  if (reopened.fault != qvshell::DbFault::None) {
    if (!reopened.stopped.empty()) ShowMessage(reopened.stopped, MessageIcon::Information);
    else notCarried(reopened.cause);
    return result;
  }
  if (carryFailure) {
    // The cause is shown only if TellIfStopped has not already reported the stop.
    if (!qvdb::TellIfStopped(*carryFailure)) notCarried(qvdb::CauseText(*carryFailure));
    return result;
  }
  if (hooks.transferLog) hooks.transferLog("转账：" + sourceYear + "到" + year);
  ShowMessage("结转完毕！", MessageIcon::Information);
  return result;
}

bool DeleteYearFile(const std::string& path, const std::function<bool(const std::string&)>& adminConfirmed) {
  // A missing callback counts as a refusal, and the confirmation comes before the question.
  if (!adminConfirmed || !adminConfirmed(path)) return false;
  if (!AskYesNo(FormatString("真的要删除下列数据文件吗？\n\t%s", path.c_str()), {}, false)) return false;
  qvshell::CExclusiveYearFileUse use(path);
  std::error_code ec;
  // The removal is tried only with exclusive use granted. fs::remove returns false without an
  // error for a file that does not exist, so that case is reported as a failure too.
  if (!use.Granted() || !fs::remove(path, ec) || ec) {
    ShowMessage("删除数据文件失败，可能是别人正在使用该数据文件！", MessageIcon::Error);
    return false;
  }
  // Told only after the removal succeeded, while the exclusive use is still held.
  use.FileRemoved();
  ShowMessage(FormatString("下列数据文件已被删除！\n\t%s", path.c_str()), MessageIcon::Information);
  return true;
}

bool DeleteListedYearFile(const std::string& folder, const std::string& year, const std::string& extension,
                          const std::function<bool(const std::string&)>& adminConfirmed) {
  // The folder may arrive with its closing "/", as in NewYearResult; stripping it keeps the path
  // and the messages free of a double slash: "/data/books/" with 2024 gives "/data/books/2024."
  // and the extension.
  std::string shown = folder;
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  const std::string path = shown + "/" + year + "." + extension;
  if (!adminConfirmed || !adminConfirmed(path)) return false;
  if (!AskYesNo(FormatString("%s/%s.%s\n真的要删除此年度数据文件吗？", shown.c_str(), year.c_str(), extension.c_str()),
                {}, false))
    return false;
  qvshell::CExclusiveYearFileUse use(path);
  // Refused use and a failed removal get separate messages here, as only the first suggests that
  // somebody else has the file open.
  if (!use.Granted()) {
    ShowMessage(FormatString("删除年度数据文件：\n%s/%s.%s\n失败，可能是别人正在使用该数据文件！", shown.c_str(),
                             year.c_str(), extension.c_str()),
                MessageIcon::Error);
    return false;
  }
  std::error_code ec;
  if (!fs::remove(path, ec) || ec) {
    ShowMessage(FormatString("删除年度数据文件：\n%s/%s.%s\n失败！", shown.c_str(), year.c_str(), extension.c_str()),
                MessageIcon::Error);
    return false;
  }
  // No success message follows; the caller learns it from the return value.
  use.FileRemoved();
  return true;
}
