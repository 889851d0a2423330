/*
 * Converts print fields to and from the text of stored parameter rows, and cuts their printed text
 * into lines. Reading a row first resets the field to the default font and then overwrites it
 * number by number, so a short or damaged row leaves the later members at their defaults.
 * Underline and wrap width share one stored number, so the code that packs them and the code that
 * splits them must change together.
 */
#include "foundation/printing/print_field.h"

#include <cctype>
#include <charconv>

#include "foundation/db/qv_database.h"
#include "foundation/db/sys_param.h"
#include "foundation/gbk.h"
#include "foundation/qv_log_font.h"
#include "foundation/qv_tool.h"
#include "foundation/text_helpers.h"

namespace {

// A number read as "%d" reads it: leading blanks, a sign, digits; anything after them is ignored.
bool ReadInt(const std::string& text, int& out) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // std::from_chars takes a minus sign but no plus, so the plus is skipped here.
  if (i < text.size() && text[i] == '+') ++i;
  int v = 0;
  auto r = std::from_chars(text.data() + i, text.data() + text.size(), v);
  // A number too large for int fails just as missing digits do, and `out` keeps its old value.
  if (r.ec != std::errc()) return false;
  out = v;
  return true;
}

}  // namespace

void CPrintField::Reset() {
  QvLogFont font;
  CQvTool().GetDefaultFont(font);
  caption.clear();
  value.clear();
  id = 0;
  x = 0;
  y = 0;
  height = font.height;
  weight = font.weight;
  italic = font.italic ? 1 : 0;
  underline = font.underline ? 1 : 0;
  wrapWidth = 0;
  face = gbk::Cut(font.faceName, kFaceBytes);
}

void CPrintField::FromRow(const CSysParam& row) {
  Reset();
  id = row.m_nCsN;
  caption = row.m_strCsNa;
  // The null slot marks the sixth number, which goes to `combined` because it packs two members.
  int* numbers[] = {&x, &y, &height, &weight, &italic, nullptr};
  int combined = underline;
  std::string rest = row.m_strCsVal;
  int read = 0;
  for (int*& target : numbers) {
    const std::size_t blank = rest.find(' ');
    // A number counts only when a blank follows it: "100 200 30" sets x and y, but height keeps
    // its default.
    if (blank == std::string::npos) break;
    int v = 0;
    if (!ReadInt(rest.substr(0, blank), v)) break;
    (target ? *target : combined) = v;
    ++read;
    const std::size_t next = rest.find_first_not_of(' ', blank);
    rest = next == std::string::npos ? std::string() : rest.substr(next);
  }
  if (read == 6 && !rest.empty()) face = gbk::Cut(rest, kFaceBytes);
  // A stored 201 gives wrap width 20 and underline 1, the reverse of StoredText.
  if (read == 6) {
    wrapWidth = combined / 10;
    underline = combined % 10;
  }
}

std::string CPrintField::StoredText() const {
  return FormatString("%d %d %d %d %d %d %s", x, y, height, weight, italic, underline + 10 * wrapWidth, face.c_str());
}

void CPrintField::ToRow(CSysParam& row) const {
  row.m_nCsN = id;
  row.m_strCsNa = caption;
  row.m_strCsVal = StoredText();
}

int CPrintField::Load(int layoutCode, int fieldId, CQvDatabase* db) {
  CSysParam row;
  const int found = CSysParam().Load(layoutCode, fieldId, &row, db);
  if (found == 1) FromRow(row);
  return found;
}

int CPrintField::LoadAll(int layoutCode, std::vector<CPrintField>& fields, CQvDatabase* db) {
  std::vector<CSysParam> rows;
  CSysParam().LoadCode(layoutCode, rows, db);
  for (const CSysParam& row : rows) {
    // Row 0 holds the paper size, not a field.
    if (row.m_nCsN < 1) continue;
    CPrintField field;
    field.FromRow(row);
    fields.push_back(field);
  }
  return static_cast<int>(fields.size());
}

void CPrintField::Save(int layoutCode, CQvDatabase* db) const {
  CSysParam row;
  ToRow(row);
  row.m_nCs = layoutCode;
  CSysParam().Insert(row, db, dbFailOnError);
}

int CPrintField::SplitLines(std::vector<std::string>& lines) const {
  lines.clear();
  std::string text = PrintedText();
  std::size_t width = wrapWidth > 0 ? static_cast<std::size_t>(wrapWidth) : gbk::Length(text);
  // At width 1 a two-byte character would never fit on a line.
  if (width < 2) width = 2;
  while (gbk::Length(text) > width) {
    // A two-byte character across the limit goes to the next line. Cut walks the text
    // as Length counts it, so broken UTF-8 from a stored layout cannot run past its end.
    std::string line = gbk::Cut(text, width);
    // An empty cut would repeat forever; the remaining text becomes the last line instead.
    if (line.empty()) break;
    text.erase(0, line.size());
    lines.push_back(std::move(line));
  }
  lines.push_back(text);
  return static_cast<int>(lines.size());
}
