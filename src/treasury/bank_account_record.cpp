/*
 * Reads and writes the accounts of YsBank and keeps the rules that tie them to units, accounting
 * accounts and slips. The readers pass their conditions to Query, which alone turns rows into
 * records. Insert and Update check widths first, write the row inside a transaction, let Validate
 * judge the written state, then demote other basic accounts and commit. A refusal returns before
 * Commit, so the write does not stay. The static helpers at the end build texts and lists for
 * choosers.
 */
#include "treasury/bank_account_record.h"

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"

namespace {

// Query reads these columns by position, so a change of order here must be matched there.
constexpr const char* kColumns =
    "Select Rtrim(KNO),Rtrim(NA),Rtrim(BkAdr),Rtrim(BkNa),Rtrim(BkHa),Rtrim(BkNo),Rtrim(DNO),Rtrim(KKO),Rtrim(jb),"
    "Rtrim(Fs),Rtrim(T0),Rtrim(T1) From YsBank";
// A true comparison is -1 in Jet and sorts ahead of false, so jb='2' puts fiscal accounts first
// and jb<>'4' leaves temporary ones last. Within a unit, jb desc puts basic (1) before general
// (0).
constexpr const char* kListOrder = "Order By jb='2',jb='3',jb<>'4',DNO,jb desc,NA,BKNA,BKNO";

bool Refuse(const std::string& message) {
  ShowMessage(message, MessageIcon::Error);
  return false;
}

// The outer asterisks are Jet's wildcards; LikeLiteral keeps those typed by the user from acting
// as such.
std::string Contains(const std::string& text) { return "*" + jetsql::LikeLiteral(text) + "*"; }
std::string StartsWith(const std::string& text) { return jetsql::LikeLiteral(text) + "*"; }

}  // namespace

// Zero is a real kind and a real payment method, not "any": a record used as a filter needs jb and
// Fs set to -1.
void CBankAccountRecord::Clear() {
  jb = 0;
  Fs = 0;
  KNO.clear();
  NA.clear();
  DNO.clear();
  KKO.clear();
  BkAdr.clear();
  BkNa.clear();
  BkHa.clear();
  BkNo.clear();
  T0.clear();
  T1.clear();
}

// Rows already in the array count in the result, so callers that test for 0 must pass an empty
// one.
int CBankAccountRecord::Query(const std::string& where, const std::string& order,
                              std::vector<CBankAccountRecord>& rows, CQvDatabase& db, const qvdb::SqlParams& params) {
  QV_Dbset rs(0, 0, 12, &db);
  // Jet names unnamed expressions Expr1000, Expr1001 and so on; the twelve trimmed columns
  // therefore end at Expr1011.
  for (int i = 0; i < 12; ++i) rs.m_strNames[i] = "Expr" + std::to_string(1000 + i);
  std::string sql = kColumns;
  if (!where.empty()) sql += " " + where;
  if (!order.empty()) sql += " " + order;
  rs.Open(sql, params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::vector<std::string>& v = rs.m_strValues;
    CBankAccountRecord row;
    row.KNO = v[0];
    row.NA = v[1];
    row.BkAdr = v[2];
    row.BkNa = v[3];
    row.BkHa = v[4];
    row.BkNo = v[5];
    row.DNO = v[6];
    row.KKO = v[7];
    row.jb = TextToInt(v[8]);
    row.Fs = TextToInt(v[9]);
    row.T0 = v[10];
    row.T1 = v[11];
    rows.push_back(row);
  }
  return static_cast<int>(rows.size());
}

bool CBankAccountRecord::LoadByCode(const std::string& code, CQvDatabase& db) {
  std::vector<CBankAccountRecord> rows;
  if (Query("Where KNO=?", "", rows, db, {code}) == 0) return false;
  *this = rows.front();
  return true;
}

// No order is given, so if several rows matched, whichever comes first would be taken;
// DemoteOtherBasicAccounts keeps a unit to one.
bool CBankAccountRecord::LoadBasicAccount(const std::string& unit, CQvDatabase& db) {
  std::vector<CBankAccountRecord> rows;
  if (Query("Where jb='1' And DNO=?", "", rows, db, {unit}) == 0) return false;
  *this = rows.front();
  return true;
}

// Goes from the group to its accounting account, then to the bank account holding that code in
// KKO. Either step finding nothing gives false and leaves the record unchanged.
bool CBankAccountRecord::LoadByGroupAccount(int group, CQvDatabase& db) {
  CBudgetAccountItem item;
  if (!item.LoadGroup(group, "", db)) return false;
  std::vector<CBankAccountRecord> rows;
  if (Query("Where KKO=?", "", rows, db, {item.structure.KNO()}) == 0) return false;
  *this = rows.front();
  return true;
}

// Builds the condition and its parameters side by side; each "?" must be added in the same order
// as its value. Conditions start with " And", which is cut off the first one at the end.
int CBankAccountRecord::QueryFiltered(const CBankAccountRecord& filter, bool inUse, bool closed,
                                      std::vector<CBankAccountRecord>& rows, CQvDatabase& db) {
  std::string where;
  qvdb::SqlParams params;
  if (filter.jb >= 0) {
    // The digits serve as a set. With jb 12, DNO "9101" and Fs -1, the loop yields "(jb=? And DNO
    // Like ?) Or jb=?" with the values 1, "9101*" and 2.
    const std::string kinds = std::to_string(filter.jb);
    std::string clauses;
    for (int k = 0; k < GetKindCount(); ++k) {
      if (kinds.find(static_cast<char>('0' + k)) == std::string::npos) continue;
      params.push_back(std::to_string(k));
      // Kinds from 2 up have no unit or payment method to compare, so they match on kind alone
      // even when the filter sets those values.
      if (k >= 2 || (filter.DNO.empty() && filter.Fs < 0)) {
        clauses += " Or jb=?";
        continue;
      }
      clauses += " Or (jb=?";
      if (!filter.DNO.empty()) {
        clauses += " And DNO Like ?";
        params.push_back(StartsWith(filter.DNO));
      }
      if (filter.Fs >= 0) {
        clauses += " And FS=?";
        params.push_back(std::to_string(filter.Fs));
      }
      clauses += ")";
    }
    // Cuts the leading " Or". The parentheses keep the alternatives together when further And
    // conditions follow.
    if (!clauses.empty()) where += " And(" + clauses.substr(3) + ")";
  }
  if (!filter.NA.empty()) {
    where += " And NA Like ?";
    params.push_back(Contains(filter.NA));
  }
  if (!filter.BkNa.empty()) {
    where += " And BkNa Like ?";
    params.push_back(Contains(filter.BkNa));
  }
  if (!filter.T0.empty()) {
    where += " And T0 Like ?";
    params.push_back(StartsWith(filter.T0));
  }
  // The three tests on T1 exclude one another: inUse outranks a closing-date prefix, which
  // outranks closed. A Null T1 has to be named here, while T1<>'' below leaves Null rows out by
  // itself.
  if (inUse) {
    where += " And (T1='' Or T1 Is Null)";
  } else if (!filter.T1.empty()) {
    where += " And T1 Like ?";
    params.push_back(StartsWith(filter.T1));
  } else if (closed) {
    where += " And T1<>''";
  }
  // With no condition the text stays empty and the whole table is listed.
  if (!where.empty()) where = "Where " + where.substr(4);
  return Query(where, kListOrder, rows, db, params);
}

std::string CBankAccountRecord::NextCode(CQvDatabase& db) {
  // Max over no rows is Null, hence the count test. A greatest code of 41 gives "0042", and 9999
  // wraps to "0000"; whether the code is free is decided by Validate on saving.
  const long greatest = SqlLong(&db, "Select iif(Count(*)>0,Max(val(KNO)),0) From YsBank");
  std::string code;
  (void)FormatIntFixed(static_cast<int>((greatest + 1) % 10000), code, 4, true);
  return code;
}

// Stops at the first text that is too long. A Chinese character takes two bytes in GBK but usually
// three in UTF-8, so the string's own size would refuse texts that fit: 80 bytes hold 40 such
// characters.
bool CBankAccountRecord::CheckWidths() const {
  const struct {
    const std::string& text;
    std::size_t width;
    const char* label;
  } fields[] = {{KNO, kCodeWidth, "代码"},        {DNO, kUnitWidth, "单位"},        {NA, kNatureWidth, "资金性质"},
                {BkNo, kBankNoWidth, "账号"},      {BkHa, kHolderWidth, "户名"},     {BkNa, kBankNameWidth, "开户行"},
                {BkAdr, kAddressWidth, "行址"},    {T0, kDateWidth, "开户时间"},     {T1, kDateWidth, "销户时间"},
                {KKO, kAccountWidth, "对应科目"}};
  for (const auto& f : fields)
    if (gbk::Length(f.text) > f.width)
      return Refuse(FormatString("%s不能超过%d个字节！", f.label, static_cast<int>(f.width)));
  return true;
}

bool CBankAccountRecord::Validate(CQvDatabase& db) const {
  // The row is already written, so its own code must count exactly once; 2 means another account
  // has it.
  if (SqlLong(&db, "Select Count(*) From YsBank Where KNO=?", {KNO}) != 1) return Refuse("该代码已被使用！");
  if (!DNO.empty()) {
    if (SqlLong(&db, "Select Count(*) From PRG Where KNO=?", {DNO}) != 1) return Refuse("所属单位不存在！");
    // The prefix matches the unit itself, so 1 means nothing lies below it. For "9101", an item
    // "910101" would raise the count to 2.
    if (SqlLong(&db, "Select Count(*) From PRG Where KNO Like ?", {StartsWith(DNO)}) != 1)
      return Refuse("不是末级预算单位！");
  }
  // The remaining tests concern the accounting account and are skipped when there is none.
  if (KKO.empty()) return true;
  if (SqlLong(&db, "Select Count(*) From Subt Where KNO=?", {KKO}) != 1) return Refuse("对应会计科目不存在！");
  // Sub-accounts continue with "-", so the account itself is not matched and the count must be 0:
  // for "101", "101-01" counts but "1012" does not.
  if (SqlLong(&db, "Select Count(*) From Subt Where KNO Like ?", {jetsql::LikeLiteral(KKO) + "-*"}) != 0)
    return Refuse("对应会计科目非最低级！");
  if (SqlLong(&db, "Select Count(*) From Subt Where KNO=? And OP='0'", {KKO}) != 1)
    return Refuse("对应会计科目已作它用！");
  return true;
}

// Relies on Validate having shown that KNO is unique, since KNO is what spares the saved row. It
// runs in the caller's transaction, so the unit's basic account changes hands together with the
// save.
void CBankAccountRecord::DemoteOtherBasicAccounts(CQvDatabase& db) const {
  if (jb != kUnitBasic) return;
  db.Execute("Update YsBank Set jb='0' Where KNO<>? And DNO=? And jb='1'", {KNO, DNO}, dbFailOnError);
}

bool CBankAccountRecord::Insert(CQvDatabase& db) {
  if (!CheckWidths()) return false;
  ScopedTransaction trans(db);
  db.Execute("Insert Into YsBank(KNO,NA,DNO,KKO,BkAdr,BkNa,BkHa,BkNo,jb,Fs,T0,T1) Values(?,?,?,?,?,?,?,?,?,?,?,?)",
             {KNO, NA, DNO, KKO, BkAdr, BkNa, BkHa, BkNo, std::to_string(jb), std::to_string(Fs), T0, T1},
             dbFailOnError);
  // Leaving here ends the scope without Commit, which takes the inserted row back.
  if (!Validate(db)) return false;
  DemoteOtherBasicAccounts(db);
  trans.Commit();
  return true;
}

bool CBankAccountRecord::Update(const std::string& oldCode, CQvDatabase& db) {
  if (!CheckWidths()) return false;
  ScopedTransaction trans(db);
  // Fs comes before jb here but after it in Insert; the value list must follow the statement it
  // belongs to. The last value, oldCode, finds the row under its former code.
  db.Execute(
      "Update YsBank Set KNO=?,NA=?,DNO=?,KKO=?,BkAdr=?,BkNa=?,BkHa=?,BkNo=?,Fs=?,jb=?,T0=?,T1=? Where KNO=?",
      {KNO, NA, DNO, KKO, BkAdr, BkNa, BkHa, BkNo, std::to_string(Fs), std::to_string(jb), T0, T1, oldCode},
      dbFailOnError);
  if (!Validate(db)) return false;
  DemoteOtherBasicAccounts(db);
  // The slips follow a renamed account in the same transaction.
  if (KNO != oldCode) {
    // Comes after Validate, so the new code belongs to this account alone and the slips cannot be
    // mixed with those of another. A slip may name the account on either side, hence two
    // statements.
    db.Execute("Update YsMoney Set MNO0=? Where MNO0=?", {KNO, oldCode}, dbFailOnError);
    db.Execute("Update YsMoney Set MNO1=? Where MNO1=?", {KNO, oldCode}, dbFailOnError);
  }
  trans.Commit();
  return true;
}

// Deletes first and then looks for slips that name the code, undoing the deletion if one does. The
// explicit rollback comes before the message, so the transaction is not held while it is shown.
bool CBankAccountRecord::Delete(const std::string& code, CQvDatabase& db) {
  ScopedTransaction trans(db);
  db.Execute("Delete From YsBank Where KNO=?", {code}, dbFailOnError);
  if (SqlLong(&db, "Select Count(*) From YsMoney Where MNO0=? Or MNO1=?", {code, code}) >= 1) {
    trans.Rollback();
    return Refuse(FormatString("账户%s在拨款单中被引用！", code.c_str()));
  }
  trans.Commit();
  return true;
}

std::string CBankAccountRecord::GetKindName(int kind) {
  // Indexed by kind, so the order must follow the Kind values and the length must equal
  // GetKindCount.
  static const char* const kNames[] = {"单位一般账户", "单位基本账户", "财政账户", "公用账户", "临时账户"};
  return kind >= 0 && kind < GetKindCount() ? kNames[kind] : "";
}

std::vector<std::string> CBankAccountRecord::KindEntries(bool withEmpty) {
  std::vector<std::string> entries;
  // The empty entry moves every kind up by one, kind 2 to index 3, which is the shift the filter
  // form uses.
  if (withEmpty) entries.emplace_back();
  for (int k = 0; k < GetKindCount(); ++k) entries.push_back(GetKindName(k));
  return entries;
}

std::vector<std::string> CBankAccountRecord::GetPaymentMethods() { return {"0.拨款", "1.信汇", "2.电汇", "3.转账"}; }

std::string CBankAccountRecord::PaymentMethodText(int method) {
  // Keeps the returned list in a local because it is read twice. A method of -1 gives an empty
  // text.
  const std::vector<std::string> methods = GetPaymentMethods();
  return method >= 0 && method < static_cast<int>(methods.size()) ? methods[method] : "";
}

std::vector<std::string> CBankAccountRecord::ListBankNames(CQvDatabase& db) {
  std::vector<std::string> names;
  QV_Dbset rs(0, 0, 1, &db);
  rs.m_strNames = {"BkNa"};
  rs.Open("Select distinct BkNa From YsBank Where jb<>'2' Order By BkNa");
  for (; !rs.IsEOF(); rs.MoveNext()) names.push_back(rs.m_strValues[0]);
  return names;
}

std::vector<std::string> CBankAccountRecord::UnitAccountEntries(const std::string& unit, CQvDatabase& db,
                                                                int& basicIndex) {
  std::vector<CBankAccountRecord> rows;
  (void)Query("Where jb>='3' Or (jb<='1' And DNO=?)", "Order By KNO", rows, db, {unit});
  std::vector<std::string> entries;
  basicIndex = 0;
  for (const CBankAccountRecord& row : rows) {
    // Takes the size before the entry is added, which is the index it will get. The result 0 can
    // also mean that the unit has no basic account, so it works as a default selection, not as
    // proof of one.
    if (row.jb == kUnitBasic) basicIndex = static_cast<int>(entries.size());
    entries.push_back(row.KNO + " " + row.HolderName());
  }
  return entries;
}

// Takes no unit, because fiscal accounts are stored without one. The entries have the same "code
// holder" form as those of UnitAccountEntries.
std::vector<std::string> CBankAccountRecord::FiscalAccountEntries(CQvDatabase& db) {
  std::vector<CBankAccountRecord> rows;
  (void)Query("Where jb='2'", "Order By KNO", rows, db);
  std::vector<std::string> entries;
  for (const CBankAccountRecord& row : rows) entries.push_back(row.KNO + " " + row.HolderName());
  return entries;
}
