/*
 * Keeps the voucher classes in the table CerCls and the voucher numbers that begin with their
 * codes in step. The default, prefix and normalizing functions all read the list through
 * LoadVoucherClasses, whose code order decides which class is the first and, in
 * NormalizeVoucherNumber, how long a code is. Both writers work inside a ScopedTransaction: they
 * write first, count rows to judge the result, and then commit or roll back. Nothing is cached
 * between calls, so a caller that holds a loaded list has to load it again after a change.
 */
#include "accounting/voucher_class.h"

#include <cctype>

#include "accounting/sql_text.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/text_helpers.h"
#include "shell/qv_app.h"

namespace qvacc {

namespace {

constexpr const char* kNoClass = "未录入有效分类号！";

// The serial part of a typed number as "%d" reads it: leading blanks, a sign, digits.
// The decimal digits of a value above 0 (without leading zeros), else "1". Read as
// digits, so a long serial cannot overflow.
std::string SerialDigits(std::string_view rest) {
  // " +0012x" yields "12", while "-5", "000" and "abc" yield "1". Zeros are dropped only in front
  // of the first other digit, so "0100" keeps its value as "100".
  std::size_t i = 0;
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t' || rest[i] == '\n' || rest[i] == '\r' ||
                             rest[i] == '\v' || rest[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) negative = rest[i++] == '-';
  std::string digits;
  for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
    if (!digits.empty() || rest[i] != '0') digits += rest[i];
  if (negative || digits.empty()) return "1";
  return digits;
}

}  // namespace

bool LoadVoucherClass(const std::string& code, CCodeNamePair& pair, CQvDatabase& db) {
  pair.code = code;
  pair.name.clear();
  QV_Dbset rs(0, 0, 1, &db);
  rs.m_strNames = {"Expr1000"};
  rs.Open("SELECT RTrim(Na) FROM CerCls Where RTrim(CNO)=?", {code});
  if (rs.IsEOF()) return false;
  pair.name = rs.m_strValues[0];
  return true;
}

int LoadVoucherClasses(std::vector<CCodeNamePair>& pairs, CQvDatabase& db) {
  pairs.clear();
  QV_Dbset rs(0, 0, 2, &db);
  rs.m_strNames = {"Expr1000", "Expr1001"};
  rs.Open("SELECT RTrim(CNo),RTrim(Na) FROM CerCls Order By CNo");
  for (; !rs.IsEOF(); rs.MoveNext()) pairs.emplace_back(rs.m_strValues[0], rs.m_strValues[1]);
  return static_cast<int>(pairs.size());
}

std::string GetVoucherClassOrDefault(const std::string& code, CQvDatabase& db) {
  CCodeNamePair pair;
  if (!code.empty() && LoadVoucherClass(code, pair, db)) return code;
  std::vector<CCodeNamePair> pairs;
  return LoadVoucherClasses(pairs, db) > 0 ? pairs.front().code : std::string();
}

std::string GetVoucherClassName(const std::string& code, CQvDatabase& db) {
  return SqlString(&db, "Select RTrim(NA) From CerCls Where Trim(CNO)=?", {code});
}

std::string FindVoucherClassOfNumber(const std::string& number, CQvDatabase& db) {
  std::vector<CCodeNamePair> pairs;
  LoadVoucherClasses(pairs, db);
  for (const CCodeNamePair& p : pairs) {
    const std::string code = TrimChars(p.code, " ");
    // A number shorter than the code cannot match. Otherwise only its first bytes are compared, so
    // the code "A" matches "a012", and the code is returned as stored rather than as typed.
    if (number.size() >= code.size() && EqualsNoCase(std::string_view(number).substr(0, code.size()), code))
      return p.code;
  }
  return std::string();
}

std::string NormalizeVoucherNumber(std::string& number, CQvDatabase& db) {
  std::vector<CCodeNamePair> pairs;
  LoadVoucherClasses(pairs, db);
  // The first code stands for the length of all of them. Without classes c is 0, the code part
  // stays empty and the whole text is read as a serial.
  const std::size_t c = pairs.empty() ? 0 : gbk::Length(pairs.front().code);
  if (gbk::Length(number) < c) {
    number.clear();
    return kNoClass;
  }
  const std::string code = gbk::Sub(number, 0, c);
  if (!pairs.empty()) {
    bool known = false;
    // The prefix must equal a stored code byte for byte; unlike FindVoucherClassOfNumber, letter
    // case counts here.
    for (const CCodeNamePair& p : pairs) known = known || p.code == code;
    if (!known || gbk::Length(code) != c) {
      number.clear();
      return kNoClass;
    }
  }
  // The size is unsigned, so the test keeps 4 - c from wrapping round when a code is longer than
  // four.
  const std::size_t width = c < 4 ? 4 - c : 0;
  std::string serial = SerialDigits(gbk::Sub(number, c));
  // With the code "A" the width is 3: "A7" becomes "A007", and "A12345" keeps its last three
  // digits as "A345".
  if (serial.size() > width)
    serial = serial.substr(serial.size() - width);
  else
    serial = std::string(width - serial.size(), '0') + serial;
  number = code + serial;
  return std::string();
}

bool AddVoucherClass(const CCodeNamePair& pair, CQvDatabase& db) {
  ScopedTransaction trans(db);
  db.Execute("Insert Into CerCls(CNO,NA) Values(?,?)", {pair.code, pair.name});
  // The new row is already counted here, so 1 means the code was free and 2 that it was taken.
  if (SqlLong(&db, "Select Count(*) From CerCls Where Trim(CNO)=?", {pair.code}) <= 1 &&
      SqlLong(&db, "Select Count(*) From CerDir") == 0) {
    trans.Commit();
    return true;
  }
  trans.Rollback();
  return false;
}

bool RenameVoucherClass(const std::string& oldCode, const CCodeNamePair& pair, CQvDatabase& db) {
  const long b = static_cast<long>(gbk::Length(oldCode));
  ScopedTransaction trans(db);
  const long changed =
      db.Execute("Update CerCls Set CNO=?,NA=? Where Trim(CNO)=?", {pair.code, pair.name, oldCode});
  // No changed row means the old class is missing. A count above 1 means another class already
  // holds the new code; a class that keeps its own code counts 1 and passes.
  if (changed == 0 || SqlLong(&db, "Select Count(*) From CerCls Where Trim(CNO)=?", {pair.code}) > 1) {
    trans.Rollback();
    return false;
  }
  if (pair.code != oldCode) {
    const std::string numbered = "Left(Trim(CER),?)=?";
    if (static_cast<long>(gbk::Length(pair.code)) != b &&
        SqlLong(&db, "Select Count(*) From CerDir Where " + numbered, {b, oldCode}) > 0) {
      // The numbers of its vouchers would no longer fill four bytes.
      trans.Rollback();
      return false;
    }
    auto renumber = [&](const std::string& table, const std::string& field, const std::string& condition) {
      // For "A012" renamed from "A" to "B", b is 1: Right takes the last 4 - 1 characters, "012",
      // and the new code goes in front, giving "B012". The parameters below must follow the order
      // of the question marks.
      const std::string sql = "Update " + table + " Set " + field + "=?+Right(" + field + ",Len(" + field +
                              ")-?) Where Left(Trim(" + field + "),?)=?";
      db.Execute(AppendCondition(sql, condition), {pair.code, b, b, oldCode});
    };
    renumber("CerDir", "CER", {});
    renumber("P0", "CER", {});
    renumber("PM", "CER", {});
    if (HasApp()) {
      // The modules are visited while the transaction is still open, so their rows change together
      // with the class or not at all.
      GetApp().Modules().ForEach([&](CQvDataType& m) {
        std::vector<std::string> tables, fields, conditions;
        m.ListReferences(kRenumberRule, tables, fields, conditions);
        // The lists run in parallel by index. The shorter of tables and fields ends the loop, and
        // a missing condition counts as empty.
        for (std::size_t i = 0; i < tables.size() && i < fields.size(); ++i) {
          // The number column is the part at index 1 of a comma-separated entry, so an entry with
          // fewer than two parts has none.
          if (CountTextFields(fields[i], ',') < 2) continue;
          std::string number = TrimChars(GetTextField(fields[i], 1, ','), " ");
          renumber(tables[i], number, i < conditions.size() ? conditions[i] : std::string());
        }
      });
    }
  }
  trans.Commit();
  return true;
}

int FindCodeNamePairIndex(const std::string& code, const std::vector<CCodeNamePair>& pairs) {
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (pairs[i].code == code) return static_cast<int>(i);
  return 0;
}

}  // namespace qvacc
