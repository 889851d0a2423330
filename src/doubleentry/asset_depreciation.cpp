/*
 * Turns the asset cards of AST into the voucher lines of one month's depreciation.
 * GenerateDepreciationLines reads the cards, works out each first charge month, sums cost and
 * accumulated depreciation from P0 and hands them to ComputeMonthlyDepreciation.
 * CappedDepreciation then rounds that raw amount to cents and limits it by cost less residual. The
 * functions share no state, and a result of 0 means nothing to charge.
 */
#include "doubleentry/asset_depreciation.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "accounting/voucher_records.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "foundation/numbers.h"

namespace qvde {

namespace {

// Half up as the books have always done it: the truncation of x + 0.5.
double HalfUp(double x) { return std::trunc(x + 0.5); }

// The part of a period of `months` charged before the next anniversary of the first
// depreciation month (r months away) and the part after it.
void SplitAtAnniversary(double months, int m1, int m2, double& first, double& rest) {
  // r is the number of months until the yearly rate changes, 0 in the anniversary month itself.
  // With m1 = 3, m2 = 1 and months = 3, r is 2, so first gets 2 and rest gets 1.
  const int r = m1 >= m2 ? m1 - m2 : m1 - m2 + 12;
  const bool exceeds = m1 >= m2 ? months > r : HalfUp(months) > r;
  if (r > 0 && exceeds) {
    first = HalfUp(months) - HalfUp(months - r);
    rest = months - r;
  } else {
    first = months;
    rest = 0;
  }
}

std::string RTrimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

}  // namespace

double ComputeMonthlyDepreciation(const DepreciationInput& in) {
  const double V = in.V, S = in.S, n = in.n, m = in.m;
  if (!std::isfinite(V) || !std::isfinite(S) || !std::isfinite(n) || !std::isfinite(m)) return 0;
  if (V < 1e-6 || n <= 0) return 0;
  // Months elapsed since the first depreciation month, 0 in that month: 2006-11 to 2007-02 gives
  // 12 + 2 - 11 = 3.
  const int e = 12 * (in.y2 - in.y1) + in.m2 - in.m1;
  if (e < 0) return 0;
  int method = in.K;
  if (method == 4) {
    if (n >= 3) return 0;
    method = 0;
  }
  double D = 0;
  const double months = 12 * n;
  switch (method) {
    case 0: {
      double mp = m;
      // A period running past the life is cut to the months left. With none left one month is
      // still charged, so for this method it is the cap in CappedDepreciation that ends the
      // charging.
      if (e + m > months) mp = months - e;
      if (mp <= 0) mp = 1;
      D = (V - S) * mp / months;
      break;
    }
    case 1:
      D = m > n ? 0 : (V - S) * m / n;
      break;
    case 2: {
      const double W = V - S;
      // Q is 24 times the sum of the digits 1..n. For n = 5 and W = 15000 it is 360, and a
      // first-year month costs 2 * 15000 * 5 / 360 = 416.67.
      const double Q = 12 * n * (n + 1);
      if (e + 1 > months) return 0;
      if (e + m > months) {
        D = 2 * W * (months - e) / Q;
        break;
      }
      const int k = e / 12;
      const double Y = HalfUp(n - k);
      double first = 0, rest = 0;
      SplitAtAnniversary(m, in.m1, in.m2, first, rest);
      D = 2 * W * (Y * first + (Y - 1) * rest) / Q;
      break;
    }
    case 3: {
      const double q = 1 - 2 / n;
      if (e + 1 > months) return 0;
      double D0 = 0, mp = m;
      const double lastTwo = 12 * (n - 2);
      // The last 24 months share equally what the declining rate has left above the residual: V =
      // 10000, n = 5, S = 160 gives (2160 - 160) / 24 = 83.33 a month. t is the part of the period
      // inside them, and mp keeps the rest at the declining rate.
      if (e + m > lastTwo) {
        const double t = HalfUp(std::min(m, e + m - lastTwo));
        D0 = (V * std::pow(q, n - 2) - S) * t / 24;
        mp = m - t;
      }
      const int k = e / 12;
      double first = 0, rest = 0;
      SplitAtAnniversary(mp, in.m1, in.m2, first, rest);
      D = D0 + V * (2 / n) * (std::pow(q, k) * first + std::pow(q, k + 1) * rest) / 12;
      break;
    }
    default:
      return 0;
  }
  return std::isfinite(D) ? D : 0;
}

bool FirstDepreciationMonth(const std::string& acquired, int& year, int& month) {
  if (acquired.size() != 6 ||
      !std::all_of(acquired.begin(), acquired.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  const int y = std::stoi(acquired.substr(0, 4));
  const int mm = std::stoi(acquired.substr(4, 2));
  if (mm < 1 || mm > 12) return false;
  year = y + mm / 12;
  month = mm % 12 + 1;
  return true;
}

// With V = 10000, S = 500 and A = 9400, a computed 158.33 comes back as 100. If A is already above
// V - S the result is negative, and the caller has to drop it.
double CappedDepreciation(double computed, double V, double S, double A) {
  double D = RoundTo(computed, 2);
  // The cap's difference of sums is rounded to cents too, so no binary noise reaches
  // the voucher.
  if (D + A > V - S) D = RoundTo(V - S - A, 2);
  return std::isfinite(D) ? D : 0;
}

void GenerateDepreciationLines(CQvDatabase& db, int year, const std::string& month, std::vector<CVoucherLine>& lines) {
  const int currentMonth = TextToInt(month);
  struct Card {
    double S, n, m;
    std::string code, method, acquired, mo, zo;
    bool numbersRead;
  };
  // The cards are collected first so that the record set is gone before the loop below runs its
  // own queries.
  std::vector<Card> cards;
  {
    QV_Dbset rs(0, 3, 5, &db);
    rs.m_dNames = {"zy", "uy", "zt"};
    rs.m_strNames = {"KNO", "K", "BT", "MO", "ZO"};
    rs.Open("Select zy,uy,zt,KNO,K,BT,MO,ZO From AST");
    for (; !rs.IsEOF(); rs.MoveNext()) {
      Card c;
      c.S = rs.m_dValues[0];
      c.n = rs.m_dValues[1];
      c.m = rs.m_dValues[2];
      c.numbersRead = c.S != QV_Dbset::kNullDouble && c.n != QV_Dbset::kNullDouble && c.m != QV_Dbset::kNullDouble;
      c.code = RTrimmed(rs.m_strValues[0]);
      c.method = RTrimmed(rs.m_strValues[1]);
      c.acquired = RTrimmed(rs.m_strValues[2]);
      c.mo = RTrimmed(rs.m_strValues[3]);
      c.zo = RTrimmed(rs.m_strValues[4]);
      cards.push_back(std::move(c));
    }
  }
  const std::string summary = "计提" + month + "月折旧";
  for (const Card& c : cards) {
    DepreciationInput in;
    if (!c.numbersRead || !FirstDepreciationMonth(c.acquired, in.y1, in.m1)) continue;
    // A method that is not one digit is no method (TextToInt would read "" as 0).
    if (c.method.size() != 1 || !std::isdigit(static_cast<unsigned char>(c.method[0]))) continue;
    in.K = c.method[0] - '0';
    in.S = c.S;
    in.n = c.n;
    in.m = c.m;
    in.y2 = year;
    in.m2 = currentMonth;
    in.V = SqlDouble(&db, "Select iif(Count(*)>0,sum(f*my),0) From P0 Where KNO=? And TT<=? And Mk='4'",
                     {c.code, month});
    const double A = SqlDouble(&db, "Select iif(Count(*)>0,sum(-1*f*my),0) From P0 Where KNO=? And TT<=? And Mk='4'",
                               {c.mo, month});
    if (!std::isfinite(in.V) || !std::isfinite(A)) continue;
    const double D = CappedDepreciation(ComputeMonthlyDepreciation(in), in.V, in.S, A);
    // Drops zero amounts, such as those of method codes 5 to 9, and the negative ones of a card
    // charged beyond its cap.
    if (!(D >= 0.01)) continue;
    CVoucherLine debit;
    debit.Clear();
    debit.MRY = summary;
    debit.KNO = c.zo;
    debit.F = 1;
    debit.MY = D;
    lines.push_back(debit);
    CVoucherLine credit = debit;
    credit.KNO = c.mo;
    credit.F = -1;
    lines.push_back(credit);
  }
}

}  // namespace qvde
