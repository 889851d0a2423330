#pragma once
// Helpers of report files and report designations, the format codes inside report
// cell texts, and the default font.
//
// Report files carry the extension "QVN", the sub-tables of a report "BSJ". A report
// kept in a year data file is designated as "<year file>\<report number>\<level>..."
// (for instance "/data/2024.bmd\3\SUB\REPORT"): the year file is a file-system path,
// the report levels after it are always joined by "\". The functions accept "/" and
// "\" in what they are given.

#include <string>

#include "foundation/qv_log_font.h"

class CQvTool {
 public:
  CQvTool() = default;
  virtual ~CQvTool() = default;

  // The first report file found by walking up from the path: its own title in its own
  // folder, then each folder's name in its parent folder ("/r/2024/x.txt" tries
  // "/r/2024/x.QVN", then "/r/2024.QVN"). Names match without regard to letter case.
  // Empty when none exists.
  std::string FindReportFile(const std::string& path) const;
  // True when the report has a sub-table: "<title>.BSJ" beside it, or any "*.BSJ" file
  // in the folder "<title>" beside it or below.
  bool HasBsjFile(const std::string& path) const;
  // True when a file matching the pattern (wildcards * and ?, letter case ignored) lies
  // in the folder or, depth first, below it; the folder text then holds its path.
  bool FindFileInTree(const std::string& pattern, std::string& folder) const;

  // Removes the format codes (ESC and a code byte; for "O", "P" and "Q" up to and
  // including the next FS) and cuts the visible text at `limit` GBK bytes without
  // splitting a character (the character cut by the limit is kept whole). `limit`
  // receives the visible length in GBK bytes; the result is the number of bytes of the
  // given text consumed (codes and visible characters).
  int StripFormatCodes(std::string& text, int& limit) const;

  void GetDefaultFont(QvLogFont& font) const;

  // 2 for a path with the extension "QVN", 3 for "BSJ", -2 for any other extension;
  // otherwise 1 with the designation split into its year file (a file-system path,
  // empty for a relative designation), report number and level path ("SUB\REPORT").
  int ParseDocumentPath(const std::string& path, std::string& dataFile, int& number,
                        std::string& name) const;
  // Completes a designation against a base designation: an absolute one takes the
  // base's year file; a relative one is resolved against the base's levels ("OTHER"
  // against ".../3/SUB/REPORT" gives "...\3\SUB\OTHER"). Left unchanged when either
  // does not split as a designation.
  void MakeDocumentPath(std::string& path, const std::string& base) const;
};
