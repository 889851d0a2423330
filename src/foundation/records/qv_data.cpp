/*
 * Builds and runs the Jet statements of one table record. Control starts in Describe, which sizes
 * the value arrays through the subclass and parses its marked names into table, separator, key
 * flags and field indexes; BuildWhere and BuildOrderBy turn these and the record's current values
 * into text. TryLoad and TryQuery run the Select through QV_Dbset and put engine errors into a
 * LoadResult, which Load and Query show and LoadOrThrow raises. Insert, Update and Delete go to
 * Execute and let errors pass. Describing must come before building, because the indexes and array
 * sizes come from it.
 */
#include "foundation/records/qv_data.h"

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/text_helpers.h"

using jetsql::LikeLiteral;

// ---------------------------------------------------------------------------------
// Base behaviour of the virtual operations

void CQvData::Clear() {
  for (auto& v : m_arLong) v = 0;
  for (auto& v : m_arDouble) v = 0.0;
  for (auto& v : m_arText) v.clear();
}

void CQvData::GetTableInfo(std::string&, std::vector<std::string>&) {}
void CQvData::GetReferenceQueries(std::vector<std::string>&) {}
void CQvData::UpdateReferences(CQvDatabase*, const CQvData&) {}
void CQvData::GetFieldRules(std::vector<CQvFieldRule>&) {}
void CQvData::AdjustBatchMask(CQvDatabase*, CQvData&, const CQvData&) {}
bool CQvData::CheckFieldRule(CQvFieldRule&) { return true; }

// Compares the fields flagged as key, by the common numbering of integers, doubles and texts. A
// key field that other is too short to hold counts as a difference, and a class without key fields
// gives true.
bool CQvData::SameKey(const CQvData& other) const {
  // The description needs a non-const record; the key flags only depend on the class.
  auto self = NewWithValues(*this);
  CQvTableDesc d = self->Describe();
  int nl = d.info.nLongs, nd = d.info.nDoubles;
  for (int i = 0; i < d.Count(); ++i) {
    if (!d.keyFlags[i]) continue;
    if (i < nl) {
      if (i >= static_cast<int>(other.m_arLong.size()) || m_arLong[i] != other.m_arLong[i]) return false;
    } else if (i < nl + nd) {
      int k = i - nl;
      if (k >= static_cast<int>(other.m_arDouble.size())) return false;
      // Doubles within 1e-7 count as equal: 2.5 and 2.50000005 are the same key, 2.5 and 2.500001
      // are not.
      double diff = m_arDouble[k] - other.m_arDouble[k];
      if (diff > 1e-7 || diff < -1e-7) return false;
    } else {
      int k = i - nl - nd;
      if (k >= static_cast<int>(other.m_arText.size()) || m_arText[k] != other.m_arText[k]) return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------
// Description

void CQvData::GetFieldInfo(std::string& table, CQvFieldInfo& info, std::string& separator,
                           std::vector<std::string>& names, std::vector<int>& keyFlags) {
  // Comes first because the counts are read from the array sizes. TryLoad and the writing methods
  // describe the record before they use its values, so an override must resize without losing what
  // the arrays hold.
  InitFieldCounts();
  info = CQvFieldInfo{};
  info.nLongs = static_cast<int>(m_arLong.size());
  info.nDoubles = static_cast<int>(m_arDouble.size());
  info.nTexts = static_cast<int>(m_arText.size());
  int n = info.nLongs + info.nDoubles + info.nTexts;
  names.assign(n, std::string());
  keyFlags.assign(n, 0);
  separator.clear();
  table.clear();
  GetTableInfo(table, names);
  names.resize(n);

  const int firstText = info.nLongs + info.nDoubles;
  for (int i = 0; i < n; ++i) {
    std::string name = TrimChars(names[i], " ");
    bool isText = i >= firstText;
    // A text field "#-#Code" loses its first "#" and the next one is found at position 1, so the
    // separator becomes "-" and the name "Code". "#Id" has no second mark and is a plain key.
    if (!name.empty() && name[0] == '#') {
      keyFlags[i] = 1;
      name.erase(0, 1);
      if (info.nCodeField < 0) {
        std::size_t second = name.find('#');
        if (second != std::string::npos) {
          if (isText) {
            separator = name.substr(0, second);
            info.nCodeField = i - firstText;
          }
          name.erase(0, second + 1);
        }
      }
    } else if (!name.empty() && name[0] == '?' && info.nNameField < 0) {
      name.erase(0, 1);
      if (isText) info.nNameField = i - firstText;
    } else if (!name.empty() && name[0] == '|' && info.nLevelField < 0) {
      name.erase(0, 1);
      if (i < info.nLongs) info.nLevelField = i;
    }
    names[i] = name;
  }
}

CQvTableDesc CQvData::Describe() {
  CQvTableDesc d;
  GetFieldInfo(d.table, d.info, d.separator, d.names, d.keyFlags);
  return d;
}

void CQvData::CopyValues(const CQvData& from) {
  m_arLong = from.m_arLong;
  m_arDouble = from.m_arDouble;
  m_arText = from.m_arText;
  m_arFlag = from.m_arFlag;
}

// Flag 0 takes over the fields outside the key, 1 the key itself. A field that from is too short
// to hold keeps its present value.
void CQvData::CopyFlaggedFields(const CQvData& from, const std::vector<int>& keyFlags, int flag) {
  int nl = static_cast<int>(m_arLong.size()), nd = static_cast<int>(m_arDouble.size());
  int n = nl + nd + static_cast<int>(m_arText.size());
  for (int i = 0; i < n && i < static_cast<int>(keyFlags.size()); ++i) {
    if (keyFlags[i] != flag) continue;
    if (i < nl) {
      if (i < static_cast<int>(from.m_arLong.size())) m_arLong[i] = from.m_arLong[i];
    } else if (i < nl + nd) {
      if (i - nl < static_cast<int>(from.m_arDouble.size())) m_arDouble[i - nl] = from.m_arDouble[i - nl];
    } else if (i - nl - nd < static_cast<int>(from.m_arText.size())) {
      m_arText[i - nl - nd] = from.m_arText[i - nl - nd];
    }
  }
}

std::string CQvData::JoinFieldNames(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) out += ',';
    out += names[i];
  }
  return out;
}

std::string CQvData::FormatValueList() const {
  std::string out;
  auto sep = [&out] {
    if (!out.empty()) out += ',';
  };
  for (auto v : m_arLong) {
    sep();
    out += FormatString("%d", v);
  }
  for (auto v : m_arDouble) {
    sep();
    // "%lf" writes six decimals, so 0.1234567 becomes 0.123457 in this text.
    out += FormatString("%lf", v);
  }
  for (const auto& v : m_arText) {
    sep();
    out += jetsql::QuoteLiteral(v);
  }
  return out;
}

// CreateNew gives an object of the record's own class, so its overrides for table, names and
// conditions apply even when values is a plain CQvData from a row list.
std::unique_ptr<CQvData> CQvData::NewWithValues(const CQvData& values) const {
  auto r = CreateNew();
  r->InitFieldCounts();
  r->CopyValues(values);
  return r;
}

// ---------------------------------------------------------------------------------
// Codes

int CQvData::CodeLevel(const std::string& code) {
  // Counts "-" whatever separator the table declares: "1-2-3" has two and gives 3.
  if (code.empty()) return 0;
  int n = 1;
  for (char c : code)
    if (c == '-') ++n;
  return n;
}

std::string CQvData::ParentCode(const std::string& code) {
  std::size_t p = code.rfind('-');
  return p == std::string::npos ? std::string() : code.substr(0, p);
}

std::string CQvData::Code() {
  CQvTableDesc d = Describe();
  return d.info.nCodeField < 0 ? std::string() : m_arText[d.info.nCodeField];
}

void CQvData::SetCode(const std::string& code) {
  CQvTableDesc d = Describe();
  if (d.info.nCodeField >= 0) m_arText[d.info.nCodeField] = code;
}

// ---------------------------------------------------------------------------------
// Statement texts

std::string CQvData::BuildWhere(const CQvFieldInfo& info, const std::string& separator,
                                const std::vector<std::string>& names, const std::vector<int>& keyFlags,
                                int codeMode, qvdb::SqlParams* params) const {
  // A value as "?" (appended to params) or as a literal.
  auto text = [params](const std::string& v) {
    if (!params) return jetsql::QuoteLiteral(v);
    params->emplace_back(v);
    return std::string("?");
  };
  auto number = [params](const qvdb::SqlValue& v, const char* format) {
    if (!params) return v.Type() == qvdb::SqlType::Double ? FormatString(format, v.Double())
                                                         : FormatString(format, static_cast<int>(v.Integer()));
    params->push_back(v);
    return std::string("?");
  };
  std::vector<std::string> conds;
  const int nl = info.nLongs, nd = info.nDoubles;
  const int n = nl + nd + info.nTexts;
  for (int i = 0; i < n; ++i) {
    if (!keyFlags[i]) continue;
    const std::string& name = names[i];
    if (i < nl) {
      conds.push_back(name + "=" + number(m_arLong[i], "%d"));
    } else if (i < nl + nd) {
      conds.push_back(name + "=" + number(m_arDouble[i - nl], "%lf"));
    } else {
      int t = i - nl - nd;
      const std::string& value = m_arText[t];
      if (t == info.nCodeField && codeMode != 0) {
        // For code "1-2" and separator "-" the prefix stands for "1-2-"; the separator at its end
        // keeps "1-20" out of the matches.
        const std::string prefix = LikeLiteral(value) + LikeLiteral(separator);
        if (codeMode == 1) {
          // The empty code is the root of the tree, so in mode 1 it adds no condition and the
          // other key fields alone limit the rows.
          if (value.empty()) continue;
          // Fetched in a statement of its own because the operands of + may be evaluated in either
          // order, while params must receive the code before the pattern to match the "?" marks.
          std::string equal = text(value);
          conds.push_back("(" + name + "=" + equal + " Or " + name + " Like " + text(prefix + "*") + ")");
        } else if (value.empty()) {
          // The children of the empty code are the rows of level 1; without a level field no
          // condition is added.
          if (info.nLevelField >= 0) conds.push_back(names[info.nLevelField] + "=1");
        } else if (info.nLevelField >= 0) {
          // For "1-2" this asks for the pattern "1-2-*" and level 3, so "1-2-5" matches and
          // "1-2-5-1" does not.
          std::string like = text(prefix + "*");
          conds.push_back(name + " Like " + like + " And  " + names[info.nLevelField] + "=" +
                          number(CodeLevel(value) + 1, "%d"));
        } else {
          // Without a level field a second pattern keeps the deeper rows out: "1-2-*-*" matches
          // "1-2-5-1" but not "1-2-5".
          std::string like = text(prefix + "*");
          conds.push_back(name + " Like " + like + " And " + name + " Not Like " +
                          text(prefix + "*" + LikeLiteral(separator) + "*"));
        }
      } else {
        conds.push_back(name + "=" + text(value));
      }
    }
  }
  if (conds.empty()) return {};
  std::string out = "Where ";
  for (std::size_t i = 0; i < conds.size(); ++i) {
    if (i) out += " And ";
    out += conds[i];
  }
  return out;
}

std::string CQvData::BuildOrderBy(int codeField, const std::string& separator,
                                  const std::vector<std::string>& names, int mode) const {
  if (mode == 0 || codeField < 0) return {};
  int firstText = static_cast<int>(m_arLong.size() + m_arDouble.size());
  const std::string& name = names[firstText + codeField];
  // In mode 1 sorting by the code text puts a code before the longer ones that begin with it.
  // PasteOrThrow depends on this when it takes the front row as the root of the subtree.
  if (mode == 1 || separator.empty()) return "Order By " + name;
  const std::string& code = m_arText[codeField];
  // Where the children's own part starts: for code "1-2" and separator "-" it is 3 + 1 + 1 = 5, at
  // the top level 1. Mid counts characters, hence gbk::Length and not the byte size.
  int c = code.empty() ? 1 : static_cast<int>(gbk::Length(code) + gbk::Length(separator)) + 1;
  std::string m = FormatString("Mid(%s,%d)", name.c_str(), c);
  std::string i = "Instr(1," + m + "," + jetsql::QuoteLiteral(separator) + ",0)";
  // The end of that part is the next separator, or 1000 when none follows, so that Mid then takes
  // up to 999 characters.
  std::string v = "iif(" + i + ">0," + i + ",1000)";
  // Val makes the parts sort as numbers: "1-2-10" yields 10 and comes after "1-2-9", where text
  // order would put it before.
  return "Order By Val(Rtrim(Mid(" + m + ",1," + v + "-1)))";
}

std::string CQvData::WhereOf(const CQvTableDesc& d, int codeMode, qvdb::SqlParams& params) const {
  return BuildWhere(d.info, d.separator, d.names, d.keyFlags, codeMode, &params);
}

// ---------------------------------------------------------------------------------
// Reading

namespace {
void BindColumns(QV_Dbset& rs, const CQvTableDesc& d) {
  int nl = d.info.nLongs, nd = d.info.nDoubles;
  for (int i = 0; i < nl; ++i) rs.m_lNames[i] = d.names[i];
  for (int i = 0; i < nd; ++i) rs.m_dNames[i] = d.names[nl + i];
  for (int i = 0; i < d.info.nTexts; ++i) rs.m_strNames[i] = d.names[nl + nd + i];
}
}  // namespace

// The loops take their bounds from the record, so rs must have been created with the counts of the
// same description.
void CQvData::ReadRow(const QV_Dbset& rs) {
  for (std::size_t i = 0; i < m_arLong.size(); ++i) m_arLong[i] = rs.m_lValues[i];
  for (std::size_t i = 0; i < m_arDouble.size(); ++i) m_arDouble[i] = rs.m_dValues[i];
  // The recordset gives texts without their trailing blanks.
  for (std::size_t i = 0; i < m_arText.size(); ++i) m_arText[i] = rs.m_strValues[i];
}

LoadResult CQvData::TryLoad(CQvDatabase* db, int codeMode, bool ordered) {
  CQvTableDesc d = Describe();
  LoadResult result;
  qvdb::SqlParams params;
  result.statement = "Select " + JoinFieldNames(d.names) + " From " + d.table + " " + WhereOf(d, codeMode, params) +
                     " " + (ordered ? BuildOrderBy(d.info.nCodeField, d.separator, d.names, codeMode) : std::string());
  QV_Dbset rs(d.info.nLongs, d.info.nDoubles, d.info.nTexts, db);
  BindColumns(rs, d);
  try {
    rs.Open(result.statement, params);
    // The status is still the initial NotFound here.
    if (rs.IsEOF()) return result;
    // The record changes only when every row could be read.
    CQvData first(*this);
    first.ReadRow(rs);
    // Going to the last row makes GetRecordCount cover the whole result, and a read error on the
    // way comes up before CopyValues.
    rs.MoveLast();
    CopyValues(first);
    result.status = LoadStatus::Found;
    result.rows = static_cast<int>(rs.GetRecordCount());
  } catch (const CQvDbException& e) {
    result.rows = 0;
    result.Fail(e);
  }
  return result;
}

int CQvData::Load(CQvDatabase* db, int codeMode, bool ordered) {
  LoadResult r = TryLoad(db, codeMode, ordered);
  // A wait for another program that the person stopped is his choice, told as such.
  if (r.Failed() && r.code == CQvDbException::kCancelledCode) ShowMessage(r.error, MessageIcon::Information);
  else if (r.Failed()) ShowMessage("错误1：\n" + r.statement, MessageIcon::Error);
  return r.rows;
}

// Lets an engine error end a transaction around the call, where Load would show a box and return a
// 0 that reads like "no row".
int CQvData::LoadOrThrow(CQvDatabase* db, int codeMode, bool ordered) {
  LoadResult r = TryLoad(db, codeMode, ordered);
  if (r.Failed()) throw r.Error();
  return r.rows;
}

LoadResult CQvData::TryQuery(CQvDatabase* db, std::vector<CQvData>& rows, int codeMode, const std::string& where,
                             const std::string& order, const qvdb::SqlParams& params) {
  CQvTableDesc d = Describe();
  LoadResult result;
  qvdb::SqlParams bound;
  // A given where replaces the built one completely, but codeMode still chooses the order when
  // order is empty.
  const std::string whereText = where.empty() ? WhereOf(d, codeMode, bound) : where;
  bound.insert(bound.end(), params.begin(), params.end());
  result.statement = "Select " + JoinFieldNames(d.names) + " From " + d.table + " " + whereText + " " +
                     (order.empty() ? BuildOrderBy(d.info.nCodeField, d.separator, d.names, codeMode) : order);
  QV_Dbset rs(d.info.nLongs, d.info.nDoubles, d.info.nTexts, db);
  BindColumns(rs, d);
  try {
    rs.Open(result.statement, bound);
    while (!rs.IsEOF()) {
      ReadRow(rs);
      // The entry is a plain CQvData that has lost the subclass, so it must be wrapped by
      // NewWithValues or the like before it can run statements of its own.
      rows.push_back(CQvData(*this));
      ++result.rows;
      rs.MoveNext();
    }
  } catch (const CQvDbException& e) {
    result.Fail(e);
    return result;
  }
  result.status = result.rows > 0 ? LoadStatus::Found : LoadStatus::NotFound;
  return result;
}

int CQvData::Query(CQvDatabase* db, std::vector<CQvData>& rows, int codeMode, const std::string& where,
                   const std::string& order, const qvdb::SqlParams& params) {
  LoadResult r = TryQuery(db, rows, codeMode, where, order, params);
  // The row count tells two failures apart: at 0 nothing was appended and the statement is shown,
  // above 0 reading broke off later.
  if (r.Failed() && r.code == CQvDbException::kCancelledCode) ShowMessage(r.error, MessageIcon::Information);
  else if (r.Failed())
    ShowMessage(r.rows == 0 ? "错误2：\n" + r.statement : std::string("移动记录指针出错！"), MessageIcon::Error);
  return r.rows;
}

// ---------------------------------------------------------------------------------
// Writing

int CQvData::Insert(ExecOptions options, CQvDatabase* db) {
  CQvTableDesc d = Describe();
  // The level is derived from the code and replaces what the caller put there: "1-2" stores 2. It
  // must be set before the values are collected.
  if (d.info.nLevelField >= 0 && d.info.nCodeField >= 0)
    m_arLong[d.info.nLevelField] = CodeLevel(m_arText[d.info.nCodeField]);
  qvdb::SqlParams values;
  std::string marks;
  for (auto v : m_arLong) values.emplace_back(v);
  for (auto v : m_arDouble) values.emplace_back(v);
  for (const auto& v : m_arText) values.emplace_back(v);
  for (std::size_t i = 0; i < values.size(); ++i) marks += i ? ",?" : "?";
  db->Execute("Insert Into " + d.table + "(" + JoinFieldNames(d.names) + ") Values (" + marks + ")", values, options);
  // Success is judged by the rows that carry the key now: 0 means the row did not get in, 1 is the
  // normal case, more means the key was already taken. InsertCheckedOrThrow and ModifyOrThrow rely
  // on this count.
  return LoadOrThrow(db, 0, true);
}

void CQvData::Delete(ExecOptions options, int codeMode, CQvDatabase* db) {
  CQvTableDesc d = Describe();
  qvdb::SqlParams params;
  const std::string where = WhereOf(d, codeMode, params);
  db->Execute("Delete From " + d.table + " " + where, params, options);
}

// Rewrites the key fields and the level of the rows found by old's key; other columns keep their
// contents. With old "1-2", this record "3" and mode 1, the row "1-2-5" of level 3 becomes "3-5"
// of level 2. Code and level are computed by the engine from the row's own value, so one statement
// moves a whole subtree.
void CQvData::Update(CQvDatabase* db, const CQvData& old, int codeMode) {
  CQvTableDesc d = Describe();
  const int nl = d.info.nLongs, nd = d.info.nDoubles;
  const std::string newCode = d.info.nCodeField >= 0 ? m_arText[d.info.nCodeField] : std::string();
  const std::string oldCode = d.info.nCodeField >= 0 && d.info.nCodeField < static_cast<int>(old.m_arText.size())
                                  ? old.m_arText[d.info.nCodeField]
                                  : std::string();
  if (d.info.nLevelField >= 0 && d.info.nCodeField >= 0) m_arLong[d.info.nLevelField] = CodeLevel(newCode);

  std::vector<std::string> sets;
  qvdb::SqlParams params;
  for (int i = 0; i < d.Count(); ++i) {
    const std::string& name = d.names[i];
    // Tested before the key flag because the level follows the code even when it is no key field.
    // The change is relative, since the rows lie on different levels.
    if (i == d.info.nLevelField && d.info.nCodeField >= 0) {
      sets.push_back(name + "=" + name + "+(?)");
      params.emplace_back(CodeLevel(newCode) - CodeLevel(oldCode));
      continue;
    }
    if (!d.keyFlags[i]) continue;
    if (i < nl) {
      sets.push_back(name + "=?");
      params.emplace_back(m_arLong[i]);
    } else if (i < nl + nd) {
      sets.push_back(name + "=?");
      params.emplace_back(m_arDouble[i - nl]);
    } else {
      int t = i - nl - nd;
      if (t == d.info.nCodeField) {
        // An empty new code leaves the code column out of the Set list.
        if (newCode.empty()) continue;
        sets.push_back(name + "=?+Mid(" + name + ",?)");
        params.emplace_back(newCode);
        // Mid starts just behind the old code: for "1-2" at 4, which leaves "-5" of "1-2-5".
        params.emplace_back(gbk::Length(oldCode) + 1);
      } else {
        sets.push_back(name + "=?");
        params.emplace_back(m_arText[t]);
      }
    }
  }
  std::string setList;
  for (std::size_t i = 0; i < sets.size(); ++i) setList += (i ? "," : "Set ") + sets[i];
  auto oldRec = NewWithValues(old);
  // Built after the Set list because its "?" marks come later in the text and params must follow
  // that order.
  const std::string where = oldRec->WhereOf(d, codeMode, params);
  db->Execute("Update " + d.table + " " + setList + " " + where, params, dbFailOnError);
}
