#pragma once
// The pages of the document-properties sheet for columns, column-head blocks and note
// fields, without their windows: the row texts of their lists, the private clipboard
// texts of blocks and notes and their strict parsers, and the opening values, checks and
// results of the three edit dialogs. Everything works on the sheet's working definition.

#include <optional>
#include <string>
#include <vector>

#include "docframe/form_definition.h"

class CQvDoc;

namespace docframe::props {

/// Private clipboard formats of the block and note lists.
inline constexpr int kTopWordClipboardFormat = 541;
inline constexpr int kNoteClipboardFormat = 542;
/// "取默认值(De&f)".
inline constexpr int kCmdDefaults = 43406;

/// "百万分之一" … "原数" … "百万倍" for scale -6 to 6; "" outside.
[[nodiscard]] std::string ScaleName(int scale);
/// The thirteen scale names in order (scale -6 first).
[[nodiscard]] std::vector<std::string> ScaleNames();

/// The row texts of the three lists (see their column headings in the page windows).
[[nodiscard]] std::vector<std::string> ColumnRowTexts(const CFormColumn& column, int index);
[[nodiscard]] std::vector<std::string> TopWordRowTexts(const CFormTopWord& block);
[[nodiscard]] std::vector<std::string> NoteRowTexts(const CFormHeadNote& note);

/// Page 2's check boxes: whether the stored form shows each column. A rule of the
/// document's data that shows or hides a column in the window changes the window only:
/// the form's column-head blocks count the columns the form shows.
[[nodiscard]] std::vector<bool> ShownColumns(const CFormDefinition& definition);
/// A check box changed by the person: refused (false) for a column with a code whose
/// visibility the document dictates; otherwise nType becomes code + 100 or code.
bool SetColumnShown(CQvDoc& document, CFormDefinition& definition, int index, bool shown);
/// Deleting is offered for a column without a code and a note that is not an input field.
[[nodiscard]] bool CanDeleteColumn(const CFormDefinition& definition, int index);
[[nodiscard]] bool CanDeleteNote(const CFormDefinition& definition, int index);

/// "取默认值": the document's defaults for the part replace the working part.
void DefaultColumns(CQvDoc& document, CFormDefinition& definition);
void DefaultColumnHeads(CQvDoc& document, CFormDefinition& definition);
void DefaultNotes(CQvDoc& document, CFormDefinition& definition);

/// Clipboard texts: per block its name and its four numbers joined by ","; per note
/// seven lines (sNote, sWords, bIsTail, nRow, nColPecent, bIsUse, bIsSystem). Each line
/// ends with "\n".
[[nodiscard]] std::string TopWordsClipboardText(const std::vector<CFormTopWord>& blocks);
[[nodiscard]] std::string NotesClipboardText(const std::vector<CFormHeadNote>& notes);
/// Parses such texts strictly: the whole text must be complete groups (2 or 7 lines),
/// every number a decimal integer within its range and every text within its stored
/// length; nullopt (nothing added) otherwise.
[[nodiscard]] std::optional<std::vector<CFormTopWord>> ParseTopWordsClipboard(const std::string& text);
[[nodiscard]] std::optional<std::vector<CFormHeadNote>> ParseNotesClipboard(const std::string& text);

/// A refusal of an edit dialog: the message and the control to focus.
struct EditRefusal {
  std::string message;
  int control = 0;
};

// ---- columns ------------------------------------------------------------------------------------

/// The values of the column dialog ("栏属性修改").
struct ColumnEdit {
  bool isNew = false;
  int index = 0;              // the column edited, or where a new one goes
  std::string name;
  std::string formula;        // the formula text of a formula column
  bool number = true;         // "数值" (else "文字")
  std::string alignment = "RIGHT";  // "LEFT", "MID", "RIGHT"
  std::vector<std::string> kindItems;  // "公式栏","运算栏" or "固定栏"
  int kindChoice = -1;
  bool kindFixed = false;     // an existing kind-0 column: kind and type stay
  int scaleChoice = 6;        // index into the scale names (-1 none)
  int totalsChoice = 0;       // "不需要", "垂直求和产生", "水平运算产生" (-1 none)
  int position = 1;           // 1-based
  int displayWidth = 10;
  int editWidth = 10;
  int less = 2;
  int more = 2;
  // ranges
  int maxPosition = 1;
  int maxDisplayWidth = 60;
  int maxEditWidth = 60;
};

/// Opens the dialog on the column at index (a new column at index when isNew; index 0
/// when none is selected). A new column starts from the new-column defaults (NUMBER,
/// RIGHT, kind 1, widths 10, decimals 2 and 2) and the name, formula, scale and totals
/// of the column at index when there is one.
[[nodiscard]] ColumnEdit OpenColumnEdit(CQvDoc& document, const CFormDefinition& definition, int index, bool isNew);
/// Checks in the dialog's order; applies to the definition when sound (the column
/// inserted or replaced, then moved to its position). The refusal otherwise.
[[nodiscard]] std::optional<EditRefusal> ApplyColumnEdit(CFormDefinition& definition, const ColumnEdit& edit);

// ---- column-head blocks -------------------------------------------------------------------------

struct TopWordEdit {
  bool isNew = false;
  int index = -1;
  std::string name;
  int col1 = 1, row1 = 1, col2 = 1, row2 = 1;
  int displayed = 0;  // column range 1..displayed
  int headRows = 1;   // row range 1..headRows
};

/// A new block: the first head cell no block covers (rows first), as a single cell with
/// an empty name; nullopt after "栏头单元块已被定义完毕！" when every cell is covered.
[[nodiscard]] std::optional<TopWordEdit> OpenTopWordEdit(const CFormDefinition& definition, int index, bool isNew);
/// Checks and applies; nothing done for an existing block left unchanged.
[[nodiscard]] std::optional<EditRefusal> ApplyTopWordEdit(CFormDefinition& definition, const TopWordEdit& edit);

// ---- note fields --------------------------------------------------------------------------------

struct NoteEdit {
  bool isNew = false;
  int index = -1;
  std::string name;
  std::string words;
  bool tail = false;
  bool overlay = true;  // "套打"
  int row = 1;          // 1..15
  int position = 0;     // 0..100
  int length = 0;
  int minLength = 0, maxLength = 10;
  bool textsEditable = true;
  bool lengthEditable = false;
};

[[nodiscard]] NoteEdit OpenNoteEdit(CQvDoc& document, const CFormDefinition& definition, int index, bool isNew);
[[nodiscard]] std::optional<EditRefusal> ApplyNoteEdit(CFormDefinition& definition, const NoteEdit& edit);

}  // namespace docframe::props
