/*
 * Replaces the department budget rows of whole units in the year file by those of another database
 * file. ImportBudgetFile obtains the path and opens the file; ImportRows then has ReadSourceRows
 * load everything into memory, closes the source, and lets CheckAndAsk compare the rows with the
 * year file and question the user. Only after that are old rows deleted and new ones inserted, in
 * one transaction. Reading reports trouble as a refusal text in SourceRows, which ImportRows
 * shows. The chosen path is stored separately and earlier, so it is kept even if the import comes
 * to nothing.
 */
#include "indicators/budget_file_import.h"

#include <cmath>
#include <set>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

namespace qvind {

namespace {

// How many units a question names before it is cut short.
constexpr std::size_t kListedUnits = 15;
constexpr std::size_t kUnitBytes = 16;
// The limits apply to the GBK length, where a Chinese character takes two bytes, so 80 bytes hold
// 40 such characters.
constexpr std::size_t kTextBytes = 80;
constexpr std::size_t kPathBytes = 200;

struct Unit {
  std::string code;
  std::string name;
};

// The columns a department budget table must have, with the kind each must be of.
bool HasBudgetLayout(CQvDatabase& source) {
  if (!TableExists(&source, "BmYs")) return false;
  const auto* columns = source.Columns("BmYs");
  if (columns == nullptr) return false;
  // A column that is absent comes back as Unknown, which fails each kind test below, so absence
  // and wrong kind are refused alike.
  auto kindOf = [&](const std::string& name) {
    for (const jetsql::ColumnInfo& c : *columns)
      if (EqualsNoCase(c.name, name)) return c.kind;
    return jetsql::ColumnKind::Unknown;
  };
  auto whole = [](jetsql::ColumnKind k) {
    return k == jetsql::ColumnKind::Long || k == jetsql::ColumnKind::Short || k == jetsql::ColumnKind::Byte ||
           k == jetsql::ColumnKind::Counter;
  };
  for (const char* name : {"nFlag", "nForm", "nr"})
    if (!whole(kindOf(name))) return false;
  if (kindOf("DNO") != jetsql::ColumnKind::Text) return false;
  for (int i = 0; i < CDeptBudgetRecord::kTexts; ++i)
    if (kindOf(FormatString("bs%d", i)) != jetsql::ColumnKind::Text) return false;
  for (int i = 0; i < CDeptBudgetRecord::kNumbers; ++i) {
    const jetsql::ColumnKind k = kindOf(FormatString("bd%d", i));
    if (k != jetsql::ColumnKind::Double && k != jetsql::ColumnKind::Single && k != jetsql::ColumnKind::Currency)
      return false;
  }
  return true;
}

// What is wrong with a text of the file; empty when it may be stored.
std::string TextFault(const std::string& text, std::size_t maxBytes) {
  if (text.find('\0') != std::string::npos || !gbk::IsRepresentable(text)) return "含有不能使用的字符";
  // Measured after the representability test, so the GBK length is taken only of text that has
  // one.
  if (gbk::Length(text) > maxBytes) return FormatString("超过%zu个字节", maxBytes);
  return {};
}

// Reports the first fault found, in the order unit code, texts, numbers. A text of 81 bytes, for
// instance, yields "文字超过80个字节", which the caller puts into its message together with the row
// number.
std::string RowFault(const CDeptBudgetRecord& row) {
  std::string fault = TextFault(row.DNO, kUnitBytes);
  if (!fault.empty()) return "单位代码" + fault;
  for (const std::string& text : row.texts) {
    fault = TextFault(text, kTextBytes);
    if (!fault.empty()) return "文字" + fault;
  }
  // NaN and infinities are refused here, since a sum that took one in would be spoiled as a whole.
  for (double v : row.numbers)
    if (!std::isfinite(v)) return "数值不是有效的数字";
  return {};
}

// Gives the form shown to the user, "8012" as "012". The empty case is needed because substr(1)
// throws on an empty string.
std::string WithoutGroupDigit(const std::string& code) { return code.empty() ? code : code.substr(1); }

// The code exists among the sub-account items (exact, bound).
bool ItemExists(CQvDatabase& db, const std::string& code, std::string* name) {
  // The three counts are for whole-number, floating-point and text fields, so this set carries a
  // single text.
  QV_Dbset rs(0, 0, 1, &db);
  rs.m_strNames[0] = "NA";
  rs.Open("Select NA From PRG Where KNO=?", {code});
  if (rs.IsEOF()) return false;
  if (name != nullptr) *name = rs.m_strValues[0];
  return true;
}

std::string ListCodes(const std::string& head, const std::vector<std::string>& codes) {
  std::string text = head;
  for (const std::string& code : codes) text += code + "\t";
  return text;
}

void RememberPath(CQvDatabase& yearDb, const std::string& path) {
  ScopedTransaction trans(yearDb);
  // The old path goes even when the new one is not stored, so after a path that is too long
  // nothing is proposed next time.
  yearDb.Execute("Delete From SysCsTab Where Cs=? And CsN=?", {kImportPathCode, kImportPathNumber});
  // A path too long for the row is not remembered rather than remembered cut.
  if (gbk::IsRepresentable(path) && gbk::Length(path) <= kPathBytes)
    yearDb.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)",
                   {kImportPathCode, kImportPathNumber, "部门预算数据文件位置", path});
  trans.Commit();
}

// Checks the rows against the year file and asks; the units in order of appearance.
bool CheckAndAsk(const std::vector<CDeptBudgetRecord>& rows, CQvDatabase& yearDb, std::vector<Unit>& units) {
  // Makes three checks in turn: units, account codes, form numbers. Each gathers all its unknown
  // codes before refusing, and a later check runs only when the earlier ones found none, so
  // `missing` is empty whenever the next one begins.
  std::set<std::string> seen;
  std::vector<std::string> missing;
  for (const CDeptBudgetRecord& row : rows) {
    // Rows of a unit repeat its code many times; only the first appearance is looked up and
    // listed.
    if (!seen.insert(row.DNO).second) continue;
    Unit unit{row.DNO, {}};
    // Unit codes become prefixes of the replacement: only digit codes are units.
    if (row.DNO.empty() || !IsUnitPrefix(row.DNO) || !ItemExists(yearDb, row.DNO, &unit.name))
      missing.push_back(WithoutGroupDigit(row.DNO));
    units.push_back(unit);
  }
  if (!missing.empty()) {
    ShowMessage(ListCodes("报入数据中下列代码对应的单位不存在，不能导入数据！\n", missing), MessageIcon::Error);
    return false;
  }
  // The set is used again for account codes and must first forget the unit codes, which could
  // otherwise hide an equal account code.
  seen.clear();
  for (const CDeptBudgetRecord& row : rows) {
    // Rows with no account code are accepted and skip the lookup.
    if (row.texts[0].empty() || !seen.insert(row.texts[0]).second) continue;
    if (!ItemExists(yearDb, row.texts[0], nullptr)) missing.push_back(WithoutGroupDigit(row.texts[0]));
  }
  if (!missing.empty()) {
    ShowMessage(ListCodes("报入数据中下列代码对应的预算科目不存在，不能导入数据！\n", missing), MessageIcon::Error);
    return false;
  }
  std::set<int> forms;
  for (const CDeptBudgetRecord& row : rows) {
    if (!forms.insert(row.nForm).second) continue;
    if (SqlLong(&yearDb, "Select Count(*) From QvFormList Where nForm=?", {row.nForm}) == 0)
      missing.push_back(FormatString("%d", row.nForm));
  }
  if (!missing.empty()) {
    ShowMessage(ListCodes("报入数据中下列表号对应的表格不存在，不能导入数据！\n", missing), MessageIcon::Error);
    return false;
  }

  // Every unit is asked about, not only the listed ones.
  std::string question = "报入数据中下列单位的数据已存在，覆盖吗？\n";
  bool holdsData = false;
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Uses the same pattern as the deletion in ImportRows, so the warning also covers rows of
    // units below: "812*" matches "81201". The two must stay alike, or data could be removed
    // without being asked about.
    if (SqlLong(&yearDb, "Select Count(*) From BmYs Where DNO Like ?", {units[i].code + "*"}) == 0) continue;
    holdsData = true;
    // The position counts all units, not just those holding data. The first unit with data from
    // the sixteenth on adds the dotted line and ends the search, because the question has to be
    // asked anyway.
    if (i >= kListedUnits) {
      question += "……………………\n";
      break;
    }
    question += FormatString("%s ---- %s\n", WithoutGroupDigit(units[i].code).c_str(), units[i].name.c_str());
  }
  if (holdsData && !AskYesNo(question)) return false;

  std::string confirmation = "报入数据中含下列单位的数据，继续吗？\n";
  for (std::size_t i = 0; i < units.size(); ++i) {
    // With 20 units the text names 15 and ends in "等20个单位"; with exactly 15 there is no closing
    // line.
    if (i >= kListedUnits) {
      confirmation += FormatString("等%zu个单位\n", units.size());
      break;
    }
    confirmation += FormatString("%s ---- %s\n", WithoutGroupDigit(units[i].code).c_str(), units[i].name.c_str());
  }
  return AskYesNo(confirmation);
}

}  // namespace

SourceRows ReadSourceRows(CQvDatabase& source, const std::string& sourcePath, const ImportOptions& options) {
  SourceRows out;
  const char* path = sourcePath.c_str();
  try {
    QueryGuard guard;
    // The length limit is set on the source before anything is read from it, so it holds for the
    // layout test as well as for the rows.
    guard.lengthLimit = options.maxTextBytes;
    ScopedQueryGuard scoped(source, guard);
    if (!HasBudgetLayout(source)) {
      out.refusal = FormatString("数据文件“%s”中没有格式正确的部门预算表，不能导入数据！", path);
      return out;
    }
    // Counting first turns away an oversized table before any row is loaded.
    const long count = SqlLong(&source, "Select Count(*) From BmYs");
    if (count > options.maxRows) {
      out.refusal = FormatString("报入数据文件中的数据太多（%ld行），不能导入数据！", count);
      return out;
    }
    QV_Dbset rs(3, CDeptBudgetRecord::kNumbers, CDeptBudgetRecord::kTexts + 1, &source);
    // These names follow the order of the select list, and the positions 0, 1 and 2 are used again
    // below when each row is copied.
    rs.m_lNames = {"nFlag", "nForm", "nr"};
    std::string sql = "Select nFlag,nForm,nr";
    for (int i = 0; i < CDeptBudgetRecord::kNumbers; ++i) {
      rs.m_dNames[static_cast<std::size_t>(i)] = FormatString("bd%d", i);
      sql += "," + rs.m_dNames[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < CDeptBudgetRecord::kTexts; ++i) {
      rs.m_strNames[static_cast<std::size_t>(i)] = FormatString("bs%d", i);
      sql += "," + rs.m_strNames[static_cast<std::size_t>(i)];
    }
    // The unit code takes the last text slot, after all the bs fields, which is why the set was
    // opened with one text more than kTexts.
    rs.m_strNames[CDeptBudgetRecord::kTexts] = "DNO";
    rs.Open(sql + ",DNO From BmYs");
    for (long n = 1; !rs.IsEOF(); rs.MoveNext(), ++n) {
      // The limit is applied again while reading, so it does not rest on the earlier count alone.
      if (n > options.maxRows) {
        out.rows.clear();
        out.refusal = FormatString("报入数据文件中的数据太多（超过%ld行），不能导入数据！", options.maxRows);
        return out;
      }
      CDeptBudgetRecord row;
      auto whole = [&](int i) {
        const std::int32_t v = rs.m_lValues[static_cast<std::size_t>(i)];
        // An empty field arrives as a marker value and is stored as 0; the floating-point fields
        // below are treated in the same way.
        return v == QV_Dbset::kNullLong ? 0 : v;
      };
      row.nFlag = whole(0);
      row.nForm = whole(1);
      row.nr = whole(2);
      for (int i = 0; i < CDeptBudgetRecord::kNumbers; ++i) {
        const double v = rs.m_dValues[static_cast<std::size_t>(i)];
        row.numbers[static_cast<std::size_t>(i)] = v == QV_Dbset::kNullDouble ? 0.0 : v;
      }
      for (int i = 0; i < CDeptBudgetRecord::kTexts; ++i)
        row.texts[static_cast<std::size_t>(i)] = rs.m_strValues[static_cast<std::size_t>(i)];
      row.DNO = rs.m_strValues[CDeptBudgetRecord::kTexts];
      const std::string fault = RowFault(row);
      if (!fault.empty()) {
        // The rows read so far are dropped, so a refusal does not come with part of the data.
        out.rows.clear();
        out.refusal = FormatString("报入数据文件第%ld行的数据不正确（%s），不能导入数据！", n, fault.c_str());
        return out;
      }
      out.rows.push_back(std::move(row));
    }
  } catch (const CQvDbException& e) {
    out.rows.clear();
    // A cancelled read passes on its own message, and ImportRows shows it as information; other
    // errors are wrapped with the file name and cause and shown as errors.
    out.stopped = e.IsCancelled();
    out.refusal = out.stopped ? e.Message()
                              : FormatString("读取数据文件“%s”出错（%s），不能导入数据！", path, qvdb::CauseText(e).c_str());
  }
  return out;
}

bool ImportRows(CQvDatabase& source, const std::string& sourcePath, CQvDatabase& yearDb,
                const ImportOptions& options) {
  SourceRows read = ReadSourceRows(source, sourcePath, options);
  // Nothing of the other unit's file is used after this point.
  source.Close();
  if (!read.refusal.empty()) {
    ShowMessage(read.refusal, read.stopped ? MessageIcon::Information : MessageIcon::Error);
    return false;
  }
  if (read.rows.empty()) {
    ShowMessage("报入数据文件中不含有数据！", MessageIcon::Information);
    return false;
  }
  try {
    std::vector<Unit> units;
    // Asked before the transaction starts, so none is held open while the user thinks.
    if (!CheckAndAsk(read.rows, yearDb, units)) return false;
    ScopedTransaction trans(yearDb);
    // Everything under each unit's prefix goes, in all tables: importing "812" also removes the
    // rows of "81201", whether or not the file brings new ones. CheckAndAsk has admitted only
    // codes that pass IsUnitPrefix, so each pattern starts with a real unit code.
    for (const Unit& unit : units) yearDb.Execute("Delete From BmYs Where DNO Like ?", {unit.code + "*"});
    CDeptBudgetRecord::InsertRows(read.rows, yearDb);
    // Runs while the deletions and insertions are still pending; a CQvDbException raised in it is
    // handled like a failed insert, and the old data stays.
    if (options.beforeCommit) options.beforeCommit();
    trans.Commit();
    return true;
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("导入部门预算数据失败，原有数据没有改变：", e);
    return false;
  }
}

bool ImportBudgetFile(CQvDatabase& yearDb,
                      const std::function<bool(const std::string& initial, std::string& chosen)>& choose,
                      const ImportOptions& options) {
  const std::string initial =
      SqlString(&yearDb, "Select Rtrim(CsVal) From SysCsTab Where Cs=? And CsN=?", {kImportPathCode, kImportPathNumber});
  std::string path;
  // An absent chooser, a cancelled choice and an empty path all end the import without a message.
  if (!choose || !choose(initial, path) || path.empty()) return false;
  // Remembered before the file is opened, so a file that fails is offered again.
  RememberPath(yearDb, path);
  CQvDatabase source;
  // An empty answer means the file is open; otherwise the text is the reason shown to the user.
  if (std::string why = OpenDatabaseTelling(&source, path, /*readOnly=*/true); !why.empty()) {
    ShowMessage(FormatString("打开数据文件“%s”失败：%s！", path.c_str(), why.c_str()), MessageIcon::Error);
    return false;
  }
  return ImportRows(source, path, yearDb, options);
}

}  // namespace qvind
