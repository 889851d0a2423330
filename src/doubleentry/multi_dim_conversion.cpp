/*
 * Converts an account between two forms: dash-separated sub-accounts in Subt, and one account
 * whose detail is kept as PRG items in a dimension of PM. ConvertToMultiDim and CancelMultiDim are
 * the two directions, and a pair of code converters translates between sub-account codes and item
 * codes using the group's level lengths. Each direction runs in one transaction and makes its
 * checks before its first write. A failed check throws Refusal, which leaves the transaction's
 * scope before the message appears; database errors take the same way out.
 */
#include "doubleentry/multi_dim_conversion.h"

#include <array>
#include <cctype>
#include <strings.h>
#include <vector>

#include "accounting/zw_subt.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/level_lookup.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"

namespace qvde {
namespace {

constexpr std::size_t kAccountCodeLimit = 26;  // SUBT.KNO holds 25

// Matches only what lies below the account: for 1002 the pattern is 1002-*, which finds neither
// 1002 itself nor 10021.
std::string Below(const std::string& account) { return jetsql::LikeLiteral(account) + "-*"; }

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!std::isdigit(c)) return false;
  return true;
}

// Empty parts are kept, so "1--2" gives "1", "" and "2"; AllDigits then rejects the empty one.
std::vector<std::string> SplitParts(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dash = text.find('-', start);
    parts.push_back(text.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  return parts;
}

// A refusal ends the operation: the transaction is rolled back before the person is
// told, so no lock is held while the message is shown.
struct Refusal {
  std::string message;
};

// Declared bool only so that callers can write "return Refuse(...)"; it never returns.
[[noreturn]] bool Refuse(const std::string& message) { throw Refusal{message}; }

bool Tell(const std::string& message) {
  ShowMessage(message, MessageIcon::Error);
  return false;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// One sub-account of the account being converted, with what the checks found.
struct SubAccount {
  CZwSubt record{CZwSubt::kAccounts};
  std::string item;
  bool lowest = false;
  bool used = false;
  bool exists = false;
};

// Sums PM lines into P0 lines. Callers append the Where and Group By clauses, and the first
// parameter is the account code written to the new lines, ahead of those for the Where clause.
const char* const kP0FromPm =
    "Insert Into P0(RN,F,MY,NU,T,TT,Cer,DZ,Mry,KNO,Mk,Opno,LY,bz) "
    "Select 0,F,sum(MY),0,Max(T),TT,Cer,'',Max(Mry),?,Max(Mk),Max(Opno),Max(LY),Max(bz) From PM ";

}  // namespace

// Each part between dashes becomes one level, padded with zeros to that level's length. With group
// 3 and level lengths 2 and 2, 1002-1-05 under account 1002 becomes 30105. On failure itemCode
// stays empty and failedLevel holds the level reached, counted from 1.
bool ConvertAccountCodeToItemCode(const std::string& subAccount, std::string& itemCode, const std::string& account,
                                  int group, int* failedLevel) {
  itemCode.clear();
  if (failedLevel) *failedLevel = 1;
  if (group < 0 || group > 9 || subAccount.size() <= account.size() + 1 ||
      subAccount.compare(0, account.size() + 1, account + "-") != 0)
    return false;
  std::string code = std::to_string(group);
  const std::vector<std::string> parts = SplitParts(subAccount.substr(account.size() + 1));
  for (std::size_t level = 0; level < parts.size(); ++level) {
    if (failedLevel) *failedLevel = static_cast<int>(level) + 1;
    const std::string& part = parts[level];
    if (!AllDigits(part) || level >= static_cast<std::size_t>(kLevelCount)) return false;
    const std::size_t first = part.find_first_not_of('0');
    if (first == std::string::npos) continue;  // a part of value 0 adds nothing
    // Leading zeros are dropped before the length check, so 005 fits a level of length 2. A level
    // of length 0 refuses any nonzero part.
    const std::string digits = part.substr(first);
    const int length = GetSubAccountLevelLength(group, static_cast<int>(level));
    if (static_cast<int>(digits.size()) > length) return false;
    code += std::string(static_cast<std::size_t>(length) - digits.size(), '0') + digits;
  }
  // A code that fits no level of the group (a zero part in the middle) is no item.
  if (GetSubAccountCodeLevel(code) < 0 || static_cast<int>(code.size()) > kMaxCodeLength) return false;
  itemCode = code;
  return true;
}

// The reverse step: with level lengths 2 and 2, 30105 becomes 1002-1-5. Padding is dropped, so a
// sub-account once written 1002-01-05 does not get its old spelling back. If only the length check
// fails, subAccount still holds the full code, which CancelMultiDim shows in its message.
bool ConvertItemCodeToAccountCode(const std::string& itemCode, std::string& subAccount, const std::string& account,
                                  int group) {
  subAccount = account;
  const int level = GetSubAccountCodeLevel(itemCode);
  if (level < 0 || GroupOf(itemCode) != group || !IsItemCode(itemCode)) return false;
  // Starts at 1 to skip the group digit.
  std::size_t at = 1;
  for (int n = 0; n <= level; ++n) {
    const auto length = static_cast<std::size_t>(GetSubAccountLevelLength(group, n));
    subAccount += "-" + std::to_string(std::stoll(itemCode.substr(at, length)));
    at += length;
  }
  return subAccount.size() < kAccountCodeLimit;
}

// Moves the sub-accounts of an account into dimension d as items of group g. The first loop checks
// the sub-accounts themselves, the second checks them against existing items and their use; only
// then are items created, sub-accounts deleted and postings moved.
bool ConvertToMultiDim(const std::string& account, int d, int g, CQvDatabase& db) {
  if (d < 0 || d > 4 || g < 0 || g > 9) return false;
  try {
    ScopedTransaction trans(db);
    if (SqlLong(&db, "Select Count(*) from Subt where KNO Like ? And OP<>'0' And OP<>'a'", {Below(account)}) > 0)
      return Refuse("该会计科目有的子目已作它用！");
    CZwSubt self(CZwSubt::kAccounts);
    self.KNO() = account;
    if (self.Load(&db, 0, true) != 1) return Refuse("会计科目" + account + "不存在！");

    std::vector<SubAccount> subs;
    {
      CZwSubt reader(CZwSubt::kAccounts);
      std::vector<CQvData> rows;
      reader.Query(&db, rows, 0, "Where KNO Like " + jetsql::QuoteLiteral(Below(account)), "Order By KNO");
      for (const CQvData& row : rows) {
        SubAccount s;
        static_cast<CQvData&>(s.record) = row;
        subs.push_back(std::move(s));
      }
    }
    if (subs.empty()) return Refuse("该会计科目无子目！");

    const std::string groupDigit = std::to_string(g);
    bool haveLowest = false;
    std::string lowestOp;
    std::array<std::string, 5> marks;
    for (SubAccount& s : subs) {
      const std::string& code = s.record.KNO();
      // A count of 1 means that the code matched only itself, so nothing lies below it.
      s.lowest = SqlLong(&db, "Select Count(*) from Subt where KNO=? Or KNO Like ?", {code, Below(code)}) == 1;
      // Postings further down count too, so a parent is in use as soon as one of its descendants
      // is.
      s.used = s.record.OP() != "0" ||
               SqlLong(&db, "Select Count(*) from P0 where KNO=? Or KNO Like ?", {code, Below(code)}) > 0;
      int level = 1;
      if (!ConvertAccountCodeToItemCode(code, s.item, account, g, &level))
        return Refuse("根据会计科目" + code + "的要求，第" + groupDigit + "个子的第" + std::to_string(level) +
                      "级的级长过小，请增加级长后再转换！");
      // The remaining checks concern kind and marks, which matter only on the lowest level.
      if (!s.lowest) continue;
      const std::string op = Lower(s.record.OP());
      if (op != "0" && op != "a") return Refuse("会计科目" + code + "已被作它用！");
      if (!s.record.K(d).empty())
        return Refuse("会计科目" + code + "不能再按第" + std::to_string(d + 1) + "子目核算！");
      for (int j = 0; j < 5; ++j)
        if (!s.record.K(j).empty() && std::atoi(s.record.K(j).c_str()) == g) return Refuse("重复选用一组科目！");
      std::array<std::string, 5> own;
      for (int j = 0; j < 5; ++j) own[j] = s.record.K(j);
      // Lowest sub-accounts of different kinds cannot share one set of marks.
      if (haveLowest && (op != lowestOp || own != marks)) return Refuse("该会计科目的子目核算方式不一致，不能转换！");
      haveLowest = true;
      lowestOp = op;
      marks = own;
    }
    for (SubAccount& s : subs) {
      // The pattern also matches everything below the item: 0 means the item must be created, 1
      // that nothing lies below it, and more that it has lower items.
      const long items = SqlLong(&db, "Select Count(*) From PRG Where KNO Like ?", {s.item + "*"});
      s.exists = items >= 1;
      const bool lowestItem = items == 1;
      bool usedItem = false;
      if (s.exists) {
        const std::string p = s.item + "*";
        usedItem = SqlLong(&db,
                           "Select Count(*) from PM where KNO0 Like ? Or KNO1 Like ? Or KNO2 Like ? Or KNO3 Like ? "
                           "Or KNO4 Like ?",
                           {p, p, p, p, p}) > 0;
      }
      const std::string shown = s.item.substr(1);
      // Postings of a lowest sub-account would otherwise land on an item that has items below it.
      if (s.lowest && s.used && s.exists && !lowestItem)
        return Refuse("会计科目" + s.record.KNO() + "已按多维子目核算或是在使用最低级明细科目，\n但转换后的子目" + shown +
                      "非最低级明细科目！");
      // The opposite clash: this sub-account has others below it, so converting them would put new
      // items under an item that already carries postings.
      if (lowestItem && usedItem && !s.lowest)
        return Refuse("会计科目" + s.record.KNO() + "不是最低级明细科目，\n但转换后的子目" + shown +
                      "是在使用的最低级明细科目！");
    }

    // Existing items are kept with the names they have; only missing ones take the sub-account's
    // name.
    for (const SubAccount& s : subs)
      if (!s.exists) (void)CCkKm(s.item, s.record.NA()).Insert(ExecOptions::None, db);
    db.Execute("Delete From Subt Where KNO Like ?", {Below(account)});
    bool plain = true;
    for (const std::string& m : marks) plain = plain && m.empty();
    // Without earlier marks the detail exists only in P0, so it is copied to PM first. The copies
    // still carry the sub-account's code, by which the later update finds them. With marks, the
    // lines to move are taken from PM as it stands.
    if (plain)
      db.Execute(
          "Insert Into PM(JC,RN,F,MY,NU,T,TT,Cer,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,Mk,Opno,LY,bz) "
          "Select '0',RN,F,MY,NU,T,TT,Cer,Mry,KNO,'','','','','',Mk,Opno,LY,bz From P0 Where KNO Like ?",
          {Below(account)});
    // The parameters must follow the order of K0 to K4, then the account. For d=1 and g=3, K1
    // becomes 3 and the other marks are those shared by the lowest sub-accounts.
    qvdb::SqlParams params;
    std::string sql = "Update Subt Set OP='a'";
    for (int j = 0; j < 5; ++j) {
      sql += ",K" + std::to_string(j) + "=?";
      params.emplace_back(j == d ? groupDigit : marks[j]);
    }
    params.emplace_back(account);
    db.Execute(sql + " Where KNO=?", params);
    // Rewrites each line from the sub-account to the account itself and keeps the lost detail as
    // the item in dimension d.
    for (const SubAccount& s : subs)
      if (s.lowest)
        db.Execute("Update PM Set KNO=?,KNO" + std::to_string(d) + "=? Where KNO=?", {account, s.item, s.record.KNO()});
    // The P0 lines of the sub-accounts go only now, after the copy above has read them; the
    // account then gets one summed line for each TT, Cer and F.
    db.Execute("Delete From P0 Where KNO Like ?", {Below(account)});
    db.Execute(std::string(kP0FromPm) + "Where KNO=? And JC='0' Group By TT,Cer,F", {account, account});
    trans.Commit();
  } catch (const Refusal& r) {
    return Tell(r.message);
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    return false;
  }
  ShowMessage("数据转换完毕！", MessageIcon::Information);
  return true;
}

// Turns the items of dimension d back into sub-accounts. Other dimensions in use stay on the
// lowest new accounts, which then remain multi-dimensional; without any, the new accounts become
// ordinary ones and their detail returns to P0.
bool CancelMultiDim(const std::string& account, int d, CQvDatabase& db) {
  if (d < 0 || d > 4) return false;
  try {
    ScopedTransaction trans(db);
    CZwSubt probe(CZwSubt::kAccounts);
    if (!probe.LoadMultiDimAccount(account, &db)) return Refuse("该科目并没有多维子目核算！");
    if (probe.K(d).empty()) return Refuse("该科目并没有按第" + std::to_string(d + 1) + "子目核算！");
    CZwSubt self(CZwSubt::kAccounts);
    self.KNO() = account;
    if (self.Load(&db, 0, true) != 1) return Refuse("该科目并没有多维子目核算！");
    const int g = std::atoi(self.K(d).c_str());
    // Decides at the end whether the account's PM lines are still needed.
    bool otherMarks = false;
    for (int j = 0; j < 5; ++j) otherMarks = otherMarks || (j != d && !self.K(j).empty());

    std::vector<CCkKm> items;
    CCkKm reader;
    reader.SelectList(db, items, 1, SqlClause{"Where KNO Like ?", {self.K(d).substr(0, 1) + "*"}});
    // Every new code is made and checked before the first write.
    struct NewAccount {
      CZwSubt record{CZwSubt::kAccounts};
      std::string item;
    };
    std::vector<NewAccount> made;
    for (const CCkKm& item : items) {
      if (item.KNO.size() <= 1) continue;  // the group digit alone is no item
      NewAccount n;
      // Starts as a copy of the account, so whatever is not changed below is inherited, including
      // the marks of the other dimensions.
      n.record = self;
      n.item = item.KNO;
      std::string code;
      if (!ConvertItemCodeToAccountCode(item.KNO, code, account, g))
        return Refuse("取消多维子目核算后产生的会计科目" + code + "代码过长！");
      n.record.KNO() = code;
      n.record.NA() = item.NA;
      // Item levels count from 0, so a first-level item lies one class below the account: class 1
      // gives 2.
      n.record.CLAS() = self.CLAS() + (GetSubAccountCodeLevel(item.KNO) + 1);
      n.record.K(d).clear();
      // More than one match means that items lie below this one; such an account is not a lowest
      // one and carries no marks.
      if (SqlLong(&db, "Select Count(*) from PRG where KNO Like ?", {item.KNO + "*"}) > 1)
        for (int j = 0; j < 5; ++j) n.record.K(j).clear();
      bool none = true;
      for (int j = 0; j < 5; ++j) none = none && n.record.K(j).empty();
      n.record.OP() = none ? "0" : "a";
      made.push_back(std::move(n));
    }
    for (NewAccount& n : made) (void)n.record.Insert(ExecOptions::None, &db);
    // The new records were copied from self earlier, so clearing the account's marks here does not
    // affect them.
    db.Execute("Update Subt Set OP='0',K0='',K1='',K2='',K3='',K4='' Where KNO=?", {account});
    db.Execute("Delete From P0 Where KNO=?", {account});
    const std::string dimension = "KNO" + std::to_string(d);
    for (const NewAccount& n : made) {
      const std::string& code = n.record.KNO();
      // Other dimensions remain: the sums must be taken before the update, because both statements
      // find the lines by the old account and item, which the update replaces.
      if (n.record.OP() != "0") {
        db.Execute(std::string(kP0FromPm) + "Where JC='0' And KNO=? And " + dimension + "=? Group By TT,Cer,F",
                   {code, account, n.item});
        db.Execute("Update PM Set KNO=?," + dimension + "='' Where KNO=? And " + dimension + "=?",
                   {code, account, n.item});
      } else {
        // No dimension remains, so each line is copied to P0 singly, without summing.
        db.Execute(
            "Insert Into P0(RN,F,MY,NU,T,TT,Cer,DZ,Mry,KNO,Mk,Opno,LY,bz) "
            "Select RN,F,MY,NU,T,TT,Cer,'',Mry,?,Mk,Opno,LY,bz From PM Where JC='0' And KNO=? And " +
                dimension + "=?",
            {code, account, n.item});
      }
    }
    // Runs after the loop, since the copies to P0 read these lines.
    if (!otherMarks) db.Execute("Delete From PM Where KNO=?", {account});
    trans.Commit();
  } catch (const Refusal& r) {
    return Tell(r.message);
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    return false;
  }
  ShowMessage("数据转换完毕！", MessageIcon::Information);
  return true;
}

}  // namespace qvde
