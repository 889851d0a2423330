#pragma once
// The report summary (F8) without its window: the settings and program kept with the
// report, the source-report generating program (its parser and the expansion of its
// blocks into source reports over the folders and year data files it names), the source
// list, and the run that adds the sources' numbers into a fresh copy of the target's
// values.
//
// A program is blocks of keywords with their values:
//   开始
//     文件 bmd              (year data file extension; default the program's own)
//     账套位置 /data/units  (folders, each with every folder below it; default the open
//                           year file's folder)
//     年度 2019:2021        (years; default the open year file's year)
//     母表号 3;5            (report numbers; default the target's)
//     子表号 01*            (sub-table patterns, "*" and "?"; "." the target's number,
//                           "#XH" its last level; default the target's)
//   结束
// with "//" and "/* */" comments. Keywords are matched without regard to case; values
// are kept as typed (paths included).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report/bb_types.h"

class CQvbbDoc;

namespace qvbb {

/// Scale (divide by 10 to this power, 0 .. 6), decimals (0 .. 6), and whether numeric
/// target cells are emptied first.
struct SummarySettings {
  int scale = 0;
  int decimals = 2;
  bool clear = true;
  bool operator==(const SummarySettings&) const = default;
};

/// The scale names "不缩小" … "百万倍" by index.
[[nodiscard]] const std::vector<std::string>& SummaryScaleNames();

/// A stored summary program: a header "<scale><decimals><clear>\x1b" when a setting
/// differs from its default, then the program.
struct SummaryProgram {
  SummarySettings settings;
  std::string text;
};
/// Reads a stored program: the header's settings when its first ESC stands at position
/// 3, and the text after the first ESC (the whole text without one).
[[nodiscard]] SummaryProgram ReadSummaryProgram(const std::string& stored);
/// The program shown when none is stored, lines ended by "\r\n".
[[nodiscard]] std::string DefaultSummaryProgram(const std::string& extension);
/// The header (when a setting differs from its default) and the text.
[[nodiscard]] std::string ComposeSummaryProgram(const SummaryProgram& program);
/// The text with every line end as "\r\n" (the form programs are kept and compared in).
[[nodiscard]] std::string WithCrLf(const std::string& text);
/// What the report keeps: the composed program trimmed of blanks and line ends, or the
/// empty text when that equals the default program (ignoring case and outer blanks).
[[nodiscard]] std::string StoredSummaryProgram(const SummaryProgram& program, const std::string& extension);

/// What a program's blocks are expanded against.
struct SummaryTarget {
  std::string yearFile;   // the open year data file's path
  std::string extension;  // the data-file extension
  int number = -1;        // the target's report number
  std::string subNumber;  // the target's sub-table number ("A\B" for levels)
  /// The folders (each with every folder below it) that "账套位置" may name: the data
  /// root of the account sets. The open year file's folder always counts.
  std::vector<std::string> dataFolders;
  /// Asked while folders are walked and files opened; true stops the expansion (the
  /// wait box's cancel button).
  std::function<bool()> cancelled;
};

/// One year data file opened for its catalogue. Engine errors raise CQvDbException.
class SummaryYearFile {
 public:
  virtual ~SummaryYearFile() = default;
  /// The report numbers from `from` to `to` the catalogue holds, ascending.
  [[nodiscard]] virtual std::vector<int> ReportNumbers(long long from, long long to) = 0;
  /// The sub-table numbers of report `number` that match the Jet pattern, ascending.
  [[nodiscard]] virtual std::vector<std::string> SubTables(int number, const std::string& pattern) = 0;
};

/// A folder met by a walk with the names of its year data files ("dddd.<extension>",
/// regular files, in name order).
struct SummaryFolder {
  std::string path;
  std::vector<std::string> yearFiles;
};
/// How a walk ended: every folder seen, too many entries to look at, or cancelled.
enum class WalkEnd { Done, TooLarge, Cancelled };
struct SummaryWalk {
  std::vector<SummaryFolder> folders;  // the root first, then depth first
  WalkEnd end = WalkEnd::Done;
};

/// The file system and the year data files as the expansion sees them.
class SummaryFiles {
 public:
  virtual ~SummaryFiles() = default;
  /// The folder itself and the folders below it, depth first, each with its year files.
  /// Empty when it is no folder.
  [[nodiscard]] virtual SummaryWalk Walk(const std::string& folder, const std::string& extension,
                                         const std::function<bool()>& cancelled) = 0;
  /// The path with ".", ".." and (on the disk) symbolic links resolved, to tell whether
  /// it lies inside a folder.
  [[nodiscard]] virtual std::string ResolvedPath(const std::string& path) = 0;
  /// The file opened read-only; null when it cannot be opened.
  [[nodiscard]] virtual std::unique_ptr<SummaryYearFile> Open(const std::string& path) = 0;
};

/// The bounds of a walk on the disk: folders deeper than maxDepth below the root are not
/// entered, and a walk that would read more than maxEntries directory entries ends as
/// TooLarge. Symbolic links are never followed and no other mounted file system is
/// entered.
struct SummaryWalkLimits {
  int maxDepth = 12;
  long maxEntries = 200000;
};
/// The real file system; year files open read-only through the database layer.
[[nodiscard]] std::unique_ptr<SummaryFiles> MakeDiskSummaryFiles(const SummaryWalkLimits& limits = {});

/// A failed parse: its message ("第3行错误：\n\n母表号错误！"); ok otherwise.
struct ParseOutcome {
  bool ok = true;
  std::string message;  // empty when cancelled
  bool cancelled = false;  // the person cancelled the search, or stopped a wait (told)
};

/// Parses the program and appends the sources of its blocks to `sources` (blocks before
/// a failure keep theirs), duplicates removed. A "账套位置" outside the data folders, or
/// one with too much below it, fails its block with a message naming its line. A year
/// file that cannot be opened ("打开数据库%s失败！") or whose catalogue cannot be read is
/// told in an information box naming it and passed over; a wait for another program that
/// the person stopped (取消) while a catalogue was read is told as his choice and ends the
/// search (cancelled). Never raises.
[[nodiscard]] ParseOutcome ParseSummaryProgram(const std::string& program, const SummaryTarget& target,
                                               SummaryFiles& files, std::vector<std::string>& sources);

/// The source list's lines, trimmed, blank lines left out.
[[nodiscard]] std::vector<std::string> SplitSourceLines(const std::string& text);
/// Keeps the first of names equal without regard to case.
void RemoveDuplicateSources(std::vector<std::string>& sources);

/// How a summary run ended.
enum class SummaryVerdict { Done, NoSources, BadTarget, Refused, Stopped };
struct SummaryResult {
  SummaryVerdict verdict = SummaryVerdict::Done;
  /// Every target cell's text, row by row (after Done).
  std::vector<std::string> values;
};

/// Adds the sources into a fresh copy of the document's values (the clear flag applied
/// first), so a run refused half way and started again counts nothing twice. Tells the
/// person "无可汇总的报表！", "目标表号有误！" (a database report without a number),
/// asks whether to go on past a source that cannot be read ("…\n无法打开此报表！继续吗？")
/// or differs in size; No refuses. A source whose wait for another program the person
/// stopped (取消) ends the run: the layer's sentence that nothing was written, as
/// information (Stopped).
[[nodiscard]] SummaryResult RunSummary(const CQvbbDoc& doc, const std::string& displayName,
                                       const std::vector<std::string>& sources, const SummarySettings& settings);

/// The name the summary shows for its target: the open sub-table's (or report's) name;
/// for a database report "" below number 1, "<name>\<sub-table number>" with one, else
/// the name.
[[nodiscard]] std::string SummaryDisplayName(const CQvbbDoc& doc);

}  // namespace qvbb
