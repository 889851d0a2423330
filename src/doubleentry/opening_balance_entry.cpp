// Opening balances of multi-dimensional accounts: one opening row of PM per code
// combination, and the account's opening line of P0 kept equal to their sum.

#include <cmath>

#include "accounting/opening_balance.h"
#include "accounting/zw_subt.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/posting_record.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "shell/period_calendar.h"
#include "shell/app_session.h"
#include "shell/qv_environment.h"

namespace {

// The six placeholders take their values from CombinationParams in this same order. Reading and
// replacing share the text, so both address exactly the same rows: JC '0' and no voucher number.
constexpr const char* kCombination =
    " Where KNO=? And KNO0=? And KNO1=? And KNO2=? And KNO3=? And KNO4=? And JC='0' And Cer=''";

qvdb::SqlParams CombinationParams(const CPostingRecord& r) {
  return {r.KNO, r.KNOn[0], r.KNOn[1], r.KNOn[2], r.KNOn[3], r.KNOn[4]};
}

bool Refuse(const std::string& text) {
  ShowMessage(text, MessageIcon::Error);
  return false;
}

}  // namespace

void CPostingRecord::ReadOpeningBalance(double& amount, double& quantity, CQvDatabase& db) const {
  amount = 0;
  quantity = 0;
  QV_Dbset rs(1, 2, 0, &db);
  rs.m_lNames[0] = "Expr1000";
  rs.m_dNames[0] = "Expr1001";
  rs.m_dNames[1] = "Expr1002";
  rs.Open(std::string("Select Count(*),Sum(f*my),Sum(f*nu) From PM") + kCombination, CombinationParams(*this));
  // Sums over no rows come back as null, so the count is tested first and both results keep the
  // zeros set above.
  if (rs.IsEOF() || rs.m_lValues[0] == 0 || rs.m_lValues[0] == QV_Dbset::kNullLong) return;
  if (rs.m_dValues[0] != QV_Dbset::kNullDouble) amount = rs.m_dValues[0];
  if (rs.m_dValues[1] != QV_Dbset::kNullDouble) quantity = rs.m_dValues[1];
}

bool CPostingRecord::SaveOpeningBalance(CQvDatabase& db) {
  OpeningContext context;
  if (CQvSession* session = GetSession()) {
    context.operatorNo = session->Environment().GetOperatorNo();
    context.previousYearExists = !session->Environment().GetAdjacentYearFile(true).empty();
  }
  return SaveOpeningBalance(db, context);
}

bool CPostingRecord::SaveOpeningBalance(CQvDatabase& db, const OpeningContext& context) {
  CZwSubt account(CZwSubt::kAccounts);
  if (KNO.empty() || !account.LoadMultiDimAccount(KNO, &db)) return Refuse("科目不存在，请重输!");
  // The combination text compares all five codes, so a code left in an unused dimension would
  // address a different row; it is emptied before anything is read or deleted. A used dimension
  // needs a code: an empty one already fails the comparison of first characters. With mark "2",
  // code "20103" passes that test and "30103" is refused.
  for (int i = 0; i < 5; ++i) {
    const std::string& mark = account.K(i);
    std::string& code = KNOn[static_cast<std::size_t>(i)];
    if (mark.empty()) {
      code.clear();
      continue;
    }
    if (code.substr(0, 1) != mark.substr(0, 1))
      return Refuse(code.substr(0, 1) + " != " + mark.substr(0, 1) + "\n第" + std::to_string(i + 1) +
                    "个子目代码首位与核算方式不一致！");
    if (!qvde::IsLowestLevelItem(code, db)) return Refuse(FormatString("第%d个子目不存在或非最代级！", i + 1));
  }
  // The year start is checked before anything goes: a bad calendar keeps the old row.
  const std::string start = CPeriodCalendar::GetBoundaryText(db, 1, false);
  if (start.size() != 8) return Refuse("年初时间异常！");

  // From here the record is turned into an opening row. The account and the empty voucher number
  // must be set before the delete and insert below, which take their values from these members.
  KNO = account.KNO();
  Cer.clear();
  TT = "01";
  T = start;
  Mry = context.previousYearExists ? "上 年 结 转" : "期 初 余 额";
  Opno = context.operatorNo;
  LY = "0";
  bz = "0";
  Mk = 4;
  ScopedTransaction trans(db);
  db.Execute(std::string("Delete From PM") + kCombination, CombinationParams(*this));
  // If either figure passes this test, the sum Insert tests passes too, so its result can be
  // ignored. With both figures near zero the delete above stands alone, which is how a balance is
  // removed.
  if (std::fabs(MY) > 1e-6 || std::fabs(NU) > 1e-6) (void)Insert(0, 0, db);
  // Read after the insert, so the new row counts. Rows of 500 debit and 200 credit in two
  // combinations give 300 for the account line.
  const double sum =
      SqlDouble(&db, "Select iif(Count(*)>0,Sum(f*my),0) From PM Where KNO=? And JC='0' And Cer=''", {KNO});
  COpeningBalance::WriteContext lineContext{context.operatorNo, context.previousYearExists};
  // Returning here skips the commit, so the replaced PM row is not kept without its matching P0
  // line.
  if (COpeningBalance(1).Write(KNO, 1, 0, sum, db, lineContext) == 0) return Refuse("年初时间异常！");
  trans.Commit();
  return true;
}
