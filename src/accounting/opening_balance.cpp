/*
 * Keeps opening balances as ledger rows with a blank voucher number, and turns arrays of them into
 * bytes and back. Each statement goes to the table chosen by ledgerFlag and carries the same
 * blank-number condition, so numbered voucher lines are neither read nor deleted. Read returns the
 * direction F beside unsigned figures, while SumUnder multiplies the two so that opposite
 * directions offset. Write clears old lines before inserting, which keeps those sums from counting
 * a balance twice.
 */
#include "accounting/opening_balance.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "accounting/sql_text.h"
#include "accounting/zw_subt.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/records/qv_data.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/period_calendar.h"

namespace {

// Opening lines: no voucher number (a blank fixed-width text compares equal to '').
constexpr const char* kOpening = "strcomp(CER,'    ',0)=0";

// A null column arrives as the marker kNullDouble, which would ruin a sum if added as a number.
double OrZero(double value) { return value == QV_Dbset::kNullDouble ? 0.0 : value; }

void PutInt32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutDouble(std::string& out, double d) {
  std::uint64_t v = 0;
  std::memcpy(&v, &d, sizeof v);
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The caller must ensure that pos + n lies within the input. Going through unsigned char stops
// bytes from 0x80 up from sign-extending over the higher bits. Bytes 2C 01 00 00 give 44 + 256 =
// 300.
std::uint64_t GetBytes(std::string_view in, std::size_t pos, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
  return v;
}

double GetDouble(std::string_view in, std::size_t pos) {
  std::uint64_t v = GetBytes(in, pos, 8);
  double d = 0;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

}  // namespace

int COpeningBalance::Read(const std::string& code, CQvDatabase& db) {
  // Cleared first, so a reused record never keeps the figures of an earlier account when no line
  // is found.
  quantity = 0;
  amount = 0;
  QV_Dbset rs(1, 2, 0, &db);
  rs.m_lNames = {"F"};
  rs.m_dNames = {"MY", "NU"};
  rs.Open("Select F,MY,NU From " + LinesTable() + " Where KNO=? And " + kOpening, {code});
  if (rs.IsEOF()) return 0;
  quantity = OrZero(rs.m_dValues[1]);
  amount = OrZero(rs.m_dValues[0]);
  // A null direction also answers 0, so 0 alone does not prove that the line is absent.
  return rs.m_lValues[0] == QV_Dbset::kNullLong ? 0 : rs.m_lValues[0];
}

void COpeningBalance::SumUnder(const std::string& parent, const std::vector<CZwSubt>& accounts,
                               COpeningBalanceArray& out, CQvDatabase& db) const {
  // Results are appended, so account i belongs to out[first + i], not out[i].
  const std::size_t first = out.GetSize();
  for (std::size_t i = 0; i < accounts.size(); ++i) out.Add(COpeningBalance(ledgerFlag));
  std::string where = " Where ";
  qvdb::SqlParams params;
  if (!parent.empty()) {
    where += "(KNO=? Or KNO Like ?) And ";
    params = {parent, jetsql::LikeLiteral(parent) + "-*"};
  }
  QV_Dbset rs(0, 2, 1, &db);
  rs.m_strNames = {"KNO"};
  rs.m_dNames = {"Expr1001", "Expr1002"};
  rs.Open("Select KNO,F*MY,F*NU From " + LinesTable() + where + kOpening + " Order By KNO", params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string& code = rs.m_strValues[0];
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      const std::string& own = accounts[i].KNO();
      // The dash after the prefix is required: 101-02 counts under 101, but 1012 does not.
      const bool under = code == own || (code.size() > own.size() && code.compare(0, own.size(), own) == 0 &&
                                         code[own.size()] == '-');
      if (!under) continue;
      COpeningBalance& b = out[first + i];
      b.quantity += OrZero(rs.m_dValues[1]);
      b.amount += OrZero(rs.m_dValues[0]);
      if (accounts[i].FZ() == "0") b.quantity = 0;
      // A row goes to the first matching account only; if a list holds both 101 and 101-02, the
      // earlier one takes the row.
      break;
    }
  }
}

int COpeningBalance::Write(const std::string& code, int direction, double q, double a, CQvDatabase& db,
                           const WriteContext& context) const {
  // The calendar first: without a start of month 1 nothing may go, not even the old line.
  const std::string start = CPeriodCalendar::GetBoundaryText(db, 1, false);
  if (start.size() != 8) return 0;
  const std::string table = LinesTable();
  ScopedTransaction trans(db);
  db.Execute("Delete From " + table + " Where KNO=? And " + kOpening, {code});
  const std::string parent = CQvData::ParentCode(code);
  // The parent's own line must go, because SumUnder would add it to the lines of its sub-accounts.
  if (!parent.empty()) db.Execute("Delete From " + table + " Where KNO=? And " + kOpening, {parent});
  // Absolute values keep opposite signs from cancelling: quantity 5 with amount -5 gives 10 and is
  // stored.
  if (std::fabs(q) + std::fabs(a) > 0.0001) {
    db.Execute("Insert Into " + table +
                   "(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values(?,'',0,'',?,?,?,?,?,'4','01',?,'0','0')",
               {start, context.previousYearExists ? "上 年 结 转" : "期 初 余 额", code, direction,
                ValueAsPrinted(a, 2), ValueAsPrinted(q, 4), context.operatorNo});
  }
  trans.Commit();
  return 1;
}

int COpeningBalance::Write(const std::string& code, int direction, double q, double a, CQvDatabase& db) const {
  WriteContext context;
  // Without a session the operator stays empty and the summary is the one for no previous year.
  if (CQvSession* session = GetSession()) {
    context.operatorNo = session->Environment().GetOperatorNo();
    context.previousYearExists = !session->Environment().GetAdjacentYearFile(true).empty();
  }
  return Write(code, direction, q, a, db, context);
}

int COpeningBalanceArray::Add(const COpeningBalance& balance) {
  items_.push_back(balance);
  return static_cast<int>(items_.size()) - 1;
}

void COpeningBalanceArray::Store(std::string& out) const {
  PutInt32(out, static_cast<std::uint32_t>(items_.size()));
  for (const COpeningBalance& b : items_) {
    PutInt32(out, static_cast<std::uint32_t>(b.ledgerFlag));
    // Filler that puts quantity at offset 8 and amount at 16, where Load reads them.
    PutInt32(out, 0);
    PutDouble(out, b.quantity);
    PutDouble(out, b.amount);
  }
}

bool COpeningBalanceArray::Load(std::string_view bytes, std::size_t& pos) {
  items_.clear();
  // Testing pos first keeps the unsigned subtraction from wrapping.
  if (pos > bytes.size() || bytes.size() - pos < 4) {
    pos = bytes.size();
    return false;
  }
  const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetBytes(bytes, pos, 4)));
  pos += 4;
  const std::size_t room = (bytes.size() - pos) / kElementBytes;
  const std::size_t wanted = count < 0 ? 0 : static_cast<std::size_t>(count);
  // Bounding by the bytes present also limits the reserve. A count of 5 with 50 bytes left loads 2
  // elements, advances pos by 48 and returns false.
  const std::size_t n = wanted < room ? wanted : room;
  items_.reserve(n);
  for (std::size_t i = 0; i < n; ++i, pos += kElementBytes) {
    COpeningBalance b;
    b.ledgerFlag = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetBytes(bytes, pos, 4)));
    b.quantity = GetDouble(bytes, pos + 8);
    b.amount = GetDouble(bytes, pos + 16);
    items_.push_back(b);
  }
  return count >= 0 && n == wanted;
}
