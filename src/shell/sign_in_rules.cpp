/*
 * Decides whether a year data file may be entered and prepares it for use. ReadVersionStamp turns
 * the stamp rows into a FileVersionStamp, and AcceptFileVersion compares that with the program's
 * version and asks the person where needed. BringIntoService then calls EnsureWholeCalendar and
 * StampYearFileVersion, in that order, on the open database. The remaining functions work on their
 * arguments alone, except that TreeLabelsForPath also looks at the disk.
 */
#include "shell/sign_in_rules.h"

#include <filesystem>
#include <system_error>

#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/period_calendar.h"
#include "shell/qv_app.h"
#include "shell/text_case.h"

namespace fs = std::filesystem;

FileVersionStamp ReadVersionStamp(CQvDatabase& db) {
  FileVersionStamp stamp;
  CSysParam param(&db);
  CSysParam row;
  // Without row 1 the -1 defaults go back. CompareFileVersion ranks them below any program version
  // from 0 up, so an unstamped file leads to the upgrade question, with an empty product name.
  if (param.Load(kVersionStampCode, 1, &row) <= 0) return stamp;
  constexpr std::string_view kBlanks = " \t\r\n";
  stamp.formatMark = TextToLong(row.m_strCsNa);
  std::string value = row.m_strCsVal;
  // The major version fills the first four characters, the minor version follows.
  std::string major = value.substr(0, std::min<std::size_t>(4, value.size()));
  // Version 12, minor 3 is stored as "12  3": the cut gives "12  " and "3", and removing the
  // padding leaves 12 and 3. A value of four characters or fewer has no minor part.
  std::string minor = value.size() > 4 ? value.substr(4) : std::string();
  stamp.major = TextToLong(RemoveChars(major, kBlanks));
  stamp.minor = TextToLong(RemoveChars(minor, kBlanks));
  CSysParam product;
  if (param.Load(kVersionStampCode, 2, &product) > 0) stamp.productText = product.m_strCsVal;
  return stamp;
}

VersionVerdict CompareFileVersion(const FileVersionStamp& stamp, int major, int minor) {
  // The minor number counts only between equal majors: a stamp of 7.2 is newer than program 6.9,
  // although 2 is less than 9.
  if (stamp.major > major || (stamp.major == major && stamp.minor > minor)) return VersionVerdict::Newer;
  if (stamp.major < major || (stamp.major == major && stamp.minor < minor)) return VersionVerdict::Older;
  return VersionVerdict::Same;
}

bool AcceptFileVersion(const FileVersionStamp& stamp, int major, int minor) {
  switch (CompareFileVersion(stamp, major, minor)) {
    case VersionVerdict::Newer:
      ShowMessage(FormatString("这是高版本软件“%s”创建的数据文件,不能打开！", stamp.productText.c_str()),
                  MessageIcon::Error);
      return false;
    case VersionVerdict::Older:
      // Any answer but Yes refuses the file, Cancel included. A Yes only lets the sign-in go on;
      // nothing is converted here.
      if (AskYesNoCancel(FormatString("这是低版本软件“%s”创建的数据文件，要升级数据吗？", stamp.productText.c_str())) !=
          Answer::Yes)
        return false;
      break;
    case VersionVerdict::Same:
      break;
  }
  // 0 is the mark StampYearFileVersion writes and -1 means there was no row, so neither brings the
  // notice. Another mark is reported but does not block the file, and the next stamping replaces
  // it with 0.
  if (stamp.formatMark != 0 && stamp.formatMark != -1)
    ShowMessage(std::string("此文件中的数据原来是SQL Server数据库格式的，") +
                    "用此版软件打开后，需要手工修改部份公式，方可正常使用！",
                MessageIcon::Information);
  return true;
}

std::string ProductVersionText(const CQvApp& app) {
  std::string version = app.GetLongVersion();
  // Fallback when the program has no long version: prefix "V", text "5" and minor 2 give "V5.2".
  if (version.empty())
    version = FormatString("%s%s.%d", app.GetVersionPrefix().c_str(), app.GetVersionText().c_str(),
                           app.GetMinorVersion());
  return app.GetTitle() + "（" + version + "版）";
}

void StampYearFileVersion(CQvDatabase& db, const CQvApp& app) {
  // One transaction: a program killed between the removal of the old stamp and the
  // writing of the new one would leave a file without a stamp, which every later
  // sign-in takes for one of an older program. The write lock is taken first, so that
  // the product text compared is the one replaced.
  ScopedTransaction tx(db);
  CSysParam param(&db);
  param.Delete(kVersionStampCode, 1);
  CSysParam stamp;
  stamp.Set(kVersionStampCode, 1, "0", app.GetVersionStamp());
  param.Insert(stamp, nullptr, dbFailOnError);

  const std::string product = ProductVersionText(app);
  CSysParam stored;
  // Row 1 is replaced on every call, row 2 only when it is missing or differs by more than ASCII
  // letter case.
  if (param.Load(kVersionStampCode, 2, &stored) <= 0 || AsciiUpper(stored.m_strCsVal) != AsciiUpper(product)) {
    param.Delete(kVersionStampCode, 2);
    CSysParam row;
    row.Set(kVersionStampCode, 2, "", product);
    param.Insert(row, nullptr, dbFailOnError);
  }
  tx.Commit();
}

bool EnsureWholeCalendar(CQvDatabase& db, int year) {
  // Only values of exactly eight characters count, trailing blanks aside, so a blank or shortened
  // date lowers the count and causes a rebuild.
  long dates = QueryLongValue("Select Count(*) From SysCsTab Where CS=4 And Len(RTrim(CsVal))=8", db);
  if (dates == 13) return false;
  CPeriodCalendar::CreateDefault(db, year);
  return true;
}

// A default-constructed previous has an empty number and file, so a first sign-in cannot pass on
// empty fields that happen to match. A stored password that has changed since then fails the
// comparison and must be typed.
bool MaySkipPassword(const SignedInOperator& previous, const SignedInOperator& chosen, const std::string& typed) {
  // Only the same operator of the same file signing in again keeps his password: equal
  // names and stored values alone would let one operator in as another.
  return typed.empty() && !previous.number.empty() && previous.number == chosen.number &&
         previous.name == chosen.name && previous.password == chosen.password && !previous.file.empty() &&
         SamePath(previous.file, chosen.file);
}

std::string SignInDataRoot(const std::string& dataRoot, const std::string& path) {
  std::string root = dataRoot;
  if (!path.empty() && !StartsWithFolder(path, root)) {
    // With root "/data" and path "/tmp/a/2023.abc" the root becomes "/tmp/a". A bare file name has
    // no folder and gives an empty root.
    std::string::size_type slash = path.rfind('/');
    root = slash == std::string::npos ? std::string() : path.substr(0, slash);
  }
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::vector<std::string> TreeLabelsForPath(const std::string& dataRoot, const std::string& path,
                                           const std::string& extension) {
  std::vector<std::string> labels;
  std::string root = dataRoot;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty() || !StartsWithFolder(path, root)) return labels;
  labels.push_back(root);
  // The rest normally starts with "/", so its first part is empty and is skipped below:
  // "/a/2023.abc" yields "", "a" and "2023.abc".
  std::string rest = path.substr(root.size());
  fs::path current(root);
  std::size_t pos = 0;
  while (pos <= rest.size()) {
    std::size_t slash = rest.find('/', pos);
    std::string part = rest.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    // One past the end stops the loop after the last part; pos equal to the size still gets a
    // turn, which finds an empty part.
    pos = slash == std::string::npos ? rest.size() + 1 : slash + 1;
    if (part.empty()) continue;
    current /= part;
    // The error_code overload keeps a missing or unreadable folder from throwing; the walk ends
    // with the labels found so far.
    std::error_code ec;
    fs::file_status status = fs::status(current, ec);
    if (ec || !fs::exists(status)) break;
    if (fs::is_directory(status)) {
      labels.push_back(part);
      continue;
    }
    // A file ends the walk whether or not its name yields a year; only the label depends on that.
    std::string year = YearOfFileName(part, extension);
    if (!year.empty()) labels.push_back(YearLabel(year));
    break;
  }
  return labels;
}

int ChooseOperatorItem(const std::vector<std::string>& items, const std::string& operatorText) {
  // An empty operator text matches the first item, so the fallback below serves an unmatched text
  // or an empty list.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].compare(0, operatorText.size(), operatorText) == 0) return static_cast<int>(i);
  return items.size() >= 2 ? 1 : -1;
}

std::string FolderOfYearFile(const std::string& path, const std::string& extension) {
  // For extension "abc" the tail is 9, so "/data/2023.abc" with its 14 characters keeps the first
  // 5, "/data".
  std::size_t tail = 6 + extension.size();  // "/", four digits, "." and the extension
  return path.size() > tail ? path.substr(0, path.size() - tail) : std::string();
}

std::string YearOfYearFile(const std::string& path, const std::string& extension) {
  // One less than the tail above, as the slash is not needed: a bare "2023.abc" has a year but no
  // folder.
  std::size_t tail = extension.size() + 5;
  return path.size() >= tail ? path.substr(path.size() - tail, 4) : std::string();
}
