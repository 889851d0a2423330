/*
 * Turns a small summary program, the text naming file kind, folders, years, report numbers and
 * sub-tables, into a list of source reports, and adds those reports up into a target report.
 * ParseSummaryProgram reads the text and hands each closed block to ExpandBlock, which checks the
 * items, walks the folders through SummaryFiles and collects sources of the form path\number\sub.
 * RunSummary then loads the sources one by one and accumulates them into a copy of the target's
 * values, which it returns without changing the document. Disk and database access sits behind
 * SummaryFiles and SummaryYearFile, implemented here by DiskFiles and DiskYearFile. The remaining
 * functions convert the program between its stored and its edited form.
 */
#include "report/report_summary.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <filesystem>
#include <system_error>

#include "formula/fetch_cache.h"
#include "formula/formula_file_context.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"
#include "report/qvbb_doc.h"
#include "report/report_catalog_entry.h"
#include "report/report_evaluator_setup.h"

namespace qvbb {

namespace {

constexpr char kEsc = '\x1b';
constexpr const char* kBlanks = " \t\r\n";

// Text of nothing but blanks gives an empty string, which the callers test for to skip an item.
std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

std::string AsciiLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Empty items are kept: "a;;b" gives three items and an empty value gives one empty item. The
// callers therefore skip empties themselves, so a trailing semicolon does no harm.
std::vector<std::string> SplitItems(const std::string& value) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = value.find(';', start);
    items.push_back(value.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return items;
}

// Empty text is not a number, which is what makes SplitRange reject ":5" and "5:".
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "a" or "a:b" into its two ends; false when not two ends of digits.
bool SplitRange(const std::string& item, std::string& from, std::string& to) {
  // The split is at the first colon: "2020:2023" gives 2020 and 2023, and "7" gives 7 for both
  // ends. With "1:2:3" the second end would be "2:3", which fails the digit test.
  const std::size_t colon = item.find(':');
  from = item.substr(0, colon);
  to = colon == std::string::npos ? from : item.substr(colon + 1);
  return AllDigits(from) && AllDigits(to);
}

// Fails on empty text, on trailing characters and on values above INT_MAX. The parse is done in
// long long, so a number just past the int range is read correctly and then refused instead of
// wrapping.
bool ReadNumber(const std::string& digits, long long& value) {
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() && value <= INT_MAX;
}

// Lines are counted from 0 while parsing and shown from 1.
std::string LineError(int line, const std::string& what) {
  return "第" + std::to_string(line + 1) + "行错误：\n\n" + what;
}

// The values index kKeywords and both arrays of Block, so the order here and the order of the
// words must stay the same. kKeywordCount has to remain last.
enum Keyword { kFile, kFolders, kYears, kNumbers, kSubTables, kKeywordCount };
constexpr std::array<const char*, kKeywordCount> kKeywords = {"文件", "账套位置", "年度", "母表号", "子表号"};

// What one block has said so far: the raw text after each keyword and the zero-based line where
// that keyword last stood, kept for error messages. An empty value stands for a keyword that was
// left out or left blank.
struct Block {
  std::array<std::string, kKeywordCount> values;
  std::array<int, kKeywordCount> lines{};
};

// A bare file name lies in "."; for a file directly under the root the slash itself is kept, so
// "/2026.bmd" gives "/" and not an empty path.
std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut == 0 ? 1 : cut);
}

// "/data/2026.bmd" gives "2026", which ExpandBlock uses as the default year. The folder is cut off
// first so that a dot in a folder name is not taken for the extension's.
std::string StemOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// The search runs on a lowered copy while the output is taken from the original. That works
// because AsciiLower changes bytes one for one, so an offset in the copy is the same offset in the
// text. Replacements are not searched again, so a replacement containing the key cannot loop.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with, bool ignoreCase) {
  if (what.empty()) return text;
  std::string probe = ignoreCase ? AsciiLower(text) : text;
  const std::string key = ignoreCase ? AsciiLower(what) : what;
  std::string out;
  std::size_t at = 0;
  while (true) {
    const std::size_t found = probe.find(key, at);
    if (found == std::string::npos) break;
    out.append(text, at, found - at);
    out += with;
    at = found + key.size();
  }
  out.append(text, at, std::string::npos);
  return out;
}

// Whether path lies inside folder (both resolved).
bool Inside(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  if (folder == "/") return !path.empty() && path[0] == '/';
  // The character after the prefix must be a slash, otherwise "/database" would count as lying
  // inside "/data".
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

// The year files of one folder that the year ranges name, in range order. The kind is
// matched without regard to case: "文件 BMD" names the units' "2026.bmd" as well.
std::vector<std::string> YearFilesIn(const SummaryFolder& folder, const std::string& extension,
                                     const std::vector<std::pair<long long, long long>>& ranges) {
  // Ranges form the outer loop, so "2025;2020:2021" puts 2025 first. Overlapping ranges can name a
  // file twice; ParseSummaryProgram removes the repeated sources at its end.
  std::vector<std::string> out;
  for (const auto& [first, last] : ranges)
    for (const std::string& name : folder.yearFiles) {
      long long year = 0;
      // A matching name is four year digits, one separator and the extension: for "bmd" that is 5
      // + 3 = 8 characters, as in "2026.bmd". The separator itself was checked when the folder was
      // listed. The length test comes first, so the substr calls stay within the name.
      if (name.size() != 5 + extension.size() || !EqualsNoCase(std::string_view(name).substr(5), extension) ||
          !ReadNumber(name.substr(0, 4), year) || !AllDigits(name.substr(0, 4)))
        continue;
      if (year >= first && year <= last) out.push_back((folder.path == "/" ? "" : folder.path) + "/" + name);
    }
  return out;
}

// The sources of one year file; false (told in an information box naming the file) when
// it cannot be opened or its catalogue cannot be read.
bool SourcesOfFile(const std::string& path, SummaryFiles& files,
                   const std::vector<std::pair<long long, long long>>& numberRanges,
                   const std::vector<std::string>& subPatterns, std::vector<std::string>& sources) {
  // Sources are gathered aside and appended at the end, so a file whose catalogue fails halfway
  // contributes nothing instead of a part of its reports.
  std::vector<std::string> found;
  try {
    std::unique_ptr<SummaryYearFile> file = files.Open(path);
    if (!file) {
      ShowMessage("打开数据库" + path + "失败！", MessageIcon::Information);
      return false;
    }
    // The order is number range, report number, pattern, sub-table. A sub-table matching two
    // patterns appears twice here and is reduced to one later.
    for (const auto& [from, to] : numberRanges)
      for (int number : file->ReportNumbers(from, to))
        for (const std::string& pattern : subPatterns)
          for (const std::string& sub : file->SubTables(number, pattern))
            found.push_back(path + "\\" + std::to_string(number) + "\\" + sub);
  } catch (const CQvDbException& e) {
    // A database that is no year data file (another program's, named like one).
    ShowMessage("数据库" + path + "中读不出报表目录（" + qvdb::CauseText(e) + "），已跳过该文件！",
                MessageIcon::Information);
    return false;
  }
  sources.insert(sources.end(), found.begin(), found.end());
  return true;
}

// Expands one block into sources; a failure's message names the keyword's line.
ParseOutcome ExpandBlock(const Block& block, const SummaryTarget& target, SummaryFiles& files,
                         std::vector<std::string>& sources) {
  // A keyword without a value falls back to the target's own property, so an empty block describes
  // the target itself: its kind of file, folder, year, number and sub-table.
  auto value = [&](Keyword k, const std::string& fallback) {
    return block.values[k].empty() ? fallback : block.values[k];
  };
  const std::string extension = value(kFile, target.extension);
  const std::string folders = value(kFolders, FolderOf(target.yearFile));
  const std::string years = value(kYears, StemOf(target.yearFile));
  const std::string numbers = value(kNumbers, std::to_string(target.number));
  const std::string patterns = value(kSubTables, target.subNumber);

  // Every year and number item is checked before any folder is walked.
  std::vector<std::pair<long long, long long>> yearRanges;
  for (const std::string& item : SplitItems(years)) {
    if (item.empty()) continue;
    std::string from, to;
    long long a = 0, b = 0;
    // Both ends of a year need exactly four digits and must not run backwards: "2020:2022" becomes
    // the pair (2020, 2022), while "20:22" and "2022:2020" are errors.
    if (!SplitRange(item, from, to) || from.size() != 4 || to.size() != 4 || !ReadNumber(from, a) ||
        !ReadNumber(to, b) || a > b)
      return {false, LineError(block.lines[kYears], "年度错误！")};
    yearRanges.emplace_back(a, b);
  }
  std::vector<std::pair<long long, long long>> numberRanges;
  for (const std::string& item : SplitItems(numbers)) {
    if (item.empty()) continue;
    std::string from, to;
    long long a = 0, b = 0;
    // Report numbers may have any count of digits up to the int limit, so "5" becomes (5, 5) and
    // "1:20" becomes (1, 20).
    if (!SplitRange(item, from, to) || !ReadNumber(from, a) || !ReadNumber(to, b) || a > b)
      return {false, LineError(block.lines[kNumbers], "母表号错误！")};
    numberRanges.emplace_back(a, b);
  }
  // The part after the last backslash: "01\02" gives "02". Without a backslash find_last_of
  // returns npos, npos + 1 wraps to 0, and the whole sub-number is taken.
  const std::string lastLevel = target.subNumber.substr(target.subNumber.find_last_of('\\') + 1);
  std::vector<std::string> subPatterns;
  for (const std::string& item : SplitItems(patterns)) {
    // A dot stands for the target's full sub-number and #XH, in either case, for its last level.
    // With the target "01\02", the item "03\#xh" becomes "03\02". Patterns that come out empty are
    // dropped.
    std::string pattern = ReplaceAll(Trim(item), ".", target.subNumber, false);
    pattern = ReplaceAll(pattern, "#XH", lastLevel, true);
    if (!pattern.empty()) subPatterns.push_back(pattern);
  }

  // Programs arrive in other units' report files too: only the data folders are walked.
  std::vector<std::string> allowed;
  std::string allowedText;
  for (const std::string& f : target.dataFolders) {
    if (Trim(f).empty()) continue;
    // Allowed folders are resolved the same way as the requested location below, so links and ".."
    // are settled before the two are compared.
    allowed.push_back(files.ResolvedPath(f));
    allowedText += (allowedText.empty() ? "“" : "、“") + f + "”";
  }
  // The folder of the target's own year file is accepted even when it is not among the data
  // folders, since it is also the default location. The message names it only when no data folder
  // is set.
  allowed.push_back(files.ResolvedPath(FolderOf(target.yearFile)));
  if (allowedText.empty()) allowedText = "“" + FolderOf(target.yearFile) + "”";
  auto cancelled = [&target] { return target.cancelled && target.cancelled(); };

  for (const std::string& folderItem : SplitItems(folders)) {
    // A location ends at its first NUL, as the system reads a name: the bytes after it
    // would name no folder, and every folder below would list the same one again.
    std::string root = Trim(folderItem.substr(0, folderItem.find('\0')));
    // One trailing separator is removed, but a lone "/" is kept because it is the root folder
    // itself.
    if (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.pop_back();
    if (root.empty()) continue;
    // The check uses the resolved path, while the walk and the resulting source paths keep the
    // spelling given in the program.
    const std::string resolved = files.ResolvedPath(root);
    if (std::none_of(allowed.begin(), allowed.end(), [&](const std::string& f) { return Inside(resolved, f); }))
      return {false, LineError(block.lines[kFolders], "账套位置“" + root + "”不在数据文件夹" + allowedText +
                                                       "之内，不能汇总！")};
    // Each location gets its own walk and so its own entry limit. Sources collected from earlier
    // locations stay in the list if a later one fails.
    const SummaryWalk walk = files.Walk(root, extension, target.cancelled);
    if (walk.end == WalkEnd::Cancelled) return {false, {}, true};
    if (walk.end == WalkEnd::TooLarge)
      return {false, LineError(block.lines[kFolders],
                               "账套位置“" + root + "”下的文件夹和文件太多，请指定更具体的账套位置！")};
    for (const SummaryFolder& folder : walk.folders)
      for (const std::string& path : YearFilesIn(folder, extension, yearRanges)) {
        // Tested again before each file, because the walk is over by now and opening databases can
        // take a while.
        if (cancelled()) return {false, {}, true};
        (void)SourcesOfFile(path, files, numberRanges, subPatterns, sources);
      }
  }
  return {};
}

// ---- the disk ----

class DiskYearFile final : public SummaryYearFile {
 public:
  explicit DiskYearFile(std::unique_ptr<CQvDatabase> db) : db_(std::move(db)) {}
  std::vector<int> ReportNumbers(long long from, long long to) override {
    std::vector<CReportCatalogEntry> rows;
    (void)CReportCatalogEntry::Query("Where nNo>=? And nNo<=? Order by nNo", {qvdb::SqlValue(static_cast<std::int64_t>(from)), qvdb::SqlValue(static_cast<std::int64_t>(to))},
                                     rows, *db_);
    std::vector<int> numbers;
    // The rows are ordered by nNo, so repeats of a number stand next to each other and comparing
    // with the last one kept is enough: 5, 5, 7 gives 5, 7.
    for (const CReportCatalogEntry& e : rows)
      if (numbers.empty() || numbers.back() != e.nNo) numbers.push_back(e.nNo);
    return numbers;
  }
  // The pattern goes into a Like condition, so its wildcards select several sub-tables at once. It
  // becomes part of the statement text and is therefore quoted, while the number is passed as a
  // parameter. Rtrim keeps trailing blanks in the stored column from spoiling the match.
  std::vector<std::string> SubTables(int number, const std::string& pattern) override {
    std::vector<CReportCatalogEntry> rows;
    (void)CReportCatalogEntry::Query(
        "Where nNo=? And Rtrim(sSubNo) Like " + jetsql::QuoteLiteral(pattern) + " Order By sSubNo",
        {qvdb::SqlValue(static_cast<std::int64_t>(number))}, rows, *db_);
    std::vector<std::string> subs;
    for (const CReportCatalogEntry& e : rows)
      if (!e.sSubNo.empty()) subs.push_back(e.sSubNo);  // the report's own entry is no sub-table
    return subs;
  }

 private:
  std::unique_ptr<CQvDatabase> db_;
};

// The file system and real databases behind SummaryFiles. The limits bound a walk's depth and the
// number of directory entries it may read.
class DiskFiles final : public SummaryFiles {
 public:
  explicit DiskFiles(const SummaryWalkLimits& limits) : limits_(limits) {}

  SummaryWalk Walk(const std::string& folder, const std::string& extension,
                   const std::function<bool()>& cancelled) override {
    SummaryWalk walk;
    struct stat st {};
    // A name holding a NUL is no folder (the system would see only its part before it).
    if (folder.find('\0') != std::string::npos) return walk;
    // stat follows links, so the starting folder may itself be a link; the folders below are
    // examined with lstat. A location that is missing or no folder yields a walk without folders,
    // not an error.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return walk;
    // One counter is shared by the whole recursion, so the limit applies to the walk as a whole
    // and not to each folder.
    long entries = 0;
    Collect(folder, 0, st.st_dev, extension, cancelled, entries, walk);
    return walk;
  }
  std::string ResolvedPath(const std::string& path) override {
    std::error_code ec;
    // weakly_canonical resolves links and ".." for the part of the path that exists and normalises
    // the rest. If that fails, a purely textual normalisation is used. Trailing slashes are cut
    // afterwards because Inside compares whole prefixes and expects the slash after the folder.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    std::string text = ec ? std::filesystem::path(path).lexically_normal().string() : resolved.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  }
  std::unique_ptr<SummaryYearFile> Open(const std::string& path) override {
    auto db = std::make_unique<CQvDatabase>();
    try {
      // A refusal and an exception both end as null, so SourcesOfFile has one case to report and
      // the expansion goes on with the next file.
      if (!OpenDatabaseReadOnly(db.get(), path)) return nullptr;
    } catch (const CQvDbException&) {
      return nullptr;
    }
    return std::make_unique<DiskYearFile>(std::move(db));
  }

 private:
  // Lists the folder, then walks the folders below it in name order. Links are not
  // followed (no loops) and no other file system is entered (no network shares or
  // system trees mounted below).
  void Collect(const std::string& folder, int depth, dev_t device, const std::string& extension,
               const std::function<bool()>& cancelled, long& entries, SummaryWalk& walk) {
    // Once a limit or a cancel has ended the walk, the remaining calls in the callers' loops
    // return here at once.
    if (walk.end != WalkEnd::Done) return;
    if (cancelled && cancelled()) {
      walk.end = WalkEnd::Cancelled;
      return;
    }
    SummaryFolder here{folder, {}};
    std::vector<std::string> below;
    if (DIR* dir = ::opendir(folder.c_str())) {  // a folder that cannot be listed adds nothing below it
      while (const dirent* d = ::readdir(dir)) {
        // Every entry read counts, "." and ".." included, since the limit is on the work done and
        // not on the files found.
        if (++entries > limits_.maxEntries) {
          walk.end = WalkEnd::TooLarge;
          break;
        }
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // The root already ends in a slash; the special case avoids paths like "//name".
        const std::string path = folder == "/" ? "/" + name : folder + "/" + name;
        // lstat describes a link itself and not its goal, so a link is neither a folder nor a
        // regular file below and is passed over. An entry that vanished since it was listed is
        // skipped too.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode) && st.st_dev == device) below.push_back(path);
        else if (S_ISREG(st.st_mode) && name.size() == 5 + extension.size() && name[4] == '.') here.yearFiles.push_back(name);
      }
      ::closedir(dir);
    }
    // Placed after closedir, so the handle is released even when the entry limit broke the loop.
    // The folder that was cut short is not added.
    if (walk.end != WalkEnd::Done) return;
    // readdir gives no fixed order; sorting makes the order of the sources the same from run to
    // run.
    std::sort(here.yearFiles.begin(), here.yearFiles.end());
    // A folder is added before those below it, so its year files come first.
    walk.folders.push_back(std::move(here));
    // The start has depth 0. Folders at maxDepth are still listed themselves, but those below them
    // are not entered.
    if (depth >= limits_.maxDepth) return;
    std::sort(below.begin(), below.end());
    for (const std::string& sub : below) Collect(sub, depth + 1, device, extension, cancelled, entries, walk);
  }

  SummaryWalkLimits limits_;
};

}  // namespace

std::unique_ptr<SummaryFiles> MakeDiskSummaryFiles(const SummaryWalkLimits& limits) {
  return std::make_unique<DiskFiles>(limits);
}

// The index is the scale setting, 0 to 6, so entry 3 is the thousandfold one. The range accepted
// by ReadSummaryProgram must match the number of names.
const std::vector<std::string>& SummaryScaleNames() {
  static const std::vector<std::string> names = {"不缩小", "十  倍", "一百倍", "一千倍", "一万倍", "十万倍", "百万倍"};
  return names;
}

// Settings are stored as three digits and an escape character before the text. "231" and the
// escape give scale 2, decimals 3 and clearing on.
SummaryProgram ReadSummaryProgram(const std::string& stored) {
  SummaryProgram out;
  const std::size_t esc = stored.find(kEsc);
  // Only an escape at index 3 marks a settings header, which also guarantees that the three
  // characters read below exist. Otherwise the settings keep their defaults.
  if (esc == 3) {
    // A character outside its range gives the fallback for that setting alone; the other two are
    // still read.
    auto digit = [&](int i, int low, int high, int fallback) {
      const char c = stored[static_cast<std::size_t>(i)];
      const int v = c - '0';
      return v >= low && v <= high ? v : fallback;
    };
    out.settings.scale = digit(0, 0, 6, 0);
    out.settings.decimals = digit(1, 0, 6, 2);
    out.settings.clear = digit(2, 0, 1, 1) == 1;
  }
  out.text = esc == std::string::npos ? stored : stored.substr(esc + 1);
  return out;
}

std::string DefaultSummaryProgram(const std::string& extension) {
  return "开始\r\n"
         "  文件 " + extension + " //在此输入要汇总的文件类型标识\r\n"
         "  账套位置  //请在此处输入要汇总的账套位置\r\n"
         "  年度    //请在此处输入要汇总的年份\r\n"
         "  母表号  //请在此处输入要汇总的母表号\r\n"
         "  子表号  //请在此处输入要汇总的子表号\r\n"
         "结束\r\n";
}

// The counterpart of ReadSummaryProgram. Default settings are written without a header. Each
// setting must fit one digit: scale 3, decimals 0 and no clearing give "300" and the escape.
std::string ComposeSummaryProgram(const SummaryProgram& program) {
  if (program.settings == SummarySettings{}) return program.text;
  std::string header;
  header += static_cast<char>('0' + program.settings.scale);
  header += static_cast<char>('0' + program.settings.decimals);
  header += program.settings.clear ? '1' : '0';
  header += kEsc;
  return header + program.text;
}

// CR LF, a lone CR and a lone LF each become one CR LF, so text that is already in this form comes
// back unchanged.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string StoredSummaryProgram(const SummaryProgram& program, const std::string& extension) {
  const std::string text = Trim(WithCrLf(ComposeSummaryProgram(program)));
  // An untouched template is stored as empty text. Non-default settings put a header in front, so
  // the comparison fails and they are kept even with the template's text.
  if (AsciiLower(text) == AsciiLower(Trim(DefaultSummaryProgram(extension)))) return {};
  return text;
}

// A scanner without separate tokens: at each position it tries line end, comment, block word,
// keyword and space, and whatever is left belongs to the current keyword's value. For example, 年度
// followed by 2020:2022;2025 stores "2020:2022;2025" for the years. Blocks are expanded as soon as
// they close, so an error further down comes after the earlier blocks' folders were walked.
ParseOutcome ParseSummaryProgram(const std::string& program, const SummaryTarget& target, SummaryFiles& files,
                                 std::vector<std::string>& sources) {
  // Line ends are reduced to a single LF first, so that counting LF characters gives the right
  // line for messages, and tabs become spaces so one test covers both.
  std::string text;
  text.reserve(program.size());
  for (std::size_t i = 0; i < program.size(); ++i) {
    char c = program[i];
    if (c == '\r') {
      if (i + 1 < program.size() && program[i + 1] == '\n') ++i;
      c = '\n';
    } else if (c == '\t') {
      c = ' ';
    }
    text += c;
  }
  ParseOutcome outcome;
  bool open = false;
  Block block;
  int current = -1;
  int line = 0;
  std::size_t i = 0;
  auto startsWith = [&](const char* word) { return text.compare(i, std::char_traits<char>::length(word), word) == 0; };
  while (i < text.size()) {
    const char c = text[i];
    // A line end does not close a value; the text on the next line continues it until another
    // keyword or block word comes.
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    // Comments are recognised before any word, so keywords inside them have no effect. Without a
    // closing mark the comment runs to the end of the text.
    if (startsWith("/*")) {
      const std::size_t end = text.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? text.size() : end + 2;
      // Skipped line ends must be counted here, or messages after a multi-line comment would name
      // too early a line.
      line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                          text.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
      i = stop;
      continue;
    }
    if (startsWith("//")) {
      const std::size_t end = text.find('\n', i);
      // Stops on the LF and not behind it, so that the line-end branch above counts it.
      i = end == std::string::npos ? text.size() : end;
      continue;
    }
    if (startsWith("开始")) {
      if (open) {
        outcome = {false, LineError(line, "“开始”无“结束”配对！")};
        break;
      }
      open = true;
      // Starting afresh keeps values of the previous block, or of keywords written between blocks,
      // from leaking into this one.
      block = Block{};
      current = -1;
      i += std::char_traits<char>::length("开始");
      continue;
    }
    if (startsWith("结束")) {
      if (!open) {
        outcome = {false, LineError(line, "“结束”无“开始”配对！")};
        break;
      }
      open = false;
      // Sources are appended to those of earlier blocks. A cancelled expansion is also not ok and
      // ends the parse, with its outcome passed on as it is.
      outcome = ExpandBlock(block, target, files, sources);
      if (!outcome.ok) break;
      i += std::char_traits<char>::length("结束");
      continue;
    }
    bool keyword = false;
    for (int k = 0; k < kKeywordCount; ++k) {
      if (startsWith(kKeywords[static_cast<std::size_t>(k)])) {
        current = k;
        // A repeated keyword moves the line used in messages, while its text is added to the value
        // already there.
        block.lines[static_cast<std::size_t>(k)] = line;
        i += std::char_traits<char>::length(kKeywords[static_cast<std::size_t>(k)]);
        keyword = true;
        break;
      }
    }
    if (keyword) continue;
    if (c == ' ') {
      ++i;
      continue;
    }
    // Text is accepted only inside a block and after a keyword; plain text between blocks is an
    // error unless it is a comment.
    if (current < 0 || !open) {
      outcome = {false, LineError(line, "无先导词！")};
      break;
    }
    block.values[static_cast<std::size_t>(current)] += c;
    ++i;
  }
  // Done once over all blocks, and also after a failure, because overlapping ranges, patterns or
  // locations can name the same report several times.
  RemoveDuplicateSources(sources);
  return outcome;
}

// Reads an edited list with one source per line. Any kind of line end is accepted, blanks around a
// line are removed and empty lines are dropped.
std::vector<std::string> SplitSourceLines(const std::string& text) {
  std::vector<std::string> out;
  std::string normal;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      c = '\n';
    } else if (c == '\t') {
      c = ' ';
    }
    normal += c;
  }
  std::size_t start = 0;
  // start may equal the size when the text ends with a line end; the last line is then empty and
  // dropped.
  while (start <= normal.size()) {
    const std::size_t end = normal.find('\n', start);
    std::string line = Trim(std::string_view(normal).substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!line.empty()) out.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Names differing only in ASCII case count as one source. The first occurrence stays, with its own
// spelling and place, so the order of summation follows the list.
void RemoveDuplicateSources(std::vector<std::string>& sources) {
  std::vector<std::string> kept;
  std::vector<std::string> keys;
  for (std::string& s : sources) {
    std::string key = AsciiLower(s);
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    keys.push_back(std::move(key));
    kept.push_back(std::move(s));
  }
  sources = std::move(kept);
}

// Outside the database a sub-table shows its own display name if it has one. In the database the
// name is the report's, followed by a backslash and the sub-number, and an entry without a valid
// number has no name.
std::string SummaryDisplayName(const CQvbbDoc& doc) {
  const CQvbbData& r = doc.report;
  const std::string name = doc.subTable && !r.sShowName.empty() ? r.sShowName : r.sNa;
  if (doc.storage != ReportStorage::Database) return name;
  if (doc.number < 1) return {};
  return doc.subNumber.empty() ? r.sNa : r.sNa + "\\" + doc.subNumber;
}

SummaryResult RunSummary(const CQvbbDoc& doc, const std::string& displayName, const std::vector<std::string>& sources,
                         const SummarySettings& settings) {
  SummaryResult result;
  if (sources.empty()) {
    ShowMessage("无可汇总的报表！", MessageIcon::Error);
    result.verdict = SummaryVerdict::NoSources;
    return result;
  }
  const CQvbbData& r = doc.report;
  // A fresh copy of the target every run: nothing of an earlier, refused run remains.
  std::vector<std::string> values = r.GetAllPlainParts(ValuePart(doc));
  // A negative first number format marks a cell shown as typed. Such cells are neither cleared
  // here nor accumulated into, so digits used as codes or labels survive the summary.
  auto shownAsTyped = [&r](std::size_t k) { return k < r.aNumFormat.size() && r.aNumFormat[k].first < 0; };
  // With clearing on, old numbers go first and the result is the sum of the sources alone;
  // otherwise the sources are added to what the target holds. Texts that are not numbers stay
  // either way.
  if (settings.clear) {
    for (std::size_t k = 0; k < values.size(); ++k)
      if (!shownAsTyped(k) && IsNumberText(values[k], 0, -1)) values[k].clear();
  }
  // In the database the target must be a sub-table with a number that is not negative; this is
  // settled before any source is loaded.
  if (doc.storage == ReportStorage::Database && (doc.number < 0 || doc.subNumber.empty())) {
    ShowMessage("目标表号有误！", MessageIcon::Error);
    result.verdict = SummaryVerdict::BadTarget;
    return result;
  }
  CFormulaFileContext target;
  // The values are moved into the context here, so the local vector must not be used after this
  // line.
  target.Attach(displayName, {r.nRowNum, r.nColNum, std::make_shared<const std::vector<std::string>>(std::move(values))});
  // One cache serves all the loads of this run and ends with it.
  formula::FetchCache cache;
  for (const std::string& source : sources) {
    CFormulaFileContext from;
    if (!from.Load(source, &cache)) {
      // Yes leaves this source out and goes on; no ends the whole run. Result values are filled in
      // only at the end, so a refused run returns none of its partial sums.
      if (!AskYesNo(source + "\n无法打开此报表！继续吗？", std::string(), false)) {
        result.verdict = SummaryVerdict::Refused;
        return result;
      }
      continue;
    }
    if (from.Rows() != r.nRowNum || from.Columns() != r.nColNum) {
      const std::string question = "源 报 表：" + source + "\n\t" + std::to_string(from.Rows()) + "行\t" +
                                   std::to_string(from.Columns()) + "栏\n" + "目标报表：" + displayName + "\n\t" +
                                   std::to_string(r.nRowNum) + "行\t" + std::to_string(r.nColNum) + "栏\n" +
                                   "本报表和目标报表的行、栏不相等，\n" + "\t本报表参与汇总吗？";
      // Unlike the question above, yes here keeps the source: it is accumulated although its row
      // or column count differs from the target's.
      if (!AskYesNo(question, std::string(), false)) {
        result.verdict = SummaryVerdict::Refused;
        return result;
      }
    }
    target.AccumulateCellsSkipping(from, shownAsTyped, settings.scale, settings.decimals);
  }
  const formula::ReportCells cells = target.Cells();
  result.values = cells.cells ? *cells.cells : std::vector<std::string>();
  return result;
}

}  // namespace qvbb
