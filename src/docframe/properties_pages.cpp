/*
 * Turns the columns, head blocks and notes of a form definition into list rows, clipboard text and
 * edit dialogs, and applies the results back to that definition. Each dialog works in two steps:
 * an Open function copies the stored values and their allowed ranges into a plain edit struct, and
 * the matching Apply function checks that struct and writes it. Apply makes its checks before its
 * first change, so a refusal leaves the definition as it was. The edit structs carry indexes, so
 * the definition must not be reordered between the two steps. The document is asked only for its
 * default parts and for column visibility.
 */
#include "docframe/properties_pages.h"

#include <algorithm>

#include "docframe/qv_doc.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"

namespace docframe::props {

namespace {

// Indexed by scale + 6, so scale -6 is entry 0, scale 0 is entry 6 and scale 6 is entry 12. The
// column dialog uses the same offset for its choice, so the order must not change.
constexpr const char* kScaleNames[] = {"百万分之一", "十万分之一", "万分之一", "千分之一", "百分之一",
                                       "十分之一",   "原数",       "十倍",     "百倍",     "千倍",
                                       "万倍",       "十万倍",     "百万倍"};
// These two bounds apply to pasted blocks only; the block dialog checks against the displayed
// columns and head rows of the definition.
constexpr int kMaxHeadColumns = 1000;
constexpr int kMaxHeadRows = 10;
constexpr int kNoteRows = 15;

// Cuts trailing spaces only; leading spaces and tabs stay. A text of spaces alone becomes empty,
// which lets the Apply functions refuse it with their empty-text check.
std::string RTrim(const std::string& text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string Pair(int a, int b) { return "(" + std::to_string(a) + "," + std::to_string(b) + ")"; }

// A decimal integer within [low, high], nothing else.
std::optional<int> StrictInt(const std::string& text, int low, int high) {
  // Nine characters at most keep the value within 999999999, so std::stoi below cannot overflow or
  // throw.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t i = text[0] == '-' ? 1 : 0;
  // A lone minus sign has no digits and is refused here, before std::stoi would throw on it.
  if (i == text.size()) return std::nullopt;
  for (std::size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  const int value = std::stoi(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

// The lines of a clipboard text: each ends with "\n"; nullopt when the text does not end
// with one (a cut-off text) or is empty.
std::optional<std::vector<std::string>> Lines(const std::string& text) {
  // The final "\n" guarantees that the search in the loop finds an end for each line, so end is
  // never npos.
  if (text.empty() || text.back() != '\n') return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // Empty lines are kept: "a\n\n" gives "a" and "". The parsers depend on this, because they
    // count lines to find their groups.
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Yields one part more than there are separators, so "1,2," gives "1", "2" and "". The empty part
// counts towards the caller's size check and StrictInt refuses it.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

// Measures with gbk::Length instead of text.size(), because the stored limits are compared with
// the GBK length and not with the length of the string in memory.
bool Fits(const std::string& text, int limit) { return gbk::Length(text) <= limit; }

int Displayed(const CFormDefinition& definition) {
  return static_cast<int>(std::count_if(definition.columns.begin(), definition.columns.end(),
                                        [](const CFormColumn& c) { return c.IsDisplayed(); }));
}

// Accepts the two corners in either order and includes the edges: corners (3,2) and (1,1) cover
// columns 1 to 3 in rows 1 and 2.
bool Covers(const CFormTopWord& w, int col, int row) {
  return col >= std::min(w.nCol1, w.nCol2) && col <= std::max(w.nCol1, w.nCol2) && row >= std::min(w.nRow1, w.nRow2) &&
         row <= std::max(w.nRow1, w.nRow2);
}

}  // namespace

std::string ScaleName(int scale) { return scale < -6 || scale > 6 ? std::string() : kScaleNames[scale + 6]; }

std::vector<std::string> ScaleNames() { return {std::begin(kScaleNames), std::end(kScaleNames)}; }

// nFact packs both widths as display * 100 + edit, so 1012 is listed as 10 and 12. The zero-based
// index is shown from 1.
std::vector<std::string> ColumnRowTexts(const CFormColumn& column, int index) {
  const ColumnSpec spec = column.ParseSpec();
  const char* kind = spec.kind == 0 ? "固定栏" : spec.kind == 1 ? "公式栏" : "运算栏";
  // An empty alignment counts as left; a value other than LEFT or RIGHT is listed as centred.
  const char* align = spec.alignment.empty() || spec.alignment == "LEFT" ? "居左"
                      : spec.alignment == "RIGHT"                        ? "居右"
                                                                         : "居中";
  const char* totals = spec.totals == 1 ? "√↓" : spec.totals == 2 ? "√→" : "";
  return {std::to_string(index + 1),
          spec.caption,
          spec.text,
          kind,
          spec.type.rfind("NUMBER", 0) == 0 ? "数值" : "文字",
          align,
          std::to_string(column.nFact / 100),
          std::to_string(column.nFact % 100),
          std::to_string(column.nLess),
          std::to_string(column.nMore),
          ScaleName(spec.scale),
          totals};
}

std::vector<std::string> TopWordRowTexts(const CFormTopWord& w) {
  return {w.sWords, Pair(w.nCol1, w.nRow1), Pair(w.nCol2, w.nRow2)};
}

// nColPecent packs length * 100 + position, so 1235 is listed as position 35％ and length 12. The
// row is stored from 0 and shown from 1.
std::vector<std::string> NoteRowTexts(const CFormHeadNote& n) {
  return {n.sNote,
          n.sWords,
          n.bIsTail ? "表尾" : "表头",
          std::to_string(n.nRow + 1),
          std::to_string(n.nColPecent % 100) + "％",
          std::to_string(n.nColPecent / 100),
          n.bIsUse ? "套打" : "不套打"};
}

std::vector<bool> ShownColumns(const CFormDefinition& definition) {
  std::vector<bool> shown;
  for (const CFormColumn& c : definition.columns) shown.push_back(c.IsDisplayed());
  return shown;
}

bool SetColumnShown(CQvDoc& document, CFormDefinition& definition, int index, bool shown) {
  if (index < 0 || index >= static_cast<int>(definition.columns.size())) return false;
  CFormColumn& c = definition.columns[index];
  // A column with code 0 is never put to the document, so the person may always switch it. For the
  // others any answer but Keep blocks the change.
  if (c.Code() != 0 && document.GetColumnVisibility(definition, index) != ColumnVisibility::Keep) return false;
  // Rebuilt from the code each time, so repeated calls do not add up: code 7 is 107 when shown and
  // 7 when hidden.
  c.nType = c.Code() + (shown ? 100 : 0);
  return true;
}

bool CanDeleteColumn(const CFormDefinition& definition, int index) {
  return index >= 0 && index < static_cast<int>(definition.columns.size()) && definition.columns[index].Code() == 0;
}

bool CanDeleteNote(const CFormDefinition& definition, int index) {
  return index >= 0 && index < static_cast<int>(definition.notes.size()) && definition.notes[index].bIsSystem == 0;
}

void DefaultColumns(CQvDoc& document, CFormDefinition& definition) {
  // The clearing is needed because the base InitDefaultColumns only adjusts the columns it finds
  // and does not remove them.
  definition.columns.clear();
  document.InitDefaultColumns(definition);
}

void DefaultColumnHeads(CQvDoc& document, CFormDefinition& definition) {
  definition.topWords.clear();
  document.InitDefaultColumnHeads(definition);
}

void DefaultNotes(CQvDoc& document, CFormDefinition& definition) {
  definition.notes.clear();
  document.InitDefaultNotes(definition);
}

// Writes the corners as column, row, column, row, the order ParseTopWordsClipboard reads: block AB
// from (1,1) to (3,2) becomes "AB\n1,1,3,2\n". An empty list gives an empty text, which the parser
// refuses.
std::string TopWordsClipboardText(const std::vector<CFormTopWord>& blocks) {
  std::string text;
  for (const CFormTopWord& w : blocks)
    text += w.sWords + "\n" + std::to_string(w.nCol1) + "," + std::to_string(w.nRow1) + "," + std::to_string(w.nCol2) +
            "," + std::to_string(w.nRow2) + "\n";
  return text;
}

std::string NotesClipboardText(const std::vector<CFormHeadNote>& notes) {
  std::string text;
  // The order of the seven values must match the offsets 0 to 6 used in ParseNotesClipboard.
  for (const CFormHeadNote& n : notes)
    for (const std::string& line :
         {n.sNote, n.sWords, std::to_string(n.bIsTail), std::to_string(n.nRow), std::to_string(n.nColPecent),
          std::to_string(n.bIsUse), std::to_string(n.bIsSystem)})
      text += line + "\n";
  return text;
}

std::optional<std::vector<CFormTopWord>> ParseTopWordsClipboard(const std::string& text) {
  const auto lines = Lines(text);
  if (!lines || lines->size() % 2 != 0) return std::nullopt;
  std::vector<CFormTopWord> blocks;
  // Blocks are gathered in a local list, so one bad line discards the whole paste and the caller
  // never gets part of it.
  for (std::size_t i = 0; i < lines->size(); i += 2) {
    const std::string& name = (*lines)[i];
    const auto numbers = Split((*lines)[i + 1], ',');
    if (!Fits(name, kTopWordLimit) || numbers.size() != 4) return std::nullopt;
    const auto c1 = StrictInt(numbers[0], 0, kMaxHeadColumns), r1 = StrictInt(numbers[1], 0, kMaxHeadRows),
               c2 = StrictInt(numbers[2], 0, kMaxHeadColumns), r2 = StrictInt(numbers[3], 0, kMaxHeadRows);
    if (!c1 || !r1 || !c2 || !r2) return std::nullopt;
    blocks.emplace_back(*c1, *r1, *c2, *r2, name);
  }
  return blocks;
}

std::optional<std::vector<CFormHeadNote>> ParseNotesClipboard(const std::string& text) {
  const auto lines = Lines(text);
  if (!lines || lines->size() % 7 != 0) return std::nullopt;
  std::vector<CFormHeadNote> notes;
  for (std::size_t i = 0; i < lines->size(); i += 7) {
    const auto& l = *lines;
    if (!Fits(l[i], kNoteNameLimit) || !Fits(l[i + 1], kNoteWordsLimit)) return std::nullopt;
    // The row is the stored one, counted from 0. A place up to 9999 leaves two digits for the
    // length and two for the position.
    const auto tail = StrictInt(l[i + 2], 0, 1), row = StrictInt(l[i + 3], 0, kMaxNoteRows - 1),
               place = StrictInt(l[i + 4], 0, 9999), use = StrictInt(l[i + 5], 0, 1),
               system = StrictInt(l[i + 6], 0, 1);
    if (!tail || !row || !place || !use || !system) return std::nullopt;
    notes.emplace_back(*tail, *row, *place, *use, *system, l[i], l[i + 1]);
  }
  return notes;
}

// ---- columns ------------------------------------------------------------------------------------

ColumnEdit OpenColumnEdit(CQvDoc& document, const CFormDefinition& definition, int index, bool isNew) {
  ColumnEdit edit;
  const int count = static_cast<int>(definition.columns.size());
  edit.isNew = isNew;
  // A new column may stand at count, just behind the last one; an existing one stops at count - 1.
  // With no columns the index is 0.
  edit.index = std::clamp(index, 0, isNew ? count : std::max(count - 1, 0));
  edit.maxPosition = count + (isNew ? 1 : 0);
  edit.position = std::min(edit.index + 1, std::max(edit.maxPosition, 1));
  // Null when there is nothing to copy from: the form has no columns, or a new column goes behind
  // the last.
  const CFormColumn* source = edit.index < count ? &definition.columns[edit.index] : nullptr;
  if (source != nullptr) {
    const ColumnSpec spec = source->ParseSpec();
    edit.name = spec.caption;
    edit.formula = spec.text;
    // A stored scale outside -6 to 6 opens as -1, no choice, and ApplyColumnEdit refuses the edit
    // until one is picked.
    edit.scaleChoice = spec.scale >= -6 && spec.scale <= 6 ? spec.scale + 6 : -1;
    edit.totalsChoice = std::clamp(spec.totals, 0, 2);
    if (!isNew) {
      edit.number = spec.type.rfind("NUMBER", 0) == 0;
      edit.alignment = spec.alignment == "RIGHT" || spec.alignment == "MID" ? spec.alignment : "LEFT";
      edit.displayWidth = source->DisplayWidth();
      edit.editWidth = source->EditWidth();
      edit.less = source->nLess;
      edit.more = source->nMore;
      edit.kindFixed = spec.kind == 0;
      if (edit.kindFixed) {
        edit.kindItems = {"固定栏"};
        edit.kindChoice = 0;
      } else {
        edit.kindItems = {"公式栏", "运算栏"};
        // The list leaves out kind 0, so kind 1 is choice 0 and kind 2 is choice 1;
        // ApplyColumnEdit adds the 1 back.
        edit.kindChoice = std::clamp(spec.kind - 1, 0, 1);
      }
      if (source->Code() != 0) {
        // The defaults are built in a copy, so opening the dialog leaves the working definition
        // alone. For a column with a code the default widths become the upper limits, at least 1;
        // otherwise the limits of 60 from ColumnEdit stay.
        CFormDefinition defaults = definition;
        DefaultColumns(document, defaults);
        if (edit.index < static_cast<int>(defaults.columns.size())) {
          edit.maxDisplayWidth = std::max(defaults.columns[edit.index].DisplayWidth(), 1);
          edit.maxEditWidth = std::max(defaults.columns[edit.index].EditWidth(), 1);
        }
      }
    }
  }
  if (isNew) {
    edit.kindItems = {"公式栏", "运算栏"};
    edit.kindChoice = 0;
  }
  return edit;
}

std::optional<EditRefusal> ApplyColumnEdit(CFormDefinition& definition, const ColumnEdit& e) {
  // The order of the checks decides which message appears when several values are wrong.
  const std::string name = RTrim(e.name);
  if (name.empty()) return EditRefusal{"栏名不能为空，重输！", 1014};
  if (e.position < 1 || e.position > e.maxPosition) return EditRefusal{"栏顺序号超界！", 1010};
  if (e.displayWidth < 1 || e.displayWidth > e.maxDisplayWidth) return EditRefusal{"显示宽度超界！", 1020};
  if (e.editWidth < 1 || e.editWidth > e.maxEditWidth) return EditRefusal{"编辑宽度超界！", 1022};
  if (e.less < 0 || e.less > 4) return EditRefusal{"至少保留小数位数不合适！", 1024};
  if (e.more < 0 || e.more > 4 || e.more < e.less) return EditRefusal{"最多保留小数位数不合适！", 1026};
  if (e.kindChoice < 0) return EditRefusal{"未选择栏类型！", 1019};
  if (e.scaleChoice < 0 || e.scaleChoice > 12) return EditRefusal{"未选择放缩因子！", 1028};
  const int count = static_cast<int>(definition.columns.size());
  CFormColumn column;
  // Starting from the column at the index, for a new column too, carries over whatever the dialog
  // does not set.
  if (e.index < count) column = definition.columns[e.index];
  else if (count > 0 && !e.isNew) return EditRefusal{"栏顺序号超界！", 1010};
  // Display width 12 and edit width 8 are stored as 1208. The edit width must stay below 100 or it
  // would spill into the display width.
  column.nFact = e.displayWidth * 100 + e.editWidth;
  column.nLess = e.less;
  column.nMore = e.more;
  ColumnSpec spec = column.ParseSpec();
  // A column of fixed kind keeps its stored kind and type, whatever the edit struct says about
  // them.
  const bool chooses = e.isNew || !e.kindFixed;
  if (chooses) {
    spec.kind = e.kindChoice + 1;
    spec.type = e.number ? "NUMBER" : "MDBSTRING";
  }
  // A text column whose type was chosen here cannot be totalled, so its totals are dropped.
  spec.totals = e.totalsChoice < 0 || (chooses && !e.number) ? 0 : e.totalsChoice;
  // Totals of 2 need kind 2; for the lower kinds they fall back to 1 without a refusal.
  if (spec.kind < 2 && spec.totals == 2) spec.totals = 1;
  spec.alignment = e.alignment == "MID" || e.alignment == "RIGHT" ? e.alignment : "LEFT";
  spec.scale = e.scaleChoice - 6;
  spec.caption = name;
  spec.text = e.formula;
  column.FormatSpec(spec);
  // The limit applies to the whole formatted spec, caption and settings included, so it can only
  // be tested after FormatSpec. The definition is still unchanged here.
  if (gbk::Length(column.sFormula) > kFormSpecLimit) return EditRefusal{"公式长度超界！", 1018};
  int at = std::clamp(e.index, 0, count);
  if (e.isNew) {
    // Drops the code copied from the source column: the new one is shown, has code 0 and can
    // therefore be deleted.
    column.nType = 100;
    definition.columns.insert(definition.columns.begin() + at, column);
  } else {
    definition.columns[at] = column;
  }
  // The target counts places after the removal. A new column put in at 0 with position 3 is taken
  // out again and inserted at index 2, so it ends up third.
  const int to = e.position - 1;
  if (to != at) {
    CFormColumn moved = definition.columns[at];
    definition.columns.erase(definition.columns.begin() + at);
    definition.columns.insert(definition.columns.begin() + to, moved);
  }
  return std::nullopt;
}

// ---- column-head blocks -------------------------------------------------------------------------

std::optional<TopWordEdit> OpenTopWordEdit(const CFormDefinition& definition, int index, bool isNew) {
  TopWordEdit edit;
  edit.isNew = isNew;
  edit.displayed = Displayed(definition);
  edit.headRows = definition.nTopNum;
  if (!isNew) {
    if (index < 0 || index >= static_cast<int>(definition.topWords.size())) return std::nullopt;
    const CFormTopWord& w = definition.topWords[index];
    edit.index = index;
    edit.name = w.sWords;
    edit.col1 = w.nCol1;
    edit.row1 = w.nRow1;
    edit.col2 = w.nCol2;
    edit.row2 = w.nRow2;
    return edit;
  }
  // Scans row by row: with two head rows, three displayed columns and a block over all of row 1,
  // the proposal is column 1, row 2.
  for (int row = 1; row <= definition.nTopNum; ++row)
    for (int col = 1; col <= edit.displayed; ++col) {
      const bool covered = std::any_of(definition.topWords.begin(), definition.topWords.end(),
                                       [&](const CFormTopWord& w) { return Covers(w, col, row); });
      if (covered) continue;
      edit.col1 = edit.col2 = col;
      edit.row1 = edit.row2 = row;
      return edit;
    }
  ShowMessage("栏头单元块已被定义完毕！");
  return std::nullopt;
}

std::optional<EditRefusal> ApplyTopWordEdit(CFormDefinition& definition, const TopWordEdit& e) {
  if (e.col1 < 1 || e.col1 > e.displayed) return EditRefusal{"左上角栏坐标超界！", 1029};
  if (e.row1 < 1 || e.row1 > e.headRows) return EditRefusal{"左上角行坐标超界！", 1031};
  if (e.col2 < 1 || e.col2 > e.displayed) return EditRefusal{"右下角栏坐标超界！", 1033};
  if (e.row2 < 1 || e.row2 > e.headRows) return EditRefusal{"右下角行坐标超界！", 1035};
  const std::string name = RTrim(e.name);
  // Compares the untrimmed name before the remaining checks, so an existing block confirmed
  // without changes is accepted even if it has an empty name or overlaps another.
  if (!e.isNew && e.index >= 0 && e.index < static_cast<int>(definition.topWords.size())) {
    const CFormTopWord& w = definition.topWords[e.index];
    if (w.nCol1 == e.col1 && w.nRow1 == e.row1 && w.nCol2 == e.col2 && w.nRow2 == e.row2 && w.sWords == e.name)
      return std::nullopt;
  }
  if (e.col2 < e.col1 || e.row2 < e.row1) return EditRefusal{"单元块定义不合适！", 1029};
  if (name.empty()) return EditRefusal{"栏名不能为空！", 1028};
  if (!Fits(name, kTopWordLimit)) return EditRefusal{"栏名过长！", 1028};
  for (int i = 0; i < static_cast<int>(definition.topWords.size()); ++i) {
    // An edited block is not compared with its own old area, otherwise it could not be resized or
    // renamed in place.
    if (!e.isNew && i == e.index) continue;
    for (int c = e.col1; c <= e.col2; ++c)
      for (int r = e.row1; r <= e.row2; ++r)
        if (Covers(definition.topWords[i], c, r)) return EditRefusal{"当前定义的单元块与已定义的重叠！", 1029};
  }
  const CFormTopWord block(e.col1, e.row1, e.col2, e.row2, name);
  if (e.isNew || e.index < 0 || e.index >= static_cast<int>(definition.topWords.size()))
    definition.topWords.push_back(block);
  else
    definition.topWords[e.index] = block;
  return std::nullopt;
}

// ---- note fields --------------------------------------------------------------------------------

NoteEdit OpenNoteEdit(CQvDoc& document, const CFormDefinition& definition, int index, bool isNew) {
  NoteEdit edit;
  // An index outside the list turns the request into a new note instead of failing, so callers
  // must look at isNew in the result.
  edit.isNew = isNew || index < 0 || index >= static_cast<int>(definition.notes.size());
  if (edit.isNew) return edit;
  const CFormHeadNote& n = definition.notes[index];
  edit.index = index;
  edit.name = n.sNote;
  edit.words = n.sWords;
  edit.tail = n.bIsTail != 0;
  edit.overlay = n.bIsUse != 0;
  edit.row = n.nRow + 1;
  edit.position = n.nColPecent % 100;
  edit.length = n.nColPecent / 100;
  // A system note keeps its texts, and its length may run from 1 to the width of the default note
  // with the same sNote. Without a match the first default decides, and without defaults the limit
  // is 1.
  if (n.bIsSystem != 0) {
    edit.textsEditable = false;
    edit.lengthEditable = true;
    CFormDefinition defaults = definition;
    DefaultNotes(document, defaults);
    int width = 1;
    if (!defaults.notes.empty()) {
      const auto same = std::find_if(defaults.notes.begin(), defaults.notes.end(),
                                     [&](const CFormHeadNote& d) { return d.sNote == n.sNote; });
      width = (same != defaults.notes.end() ? *same : defaults.notes.front()).FieldWidth();
    }
    edit.minLength = 1;
    edit.maxLength = std::max(width, 1);
  } else {
    edit.minLength = 0;
    edit.maxLength = 50;
  }
  return edit;
}

std::optional<EditRefusal> ApplyNoteEdit(CFormDefinition& definition, const NoteEdit& e) {
  const std::string name = RTrim(e.name);
  const std::string words = RTrim(e.words);
  if (e.row < 1 || e.row > kNoteRows) return EditRefusal{"显示行次超界！", 1039};
  if (e.position < 0 || e.position > 100) return EditRefusal{"栏位置超界！", 1041};
  if (e.length < e.minLength || e.length > e.maxLength) return EditRefusal{"编辑框长度不合适！", 1045};
  if (name.empty()) return EditRefusal{"字域提示不能为空，重输！", 1047};
  if (words.empty()) return EditRefusal{"显示内容不能为空，重输！", 1048};
  const int place = e.length * 100 + e.position;
  const auto& notes = definition.notes;
  for (int i = 0; i < static_cast<int>(notes.size()); ++i) {
    // Only a new note is compared by place, that is by row, head or tail, and position; an edited
    // one may share its place with another.
    if (!e.isNew && i == e.index) continue;
    if (e.isNew && notes[i].nRow == e.row - 1 && (notes[i].bIsTail != 0) == e.tail &&
        notes[i].nColPecent % 100 == e.position)
      return EditRefusal{"该字域的位置已存在!", 1042};
  }
  // Names must be unique across head and tail together; an edited note is skipped so that it can
  // keep its own.
  for (int i = 0; i < static_cast<int>(notes.size()); ++i)
    if ((e.isNew || i != e.index) && notes[i].sNote == name) return EditRefusal{"该字域提示已存在!", 1047};
  if (!Fits(name, kNoteNameLimit) || !Fits(words, kNoteWordsLimit)) return EditRefusal{"字域提示或显示内容过长！", 1047};
  if (e.isNew) {
    definition.notes.emplace_back(e.tail ? 1 : 0, e.row - 1, place, e.overlay ? 1 : 0, 0, name, words);
  } else {
    // Relies on e.index still being valid, as OpenNoteEdit left it. bIsSystem is passed back
    // unchanged, so an edit cannot make a system note deletable.
    CFormHeadNote& n = definition.notes[e.index];
    n.Set(e.tail ? 1 : 0, e.row - 1, place, e.overlay ? 1 : 0, n.bIsSystem, name, words);
  }
  return std::nullopt;
}

}  // namespace docframe::props
