#pragma once
// The parts of a stored cell text and the format codes in front of them.
//
// A stored cell text holds up to four parts joined by the character 0x01: 0 the report
// text, 1 the fetch formula, 2 the audit formula, 3 the sub-table value. Missing trailing
// parts read as empty. Part 0 may carry format codes (foundation/format_codes.h); those
// at its start (its leading codes) set the font of the whole cell, and the other parts,
// which never keep codes of their own, are shown behind them. The edit states 0 to 3 of
// a report window name the part shown and edited.
//
// Positions are visible characters: format codes do not count, a Chinese character counts
// once.

#include <string>
#include <string_view>

namespace qvbb {

inline constexpr char kPartSeparator = '\x01';
inline constexpr int kPartReport = 0;
inline constexpr int kPartFetch = 1;
inline constexpr int kPartAudit = 2;
inline constexpr int kPartSubTable = 3;

/// Bytes of the text that hold its first `visible` visible characters, with the codes in
/// front of them (codes after the last of them not included). For visible 0: the length
/// of the leading codes. `visible` receives the number of characters found (fewer when
/// the text is shorter).
int CodePrefixLength(std::string_view text, int& visible);
/// Number of visible characters.
int VisibleLength(std::string_view text);
/// The text without any format code.
std::string StripCodes(std::string_view text);
/// The leading codes of the text.
std::string LeadingCodes(std::string_view text);
/// The leading codes of source followed by text.
std::string ApplyCodesOf(std::string_view source, std::string_view text);

/// The number of parts a stored text has room for.
inline constexpr int kPartCount = 4;
/// Parts 0 to 3 of a stored text in one pass, into `parts` ("" for missing ones, as
/// PartOf gives them); returns how many of them the text has (1 to 4).
int SplitParts(std::string_view stored, std::string_view (&parts)[kPartCount]);
/// Part `part` of a stored text ("" when missing); `exists` tells whether it is there.
std::string_view PartOf(std::string_view stored, int part, bool* exists = nullptr);
/// The text of a part as shown. keepCodes: part 0 as stored for part 0 or an empty part,
/// else the leading codes of part 0 and the part. Without: a non-empty part above 0
/// unchanged, else part 0 without codes (a sub-table shows its parent's text where it has
/// none of its own; the formula states show the report text of cells without formula).
std::string GetPartText(std::string_view stored, int part, bool keepCodes);
/// The part without codes; "" when the text has no such part.
std::string GetPlainPart(std::string_view stored, int part);
/// Writes text as part `part` of the stored text:
/// - when part 0 (without codes, commas and blanks) shows something, a sub-table value
///   is refused (written as "") and writing part 0 drops a fourth part;
/// - parts other than 0 lose their format codes;
/// - missing parts before it are added empty; writing "" into a missing part changes
///   nothing.
void ReplacePart(std::string& stored, const std::string& text, int part);
/// The stored text with that part replaced, into `out`; false (out untouched) when the
/// write changes nothing by the rules above or the part holds that text already.
bool WithPart(const std::string& stored, std::string_view text, int part, std::string& out);

/// Whether writing a cell's own sub-table value back without its codes (WithPart of
/// GetPlainPart(stored, kPartSubTable) as part 3) changes the stored text, from its part 0
/// and its part 3 ("" when missing): the value holds codes, or the cell shows report text
/// (which takes no sub-table value) and holds a value.
[[nodiscard]] bool SubTableValueWriteChanges(std::string_view part0, std::string_view value);

/// Swaps a and b when b is smaller.
void OrderPair(int& a, int& b);
/// Limits (left column, top row, right column, bottom row) to a grid of columns × rows.
void ClampSelection(int& left, int& top, int& right, int& bottom, int columns, int rows);

}  // namespace qvbb
