// Code-tree questions of table records: ancestors, name path, next free code, longest
// code of a subtree, and the subtree in display order.
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/records/qv_data.h"
#include "foundation/text_helpers.h"

// Walks a tree that is stored only in the codes of the records: a code such as 1-2-3 has 1-2 and 1
// as its ancestors. Upward questions cut the code at its separators, so codes come out root first
// and the record's own code last, and the name path then looks up the matching names. Downward
// questions ask the database for one level at a time and recurse, appending each child before its
// own subtree. The current record's field values are the starting point throughout.
int CQvData::GetAncestorCodes(std::vector<std::string>& codes, const std::string& code, char separator) {
  codes.clear();
  if (code.empty()) return 0;
  std::string c = code;
  codes.push_back(c);
  for (;;) {
    // Separators are ASCII, so a byte search never lands inside a multibyte character.
    std::size_t p = c.rfind(separator);
    if (p == std::string::npos || p == 0) break;
    c = c.substr(0, p);
    codes.insert(codes.begin(), c);
  }
  return static_cast<int>(codes.size());
}

int CQvData::GetNamePath(CQvDatabase* db, std::string& path, std::vector<std::string>& codes,
                         std::vector<std::string>& names) {
  CQvTableDesc d = Describe();
  if (d.info.nCodeField < 0 || d.info.nNameField < 0) return 0;
  path.clear();
  if (GetAncestorCodes(codes, m_arText[d.info.nCodeField], '-') == 0) return 0;
  int n = Load(db, 1, true);
  if (n == 0) return 0;
  names.assign(codes.size(), std::string());
  names.back() = m_arText[d.info.nNameField];
  if (codes.size() == 1) {
    path = names.back();
    return n;
  }
  // Other key conditions as BuildWhere writes them, then the ancestors as alternatives.
  std::vector<int> otherKeys = d.keyFlags;
  // The flags run longs, doubles, then texts, hence the offset. Clearing the code's flag keeps the
  // record's own code from being required alongside its ancestors' codes.
  otherKeys[d.info.nLongs + d.info.nDoubles + d.info.nCodeField] = 0;
  qvdb::SqlParams params;
  std::string others = BuildWhere(d.info, d.separator, d.names, otherKeys, 0, &params);
  std::string alts;
  for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
    if (i) alts += " Or ";
    alts += d.CodeName() + "=?";
    // The placeholders are positional, so these values must follow those BuildWhere has already
    // put in params.
    params.emplace_back(codes[i]);
  }
  // And binds tighter than Or, so without the parentheses the other keys would restrict only the
  // first ancestor.
  std::string where = others.empty() ? "Where (" + alts + ")" : others + " And (" + alts + ")";
  auto cursor = NewWithValues(*this);
  std::vector<CQvData> rows;
  cursor->Query(db, rows, 1, where, "Order By " + d.CodeName(), params);
  // Names go by code; an ancestor row that is missing leaves its name empty.
  for (const auto& r : rows) {
    for (std::size_t i = 0; i + 1 < codes.size(); ++i)
      if (codes[i] == r.m_arText[d.info.nCodeField]) names[i] = r.m_arText[d.info.nNameField];
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) path += "/";
    path += names[i];
  }
  return n;
}

std::string CQvData::GetNextCode(CQvDatabase* db) {
  CQvTableDesc d = Describe();
  if (d.info.nCodeField < 0) return {};
  const std::string& parent = m_arText[d.info.nCodeField];
  // Mid counts from 1: parent 1-2 with separator - gives 3 + 1 + 1 = 5, where the child's own
  // number starts.
  int p = parent.empty() ? 1 : static_cast<int>(gbk::Length(parent) + gbk::Length(d.separator)) + 1;
  qvdb::SqlParams params;
  std::string sql = FormatString("Select iif(Count(*)>0,Max(val(Mid(Trim(%s),%d))),0) From %s ", d.CodeName().c_str(),
                                 p, d.table.c_str()) +
                    WhereOf(d, 2, params);
  // With no rows the query yields 0, so the first code is 1; gaps below the maximum are not
  // reused.
  long next = SqlLong(db, sql, params) + 1;
  return parent.empty() ? std::to_string(next) : parent + d.separator + std::to_string(next);
}

long CQvData::GetMaxCodeLength(CQvDatabase* db) {
  CQvTableDesc d = Describe();
  if (d.info.nCodeField < 0) return 0;
  qvdb::SqlParams params;
  const std::string where = WhereOf(d, 1, params);
  return SqlLong(db, "Select Max(Len(RTrim(" + d.CodeName() + "))) From " + d.table + " " + where, params);
}

void CQvData::LoadDescendants(CQvDatabase* db, std::vector<CQvData>& rows) {
  std::vector<CQvData> children;
  Query(db, children, 2);
  for (const auto& child : children) {
    // Moves this record onto the child so the recursive Query starts there; afterwards the object
    // holds the last record visited, not the original.
    CopyValues(child);
    rows.push_back(CQvData(*this));
    LoadDescendants(db, rows);
  }
}

void CQvData::LoadIndentedTree(CQvDatabase* db, std::vector<CQvData>& rows) {
  CQvTableDesc d = Describe();
  if (d.info.nCodeField < 0) return;
  auto cursor = NewWithValues(*this);
  std::vector<CQvData> children;
  cursor->Query(db, children, 2);
  // This is the parent's level: children of a level 2 record get four spaces.
  int level = CodeLevel(m_arText[d.info.nCodeField]);
  for (const auto& child : children) {
    CQvData shown(child);
    if (d.info.nNameField >= 0 && level > 0)
      shown.m_arText[d.info.nNameField] = std::string(2 * level, ' ') + shown.m_arText[d.info.nNameField];
    rows.push_back(shown);
    // Recursion starts from the unindented child in a separate record, leaving this one unchanged.
    auto next = NewWithValues(child);
    next->LoadIndentedTree(db, rows);
  }
}
