/*
 * Moves one asset card between a CAstRecord and its row in AST, and checks, lists, saves and
 * deletes cards. Load fills the stored fields, and LoadExtras adds account names from SUBT and
 * balances from P0, which are shown and compared but not written to AST. Before a save,
 * ValidateAssetCard is meant to run on the edited card; SaveAssetCard itself checks nothing and
 * just compares with the saved copy and replaces the row. A new stored field has to be added to
 * Load, Insert and IsSame alike.
 */
#include "doubleentry/ast_record.h"

#include <cmath>
#include <iterator>
#include <map>

#include "accounting/voucher_rules.h"
#include "accounting/zw_subt.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "shell/qv_app.h"

namespace {

// kSame is the gap below which two amounts count as equal; kSlack lets a rounding remainder such
// as -0.000005 pass as zero in the checks.
constexpr double kSame = 1e-6;
constexpr double kSlack = 0.00001;

std::string RTrimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\0')) text.pop_back();
  return text;
}

double Number(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  return v == QV_Dbset::kNullDouble || !std::isfinite(v) ? 0.0 : v;
}

// Trims before cutting, so padding does not use up the limit.
std::string Text(const QV_Dbset& rs, int i, std::size_t limit) {
  return gbk::Cut(RTrimmed(rs.m_strValues[static_cast<std::size_t>(i)]), limit);
}

std::string AccountName(const std::string& code, CQvDatabase& db) {
  if (code.empty()) return {};
  return SqlString(&db, "Select RTrim(NA) From SUBT Where KNO=?", {code});
}

}  // namespace

bool CAstRecord::Load(const std::string& cardCode, bool withExtras, CQvDatabase& db) {
  // Clearing comes first so that a code without a row leaves an empty card, not the fields of the
  // one before.
  Clear();
  QV_Dbset rs(0, 7, 11, &db);
  // The positions here are the indexes used below and must follow the column order of the Select,
  // numbers before texts.
  rs.m_dNames = {"uy", "nu", "mmy", "Amy", "zy", "zt", "my"};
  rs.m_strNames = {"K", "KNO", "ggtz", "cfdd", "sybm", "dw", "MO", "ZO", "BT", "gb", "bz"};
  rs.Open("Select uy,nu,mmy,Amy,zy,zt,my,K,KNO,ggtz,cfdd,sybm,dw,MO,ZO,BT,gb,bz From AST Where KNO=?", {cardCode});
  if (rs.IsEOF()) return false;
  life = Number(rs, 0);
  quantity = Number(rs, 1);
  price = Number(rs, 2);
  fee = Number(rs, 3);
  residual = Number(rs, 4);
  period = Number(rs, 5);
  my = Number(rs, 6);
  // An empty K becomes method 0 here, whereas GenerateDepreciationLines leaves such a card out.
  method = TextToInt(RTrimmed(rs.m_strValues[0]));
  code = Text(rs, 1, 25);
  specification = Text(rs, 2, 60);
  location = Text(rs, 3, 60);
  department = Text(rs, 4, 30);
  unit = Text(rs, 5, 10);
  moAccount = Text(rs, 6, 25);
  zoAccount = Text(rs, 7, 25);
  acquired = Text(rs, 8, 6);
  workloadUnit = Text(rs, 9, 10);
  remark = Text(rs, 10, 250);
  rs.Close();
  if (withExtras) LoadExtras(db);
  return true;
}

void CAstRecord::LoadExtras(CQvDatabase& db) {
  cardName = AccountName(code, db);
  moName = AccountName(moAccount, db);
  zoName = AccountName(zoAccount, db);
  LoadBalances(db);
}

// Sums the ledger lines without a month limit, unlike GenerateDepreciationLines. Depreciation is
// posted with f = -1, so its sum is negated: a credit of 200 adds -200 and shows as 200.
void CAstRecord::LoadBalances(CQvDatabase& db) {
  bookCost = code.empty()
                 ? 0.0
                 : SqlDouble(&db, "Select iif(Count(*)>0,sum(f*my),0) From P0 Where KNO=? And Mk='4'", {code});
  depreciationToDate =
      moAccount.empty()
          ? 0.0
          : SqlDouble(&db, "Select iif(Count(*)>0,-sum(f*my),0) From P0 Where KNO=? And Mk='4'", {moAccount});
  if (!std::isfinite(bookCost)) bookCost = 0;
  if (!std::isfinite(depreciationToDate)) depreciationToDate = 0;
}

// The values must stay in the order of the column list. my is written back as loaded because
// SaveAssetCard deletes the old row, and a column left out here would lose its content on each
// save.
void CAstRecord::Insert(CQvDatabase& db) const {
  db.Execute(
      "Insert Into AST(uy,nu,mmy,Amy,zy,zt,my,K,KNO,ggtz,cfdd,sybm,dw,MO,ZO,BT,gb,bz) "
      "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      {life, quantity, price, fee, residual, period, my, std::to_string(method), code, specification, location,
       department, unit, moAccount, zoAccount, acquired, workloadUnit, remark});
}

// SaveAssetCard skips the write when this returns true, so a field missing here could be edited
// and never stored. The negated comparison makes a NaN count as different.
bool CAstRecord::IsSame(const CAstRecord& o) const {
  const double mine[] = {life, quantity, price, fee, residual, period, my, bookCost, depreciationToDate};
  const double theirs[] = {o.life, o.quantity, o.price, o.fee, o.residual, o.period, o.my, o.bookCost,
                           o.depreciationToDate};
  if (method != o.method) return false;
  for (std::size_t i = 0; i < std::size(mine); ++i)
    if (!(std::fabs(mine[i] - theirs[i]) < kSame)) return false;
  return code == o.code && specification == o.specification && location == o.location &&
         department == o.department && unit == o.unit && moAccount == o.moAccount && zoAccount == o.zoAccount &&
         acquired == o.acquired && workloadUnit == o.workloadUnit && remark == o.remark && cardName == o.cardName &&
         moName == o.moName && zoName == o.zoName;
}

namespace qvde {

bool IsValidAcquisitionMonth(const std::string& text) {
  if (text.size() != 6) return false;
  const std::string year = text.substr(0, 4);
  const std::string month = text.substr(4, 2);
  return year >= "1000" && month >= "01" && month <= "12";
}

// Only a count of exactly 1 passes; 0 and anything higher are refused.
bool IsLowestLevelAccount(const std::string& code, CQvDatabase& db) {
  CZwSubt account(CZwSubt::kAccounts);
  return qvacc::CountAccounts(code, account, db) == 1;
}

// Returns the first refusal, so the order decides which message appears, and the three account
// checks with their queries come last. It also changes the card: the workload unit is cleared for
// methods other than 1, so a leftover unit is neither stored nor compared.
AssetCheck ValidateAssetCard(CAstRecord& card, CQvDatabase& db) {
  // Comparisons written so that a NaN fails them.
  if (!(card.residual >= -kSlack)) return {AssetField::Residual, "残值应不小于零！"};
  if (!(card.period >= -kSlack)) return {AssetField::Period, "本期折旧期长(或工作量)应不小于零！"};
  if (!(card.life >= -kSlack)) return {AssetField::Life, "使用年限(或总工作量)应不小于零！"};
  if (!(card.quantity >= 0.9999)) return {AssetField::Quantity, "数量应不小于1！"};
  if (!(card.price >= -kSlack)) return {AssetField::Price, "买价应不小于零！"};
  if (!(card.fee >= -kSlack)) return {AssetField::Fee, "安装费应不小于零！"};
  if (card.method < 0 || card.method > 3) return {AssetField::Method, "折旧方法不正确！"};
  if (card.unit.empty()) return {AssetField::Unit, "未给出固定资产计量单位！"};
  if (card.method != 1)
    card.workloadUnit.clear();
  else if (card.workloadUnit.empty())
    return {AssetField::WorkloadUnit, "未给出固定资产工作量的计量单位！"};
  if (!IsValidAcquisitionMonth(card.acquired)) return {AssetField::Acquired, "未录入有效的固定资产购建年月！"};
  if (!IsLowestLevelAccount(card.code, db)) return {AssetField::Code, "固定资产应为最低级会计科目！"};
  if (!IsLowestLevelAccount(card.moAccount, db))
    return {AssetField::DepreciationAccount, "累计折旧科目应为最低级会计科目！"};
  if (!IsLowestLevelAccount(card.zoAccount, db)) return {AssetField::ExpenseAccount, "折旧费科目应为最低级会计科目！"};
  return {};
}

int ListAssetCards(const std::string& account, std::vector<std::string>& codes, std::vector<std::string>& names,
                   CQvDatabase& db) {
  codes.clear();
  names.clear();
  // The dash keeps out the account itself and codes that merely start alike: for "171", "171-01"
  // is listed but "1710" is not. An empty account gives an empty prefix, which matches every code.
  const std::string prefix = account.empty() ? std::string() : account + "-";
  auto under = [&prefix](const std::string& code) { return code.compare(0, prefix.size(), prefix) == 0; };
  {
    QV_Dbset rs(0, 0, 1, &db);
    rs.m_strNames = {"KNO"};
    rs.Open("Select KNO From AST Order By KNO");
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::string code = RTrimmed(rs.m_strValues[0]);
      if (under(code)) codes.push_back(std::move(code));
    }
  }
  std::map<std::string, std::string> known;
  {
    QV_Dbset rs(0, 0, 2, &db);
    rs.m_strNames = {"KNO", "NA"};
    rs.Open("Select KNO,NA From SUBT Order By KNO");
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::string code = RTrimmed(rs.m_strValues[0]);
      if (under(code)) known.emplace(std::move(code), RTrimmed(rs.m_strValues[1]));
    }
  }
  // Adds one name for each code, empty when SUBT has none, so both lists share their indexes.
  for (const std::string& code : codes) {
    const auto it = known.find(code);
    names.push_back(it != known.end() ? it->second : std::string());
  }
  return static_cast<int>(codes.size());
}

void DeleteAssetCard(const std::string& code, CQvDatabase& db) { db.Execute("Delete From AST Where KNO=?", {code}); }

// Replaces the row by deleting and inserting in one transaction, so a failed insert does not cost
// the stored card. Only the row of card.code is replaced; when the code was changed, the row under
// saved.code stays.
SaveOutcome SaveAssetCard(const CAstRecord& card, const CAstRecord& saved, CQvDatabase& db) {
  if (card.IsSame(saved)) return SaveOutcome::Unchanged;
  ScopedTransaction trans(db);
  DeleteAssetCard(card.code, db);
  card.Insert(db);
  trans.Commit();
  return SaveOutcome::Written;
}

bool CanEditAssetCards() { return HasModuleRight(1, "30"); }

}  // namespace qvde
