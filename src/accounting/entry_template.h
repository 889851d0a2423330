#pragma once
// Entry templates (分录模板): a numbered, named set of entry lines kept in the year file
// (AUTDIR one row per template, AUTCER one row per line), from which vouchers of a
// recurring kind are made by evaluating each line's amount and quantity formulas.
//
// Template and line numbers are whole numbers 0..999; typed texts become numbers only
// through ParseEntryTemplateNumber. Every change is one immediate transaction; a taken
// number is a result (false, nothing written), engine errors raise.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/database.h"

/// One AUTDIR row.
class CEntryTemplate {
 public:
  CEntryTemplate() = default;
  /// Number and name emptied (0, ""), flag 0.
  void Clear() { *this = CEntryTemplate(); }
  bool operator==(const CEntryTemplate& other) const = default;

  /// Reads the template of the number: its name ("" when there is none or the number is
  /// out of range); when found N, NA and bz are set from the row.
  std::string LoadByNumber(int number, CQvDatabase& db);

  std::int32_t N = 0;   ///< template number 0..999
  std::string NA;       ///< name, at most 40 GBK bytes
  std::int32_t bz = 0;  ///< fetch flag 0..9, stored as one digit
};

/// One AUTCER row without its template number.
class CEntryTemplateLine {
 public:
  CEntryTemplateLine() = default;
  /// Texts emptied, RN 0, direction 1 (debit), no dimension used.
  void Clear() { *this = CEntryTemplateLine(); }
  bool operator==(const CEntryTemplateLine& other) const = default;

  /// The five flags as stored in USINGSUB: "%d" of each in order ("10100").
  [[nodiscard]] std::string GetUsedDimensionsText() const;
  /// Flag i is 1 exactly when the text has "1" at position i (a shorter text leaves the
  /// rest 0).
  void SetUsedDimensions(const std::string& text);

  std::int32_t RN = 0;  ///< line number 0..999 within the template
  std::string MRY;      ///< summary, at most 40 GBK bytes
  std::string KNO;      ///< account, at most 200
  std::int32_t F = 1;   ///< 1 debit, -1 credit
  std::array<std::int32_t, 5> used{};  ///< sub-account dimensions the line uses
  std::string FML;      ///< amount formula, at most 250
  std::string FMLNU;    ///< quantity or foreign-amount formula, at most 250
};

namespace qvacc {

inline constexpr int kLargestTemplateNumber = 999;

/// Reads a typed template number: "" and the number when the text is a whole number
/// 0..999 (blanks around it allowed); else the message to show ("模板序号不能为空，请重输!"
/// or "模板序号必须是0到999之间的整数，请重输!") and number untouched.
[[nodiscard]] std::string ParseEntryTemplateNumber(const std::string& text, int& number);
/// The same for a line number ("分录序号不能为空，请重输!",
/// "分录序号必须是0到999之间的整数，请重输!").
[[nodiscard]] std::string ParseEntryTemplateLineNumber(const std::string& text, int& number);

/// Appends every template in number order; the array's size.
int LoadEntryTemplates(std::vector<CEntryTemplate>& templates, CQvDatabase& db);
/// The index of the first template with the number; 0 when none has it.
[[nodiscard]] int FindEntryTemplateIndex(int number, const std::vector<CEntryTemplate>& templates);
/// One more than the largest template number, 1 when there is none, at most 999.
[[nodiscard]] int NextEntryTemplateNumber(CQvDatabase& db);
/// False when the number is out of range or taken, or the row is refused.
[[nodiscard]] bool InsertEntryTemplate(const CEntryTemplate& t, CQvDatabase& db);
/// Changes the template of the old number; a new number takes its lines along. False
/// when a number is out of range, no template has the old number, or the new number is
/// another template's.
[[nodiscard]] bool UpdateEntryTemplate(int oldNumber, const CEntryTemplate& t, CQvDatabase& db);
/// Deletes the template and every line stored under its number (also without a
/// template row). False only for a number out of range.
bool DeleteEntryTemplate(int number, CQvDatabase& db);
/// Copies the source's template of the number with all its lines into the target, in
/// one transaction on the target; t receives the template. False (nothing copied) when
/// the source has no such template (or one without a name) or the target has the number.
bool CopyEntryTemplate(CEntryTemplate& t, int number, CQvDatabase& target, CQvDatabase& source);

/// Appends the template's lines in line-number order; the array's size.
int LoadEntryTemplateLines(int number, std::vector<CEntryTemplateLine>& lines, CQvDatabase& db);
/// The index of the first line with the line number; 0 when none has it.
[[nodiscard]] int FindEntryTemplateLineIndex(int lineNumber, const std::vector<CEntryTemplateLine>& lines);
/// One more than the template's largest line number, 1 when it has none, at most 999.
[[nodiscard]] int NextEntryTemplateLineNumber(int number, CQvDatabase& db);
/// False when a number is out of range, the line number is taken in the template, or
/// the row is refused.
[[nodiscard]] bool InsertEntryTemplateLine(int number, const CEntryTemplateLine& line, CQvDatabase& db);
/// Replaces the line of the old line number; false as the insert, or when there is no
/// such line.
[[nodiscard]] bool UpdateEntryTemplateLine(int number, int oldLineNumber, const CEntryTemplateLine& line,
                                           CQvDatabase& db);
/// False only for a number out of range.
bool DeleteEntryTemplateLine(int number, int lineNumber, CQvDatabase& db);
/// Copies one line, keeping its line number, into the target template; false when the
/// source has no such line or the target refuses it.
bool CopyEntryTemplateLine(int targetNumber, CQvDatabase& target, int sourceNumber, int lineNumber,
                           CQvDatabase& source);

}  // namespace qvacc
