/*
 * Carries a year file from the old table layouts to the current ones by way of memory. Read fills
 * the member lists, turning codes into their new form as it goes, and answers with a refusal text
 * at the first row that does not fit. Convert takes its data from those lists, not from the old
 * tables, so it can drop a table and create it again under the same name before writing the rows
 * back. Both report failures by table: Read through Refusal, Convert through Step, whose exception
 * leaves the transaction uncommitted.
 */
#include "treasury/old_year_file.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "doubleentry/sub_account_levels.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "treasury/budget_dimensions.h"
#include "treasury/treasury_tables.h"

namespace qvtreasury {
namespace {

constexpr const char* kTableMissing = "4.2数据文件中没有表“%s”，不能升级！";
constexpr const char* kColumnMissing = "4.2数据文件的表“%s”中没有列“%s”，不能升级！";
constexpr const char* kNullCode = "4.2数据文件的表“%s”中有空(NULL)代码，不能升级！";
constexpr const char* kBadCode = "4.2数据文件的表“%s”中的代码“%s”不合要求，不能升级！";
constexpr const char* kBadValue = "4.2数据文件的表“%s”中“%s”的%s不合要求，不能升级！";
constexpr const char* kReadFailed = "4.2数据文件的表“%s”不能读取（%s），不能升级！";
// The second %s is filled by Step with a comma and the row key, or with nothing when a step has no
// row.
constexpr const char* kWriteFailed = "4.2数据文件升级失败，数据文件没有改变（表“%s”%s）：%s";

// The old tables and the columns the conversion reads.
struct OldTable {
  const char* name;
  std::vector<const char*> columns;
};
const std::vector<OldTable>& OldTables() {
  // These lists must cover the columns that Read selects from each table. A column missing here
  // would surface as an engine error while reading instead of as kColumnMissing with its name.
  static const std::vector<OldTable> tables = {
      {"YsXm", {"KNO", "KKO", "BK", "BD"}},
      {"YsSubt", {"KNO", "Na", "XM"}},
      {"YsDep", {"KNO", "Na"}},
      {"YsDw", {"KNO", "Na", "tcbl"}},
      {"YsBank", {"KNO", "DNO", "Na", "BkNo", "BkHa", "BkNa", "BkAdr", "Fs", "KKO"}},
      {"YsMoney",
       {"Fs", "DH", "T", "TT", "Mry", "Xm", "XmK", "KNO", "Dep", "DNO", "My", "MNO0", "MNO1", "OPNO", "KTT", "Cer",
        "PR"}},
      {"YsSheet", {"T", "Cer", "RN", "Mry", "Xm", "KNO", "Dep", "DNO", "F", "My", "Mk", "TT", "JC"}},
  };
  return tables;
}

// Codes of the old tables hold letters and digits only (an empty code is allowed).
bool IsCodeText(const std::string& code) {
  // The ranges are spelled out so that the result does not depend on the locale. Blanks,
  // punctuation and bytes of Chinese text all fail.
  for (unsigned char c : code)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// A refusal as an exception while reading.
struct Refusal {
  // Thrown from inside the row callbacks, where a return would leave just the current row; the
  // handler in Read turns it into the answer.
  std::string text;
};

// One row read: texts (right-trimmed, NULL as "" with its flag) and numbers.
struct OldRow {
  std::vector<std::string> texts;
  std::vector<bool> nulls;
  std::vector<double> numbers;
};

// Reads every row of a table in table order; a NULL number reads as 0.
void ReadRows(CQvDatabase& db, const char* table, const std::vector<const char*>& textColumns,
              const std::vector<const char*>& numberColumns, const std::function<void(const OldRow&)>& take) {
  std::string select;
  for (const char* c : textColumns) select += std::string(select.empty() ? "" : ",") + c;
  for (const char* c : numberColumns) select += std::string(select.empty() ? "" : ",") + c;
  try {
    QV_Dbset rs(0, static_cast<int>(numberColumns.size()), static_cast<int>(textColumns.size()), &db);
    for (std::size_t i = 0; i < textColumns.size(); ++i) rs.m_strNames[i] = textColumns[i];
    for (std::size_t i = 0; i < numberColumns.size(); ++i) rs.m_dNames[i] = numberColumns[i];
    rs.Open("Select " + select + " From " + table);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      OldRow row;
      for (std::size_t i = 0; i < textColumns.size(); ++i) {
        row.nulls.push_back(rs.IsNullColumn(textColumns[i]));
        row.texts.push_back(row.nulls.back() ? std::string() : rs.m_strValues[i]);
      }
      for (std::size_t i = 0; i < numberColumns.size(); ++i)
        row.numbers.push_back(rs.IsNullColumn(numberColumns[i]) ? 0.0 : rs.m_dValues[i]);
      // The callback may throw a Refusal. The handler below takes engine errors alone, so the
      // Refusal passes through to Read with its own text.
      take(row);
    }
  } catch (const CQvDbException& e) {
    throw Refusal{FormatString(kReadFailed, table, e.Message().c_str())};
  }
}

// The code columns of a row must not be NULL and must be codes.
void CheckCodes(const char* table, const OldRow& row, std::initializer_list<std::size_t> columns) {
  // The positions count within the textColumns given to ReadRows, so they must be adapted when
  // that list changes. NULL is tested first because its text reads as "" and would pass as a code.
  for (std::size_t i : columns) {
    if (row.nulls[i]) throw Refusal{FormatString(kNullCode, table)};
    if (!IsCodeText(row.texts[i])) throw Refusal{FormatString(kBadCode, table, row.texts[i].c_str())};
  }
}

// A code that becomes a sub-account item must be one.
void CheckItemCode(const char* table, const std::string& oldCode, const std::string& newCode) {
  // The new code is tested, but the message quotes the old one, which is what stands in the old
  // table.
  if (!qvde::IsItemCode(newCode)) throw Refusal{FormatString(kBadCode, table, oldCode.c_str())};
}

void CheckAmount(const char* table, const std::string& key, double value, const char* what) {
  if (!std::isfinite(value)) throw Refusal{FormatString(kBadValue, table, key.c_str(), what)};
}

bool StartsWith(const std::string& text, char c) { return !text.empty() && text.front() == c; }

// The numeric value of a text column (a text that is no number counts 0), as a LONG.
long LongOfText(const std::string& text) {
  const std::string trimmed = TrimChars(text, " ");
  if (!IsNumberText(trimmed, 0, -1)) return 0;
  const double value = std::round(TextToDouble(trimmed));
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  // Written as a negated "<=" so that NaN, which fails every comparison, also gives 0. The 32-bit
  // bound is applied before the cast because long has 32 bits on Windows.
  if (!(std::fabs(value) <= kMax)) return 0;
  return static_cast<long>(value);
}

long LongOf(double value) {
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  if (!(std::fabs(value) <= kMax)) return 0;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A value such as 3e9 has already
  // given 0 above.
  return static_cast<long>(std::llround(value));
}

// Runs one write step; an engine error becomes the refusal naming the table and row.
template <typename Fn>
void Step(const char* table, const std::string& row, Fn&& fn) {
  try {
    fn();
  } catch (const CQvDbException& e) {
    if (e.IsCancelled()) throw;  // the person stopped a wait: his choice, told as such
    const std::string where = row.empty() ? std::string() : "，" + row;
    // The new exception keeps the engine's error code, so a caller can still tell the cause after
    // the text has changed.
    throw CQvDbException(FormatString(kWriteFailed, table, where.c_str(), e.Message().c_str()), e.Code());
  }
}

void DropIfExists(CQvDatabase& db, const char* table) {
  if (TableExists(&db, table)) db.Execute(std::string("Drop Table ") + table, dbFailOnError);
}

}  // namespace

// The code grows by one character: "0123" becomes "91123" and "1" becomes "92". An empty code
// stays empty, and a code already converted begins with "9" and is not changed again.
std::string CurrentUnitCode(const std::string& oldCode) {
  if (StartsWith(oldCode, '0')) return "91" + oldCode.substr(1);
  if (StartsWith(oldCode, '1')) return "92" + oldCode.substr(1);
  return oldCode;
}

bool COldYearFile::IsOldFile(CQvDatabase& db) { return TableExists(&db, "YsXm"); }

// The object is first reset to its defaults, since the rows below are appended to the lists; a
// second Read would otherwise keep the rows of the first. After a refusal the lists may be partly
// filled and must not be converted.
std::string COldYearFile::Read(CQvDatabase& db) {
  *this = COldYearFile();
  try {
    for (const OldTable& t : OldTables()) {
      if (!TableExists(&db, t.name)) return FormatString(kTableMissing, t.name);
      for (const char* c : t.columns)
        if (!FieldExists(&db, t.name, c)) return FormatString(kColumnMissing, t.name, c);
    }
  } catch (const CQvDbException& e) {
    return FormatString(kReadFailed, "", e.Message().c_str());
  }

  try {
    // Level lengths: code 9150, CsN 0, 1, 2, 14, 15; a missing row counts 2.
    static constexpr int kOldLevelRows[5] = {0, 1, 2, 14, 15};
    std::vector<std::pair<int, std::string>> stored;
    {
      QV_Dbset rs(1, 0, 1, &db);
      rs.m_lNames[0] = "CsN";
      rs.m_strNames[0] = "CsVal";
      rs.Open("Select CsN,CsVal From SysCsTab Where Cs=9150");
      for (; !rs.IsEOF(); rs.MoveNext()) stored.emplace_back(rs.m_lValues[0], rs.m_strValues[0]);
    }
    for (int level = 0; level < 5; ++level) {
      // Each level looks for its own CsN: a row with CsN 14 and value "3" sets lengths_[3] to 3.
      // Without a row the default 2 stays, and of several rows for one level the last one read
      // counts.
      for (const auto& [csn, value] : stored) {
        if (csn != kOldLevelRows[level]) continue;
        const std::string text = TrimChars(value, " ");
        // Text that is no number becomes -1 and is refused by the range check. A length of 0 is
        // accepted.
        const int length = IsNumberText(text, 2, 0) && !text.empty() ? TextToInt(text) : -1;
        if (length < 0 || length > qvde::kMaxCodeLength)
          throw Refusal{FormatString(kBadValue, "SysCsTab", "9150", "级长")};
        lengths_[static_cast<std::size_t>(level)] = length;
      }
    }

    ReadRows(db, "YsXm", {"KNO", "KKO", "BK", "BD"}, {}, [&](const OldRow& r) {
      // The item code and its account must not be NULL. The account may be empty, but the item
      // code may not, because slips and postings are matched against it later.
      CheckCodes("YsXm", r, {0, 1});
      if (r.texts[0].empty()) throw Refusal{FormatString(kBadCode, "YsXm", "")};
      items_.push_back({r.texts[0], r.texts[1], r.texts[2] == "1", r.texts[3] == "1"});
    });
    ReadRows(db, "YsSubt", {"KNO", "Na", "XM"}, {}, [&](const OldRow& r) {
      CheckCodes("YsSubt", r, {0, 2});
      // Accounts of item 402 go under "0" and those of item 502 under "3", so "01" of item 502
      // becomes "301". Rows of other items are skipped, but after their codes have been checked.
      const char* prefix = r.texts[2] == "402" ? "0" : (r.texts[2] == "502" ? "3" : nullptr);
      if (prefix == nullptr) return;
      const std::string code = prefix + r.texts[0];
      CheckItemCode("YsSubt", r.texts[0], code);
      newItems_.push_back({code, r.texts[1], "", "YsSubt"});
    });
    ReadRows(db, "YsDep", {"KNO", "Na"}, {}, [&](const OldRow& r) {
      CheckCodes("YsDep", r, {0});
      const std::string code = "8" + r.texts[0];
      CheckItemCode("YsDep", r.texts[0], code);
      newItems_.push_back({code, r.texts[1], "", "YsDep"});
    });
    ReadRows(db, "YsDw", {"KNO", "Na", "tcbl"}, {}, [&](const OldRow& r) {
      CheckCodes("YsDw", r, {0});
      const std::string& old = r.texts[0];
      if (!StartsWith(old, '0') && !StartsWith(old, '1')) return;
      const std::string code = CurrentUnitCode(old);
      CheckItemCode("YsDw", old, code);
      // The tcbl text is kept as the path for units that move to "91"; units that move to "92" get
      // an empty path.
      newItems_.push_back({code, r.texts[1], StartsWith(old, '0') ? r.texts[2] : std::string(), "YsDw"});
    });
    ReadRows(db, "YsBank", {"KNO", "DNO", "Na", "BkNo", "BkHa", "BkNa", "BkAdr", "Fs", "KKO"}, {},
             [&](const OldRow& r) {
               CheckCodes("YsBank", r, {0, 1, 8});
               Bank bank;
               // The order of the selected columns, of Bank::texts and of the values in Convert's
               // insert must stay the same. Position 1 is the unit code, which is converted like
               // the codes from YsDw so that both still match.
               for (std::size_t i = 0; i < bank.texts.size(); ++i) bank.texts[i] = r.texts[i];
               bank.texts[1] = CurrentUnitCode(bank.texts[1]);
               banks_.push_back(std::move(bank));
             });
    ReadRows(db, "YsMoney",
             {"Fs", "DH", "T", "TT", "Mry", "Xm", "XmK", "KNO", "Dep", "DNO", "MNO0", "MNO1", "OPNO", "KTT", "Cer",
              "PR"},
             {"My"}, [&](const OldRow& r) {
               CheckCodes("YsMoney", r, {5, 6, 7, 8, 9});
               Slip s;
               s.Fs = r.texts[0];
               s.DH = r.texts[1];
               s.T = r.texts[2];
               s.TT = r.texts[3];
               s.Mry = r.texts[4];
               s.KNO = r.texts[5];
               // The budget account takes the digit of its item's group; an empty
               // account stays empty.
               const std::string& itemK = r.texts[6];
               const std::string& account = r.texts[7];
               // The digit comes from XmK, not from Xm: account "01" becomes "301" with XmK "502"
               // and "001" with "402". These are the prefixes given to the YsSubt items above.
               s.KNO0 = account.empty() || itemK.empty() ? account : (StartsWith(itemK, '5') ? "3" : "0") + account;
               s.KNO1 = r.texts[8].empty() ? std::string() : "8" + r.texts[8];
               s.KNO4 = CurrentUnitCode(r.texts[9]);
               s.MNO0 = r.texts[10];
               s.MNO1 = r.texts[11];
               s.OPNO0 = r.texts[12];
               s.KTT = r.texts[13];
               s.Cer = r.texts[14];
               s.PR = LongOfText(r.texts[15]);
               s.My = r.numbers[0];
               CheckAmount("YsMoney", s.Fs + s.DH, s.My, "金额");
               slips_.push_back(std::move(s));
             });
    ReadRows(db, "YsSheet", {"T", "Cer", "Mry", "Xm", "KNO", "Dep", "DNO", "Mk", "TT", "JC"}, {"RN", "F", "My"},
             [&](const OldRow& r) {
               CheckCodes("YsSheet", r, {3, 4, 5, 6});
               Posting p;
               p.T = r.texts[0];
               p.Cer = r.texts[1];
               p.Mry = r.texts[2];
               p.KNO = r.texts[3];
               const std::string& item = r.texts[3];
               const std::string& account = r.texts[4];
               // Postings have no XmK column, so the item code itself decides the digit. This must
               // happen here, while Xm still holds the item; the loop at the end of Read replaces
               // KNO with the accounting account.
               p.KNO0 = account.empty() || item.empty() ? account : (StartsWith(item, '5') ? "3" : "0") + account;
               p.KNO1 = r.texts[5].empty() ? std::string() : "8" + r.texts[5];
               p.KNO4 = CurrentUnitCode(r.texts[6]);
               p.Mk = r.texts[7];
               p.TT = r.texts[8];
               p.JC = r.texts[9];
               p.RN = LongOf(r.numbers[0]);
               p.F = LongOf(r.numbers[1]);
               p.My = r.numbers[2];
               CheckAmount("YsSheet", p.TT + "_" + p.Cer, p.My, "金额");
               postings_.push_back(std::move(p));
             });
  } catch (const Refusal& refusal) {
    return refusal.text;
  } catch (const CQvDbException& e) {
    return FormatString(kReadFailed, "SysCsTab", e.Message().c_str());
  }

  // Slips and postings coded with an item take its accounting account, item by item in
  // table order (a rewritten code may be rewritten again by a later item).
  for (const Item& item : items_) {
    // An item with an empty account empties the code of its slips and postings. KNO0 is not
    // touched, as its digit was settled when the row was read.
    for (Slip& s : slips_)
      if (s.KNO == item.code) s.KNO = item.account;
    for (Posting& p : postings_)
      if (p.KNO == item.code) p.KNO = item.account;
  }
  return {};
}

void COldYearFile::Convert(CQvDatabase& db) const {
  // Every write below belongs to this transaction. An exception from any Step leaves the function
  // before Commit, and the old tables come back with the rest.
  ScopedTransaction trans(db);

  Step("SysCsTab", "9150", [&] {
    db.Execute("Delete From SysCsTab Where Cs=9150", dbFailOnError);
    // Each of the five groups gets the same five lengths at CsN group * 6 + level, so group 2,
    // level 3 is row 15. In the old file row 15 held level 4, which is why the old rows are
    // deleted first.
    for (int group = 0; group <= 4; ++group)
      for (int level = 0; level < 5; ++level)
        db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,?,'',?)",
                   {group * 6 + level, std::to_string(lengths_[static_cast<std::size_t>(level)])}, dbFailOnError);
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,55,'','3')", dbFailOnError);
  });

  static const char* const kGroupItems[6] = {"402", "403", "502", "521", "302", "303"};
  for (const Item& item : items_) {
    const bool expenditure = StartsWith(item.code, '5');
    if (!item.account.empty() && (item.byAccount || item.byUnit)) {
      Step("Subt", item.account, [&] {
        // K0, K1 and K4 hold the first digits of the codes the account may carry: "3" or "0" for
        // budget accounts, "8" for departments, "9" for units. Item "502" with BK "1" and BD not
        // "1" gives DLF 1, K0 "3" and empty K1 and K4.
        db.Execute("Update Subt Set OP='a',DLF=?,K0=?,K1=?,K4=? Where KNO=?",
                   {expenditure ? 1 : -1, item.byAccount ? (expenditure ? "3" : "0") : "", item.byUnit ? "8" : "",
                    item.byUnit ? "9" : "", item.account},
                   dbFailOnError);
      });
    }
    // The position in kGroupItems becomes the CsN of the link, so item "502" writes row 2, even
    // with an empty account. An item outside the list gets a row 100 if its code begins with "6",
    // it is kept by unit and it has an account; several such items add several rows.
    int group = -1;
    for (int i = 0; i < 6; ++i)
      if (item.code == kGroupItems[i]) group = i;
    Step("SysCsTab", "9136", [&] {
      if (group >= 0)
        db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,?,'',?)", {group, item.account},
                   dbFailOnError);
      else if (!item.account.empty() && StartsWith(item.code, '6') && item.byUnit)
        db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,100,?,?)", {item.account, item.account},
                   dbFailOnError);
    });
  }

  for (const NewItem& item : newItems_) {
    Step(item.table.c_str(), item.code, [&] {
      // A code met twice (or already an item of the file) is one item.
      if (SqlLong(&db, "Select Count(*) From PRG Where KNO=?", {item.code}) > 0) return;
      db.Execute("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'',?)", {item.code, item.name, item.path},
                 dbFailOnError);
    });
  }
  Step("YsXm", "", [&] {
    // The rows are in memory by now. YsXm is the table IsOldFile looks for, so after the commit
    // the file no longer counts as old.
    for (const char* table : {"YsXm", "YsSubt", "YsDep", "YsDw"}) db.Execute(std::string("Drop Table ") + table);
  });
  Step("PRG", "", [&] { SetupBudgetDimensions(db, true); });

  Step("YsBank", "", [&] {
    // The table is created anew because the current layout has other columns (T0, T1 and jb among
    // them); the rows follow from banks_.
    db.Execute("Drop Table YsBank", dbFailOnError);
    CreateYsBankTable("YsBank", db);
  });
  for (const Bank& b : banks_) {
    Step("YsBank", b.texts[0], [&] {
      db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "Values(?,?,?,?,?,?,?,'','','0',?,?)",
                 {b.texts[0], b.texts[1], b.texts[2], b.texts[3], b.texts[4], b.texts[5], b.texts[6], b.texts[7],
                  b.texts[8]},
                 dbFailOnError);
    });
  }

  Step("YsMoney", "", [&] {
    db.Execute("Drop Table YsMoney", dbFailOnError);
    CreateYsMoneyTable("YsMoney", db);
  });
  for (const Slip& s : slips_) {
    Step("YsMoney", s.Fs + s.DH, [&] {
      // The values follow the question marks, not the column list: RN is the literal 0, and KNO2,
      // KNO3 and OPNO1 are literal empty texts. A new column needs its place in all three lists.
      db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,"
                 "Cer,PR) Values(?,?,?,?,0,?,?,?,?,'','',?,?,?,?,?,'',?,?,?)",
                 {s.Fs, s.DH, s.T, s.TT, s.Mry, s.KNO, s.KNO0, s.KNO1, s.KNO4, s.My, s.MNO0, s.MNO1, s.OPNO0, s.KTT,
                  s.Cer, s.PR},
                 dbFailOnError);
    });
  }
  // YsMoneyBoard is not among the tables Read requires, so it is dropped just when the file has
  // it.
  Step("YsMoneyBoard", "", [&] { DropIfExists(db, "YsMoneyBoard"); });

  for (const Posting& p : postings_) {
    Step("YsSheet", p.TT + "_" + p.Cer, [&] {
      // Postings join the rows PM already holds; unlike YsBank and YsMoney, PM is not created
      // anew. The step still names YsSheet, with the same month and voucher key that Read uses in
      // its amount message.
      db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                 "Values(?,?,?,?,?,?,?,'','',?,?,?,0,?,?,'','0','0',?)",
                 {p.T, p.Cer, p.RN, p.Mry, p.KNO, p.KNO0, p.KNO1, p.KNO4, p.F, p.My, p.Mk, p.TT, p.JC},
                 dbFailOnError);
    });
  }
  Step("YsSheet", "", [&] {
    db.Execute("Drop Table YsSheet", dbFailOnError);
    DropIfExists(db, "YsDwLkx");
  });
  // Must stay the last statement: a step placed after it could fail with the conversion already
  // permanent.
  trans.Commit();
}

}  // namespace qvtreasury
