#pragma once
// Editing report texts that carry format codes (foundation/format_codes.h) without
// breaking their formats: inserting and deleting at a caret, cutting a range, setting a
// font or colour on a range, reading the format at a position and the attributes that
// vary inside a range, and the gap marks of distributed alignment.
//
// Positions are visible characters (codes do not count; a Chinese character counts once).
// A range (first, last) covers the characters first .. last − 1; the two may come in
// either order and are limited to the text.
//
// A mask is a text of code heads (ESC and a letter) naming the attributes a change sets
// or that vary in a selection. The two codes of a switch are one kind: a mask holding
// ESC "B" names italic as well as one holding ESC "A". The value codes O, P and Q carry
// no value in a mask until FillFormatValues fills them.

#include <string>
#include <string_view>

#include "report/bb_types.h"

namespace qvbb {

/// The state of a text without codes: the default report font (CQvTool::GetDefaultFont)
/// and the window-text colour.
FormatState DefaultFormatState();

/// The codes that turn `from` into `to`, in this order: colour (ESC Q "%d" FS), height
/// (ESC P "%d" FS), face (ESC O face FS), italic A/B, underline C/D, strike-out E/F, and
/// G when `to` has weight 700 and `from` not, H when `from` has 700 and `to` not.
std::string BuildFormatCodes(const FormatState& from, const FormatState& to);

/// The state in effect for the visible character visibleCount − 1 (for 0: at the first
/// character): starting from `start` (or the default state), every code before that
/// character applies, none after it.
FormatState ParseFormatState(std::string_view text, int visibleCount, const FormatState* start = nullptr);
/// The state after every code of the text.
FormatState FormatStateAtEnd(std::string_view text, const FormatState* start = nullptr);

/// The mask with each O, P and Q head followed by the state's value (face, "%d" height,
/// "%d" colour) and FS.
std::string FillFormatValues(const FormatState& state, std::string_view mask);
/// Whether the mask names the kind of the code head.
bool MaskHasCode(std::string_view mask, std::string_view head);
/// The text without the codes whose kind the mask names (other codes and all characters stay).
std::string RemoveMaskedCodes(std::string_view text, std::string_view mask);
/// Appends the head of every code of `codes` whose kind the mask does not name yet.
void AddCodeKinds(std::string& mask, std::string_view codes);

/// Each group of codes replaced by the codes that change something from the state
/// before it (starting from the default state); codes at the very end dropped.
std::string TidyFormatCodes(std::string_view text);

/// Inserts at the caret; the caret moves behind the insertion.
void InsertAtCaret(std::string& text, std::string_view insertion, int& caret);
/// Deletes |count| characters after the caret (count > 0, Delete) or before it (count
/// < 0, Backspace; the caret moves back); nothing at the end or start. When the caret
/// then stands at the end, the codes behind it go; then TidyFormatCodes.
void DeleteAtCaret(std::string& text, int& caret, int count);
/// Removes the range and returns its characters without codes; the text keeps what
/// stood before the range and, when something follows, the codes that restore the
/// format in effect after the range.
std::string CutTextRange(std::string& text, int first, int last);
/// The text with the mask's attributes (values from `state`) set on the range; the
/// characters after it keep their format, and the leading codes are rewritten to the
/// fewest that give the first character its format.
std::string ApplyFormatToText(std::string_view text, int first, int last, const FormatState& state,
                              std::string_view mask);
/// Adds to the mask the kinds in which the format of the range differs from `base`: at
/// the range's start and after each code group inside the range.
void CollectFormatDifferences(std::string_view text, int first, int last, const FormatState& base, std::string& mask);
/// The distributed form of the text: blanks dropped, one gap mark (ESC I) for a run of
/// blanks between characters, a mark before a Chinese character that follows a character
/// and after one that more text follows. Returns the number of marks.
int InsertBreakMarks(std::string& text);

}  // namespace qvbb
