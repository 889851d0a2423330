/*
 * Measures how much money an account and unit still have open, as arrays of database sums in which
 * some entries are differences of others. CollectQuotaProbes picks a Compute function by the
 * account's group and keeps one figure as each checked line's limit; FindQuotaOverruns compares
 * running totals with those limits, and QuotaQuestion words the outcome. QuotaStatementText
 * chooses by the same tests and pairs figures with labels by index, so figure positions, labels
 * and the indexes read as limits have to change together.
 */
#include "treasury/slip_quota.h"

#include <strings.h>

#include <cmath>
#include <set>

#include "doubleentry/ck_km.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"
#include "shell/qv_app.h"

namespace qvtreasury {

namespace {

/// The clause that leaves out the slip being replaced (nothing for a new slip).
struct Exclusion {
  std::string text;
  qvdb::SqlParams params;
};

// The slip is matched by its number family, not its exact kind: kind 2 gives " And Not (Fs<='3'
// And DH=?)", so a slip being changed from kind 2 to 1 is still left out.
Exclusion Exclude(int kind, const std::string& dh) {
  if (dh.empty()) return {};
  return {" And Not (" + CSlipRecord::KindCondition(kind) + " And DH=?)", {dh}};
}

// The order matters, as values bind to the "?" marks from left to right; SlipSum therefore puts
// the exclusion last in both text and list.
qvdb::SqlParams Join(qvdb::SqlParams a, const qvdb::SqlParams& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/// A sum read with SqlDouble: 0 when nothing matches (the engine's NULL) or the value is
/// no number.
double SumOf(CQvDatabase& db, const std::string& sql, const qvdb::SqlParams& params) {
  const double v = SqlDouble(&db, sql, params);
  return (v == QV_Dbset::kNullDouble || !std::isfinite(v)) ? 0.0 : v;
}

/// Sum of My of the slip lines of the kind condition and the codes.
double SlipSum(const std::string& kindCondition, const std::string& codes, const qvdb::SqlParams& params,
               const Exclusion& ex, CQvDatabase& db) {
  return SumOf(db, "Select Sum(My) From YsMoney Where " + kindCondition + codes + ex.text,
                   Join(params, ex.params));
}

/// No slip's voucher month and number is the posting's.
constexpr const char* kNoSlipVoucher =
    " And Not Exists (Select 1 From YsMoney Where Trim(YsMoney.KTT)=Trim(PM.TT) And Trim(YsMoney.Cer)=Trim(PM.Cer))";

// Empty text stands for a group that fails to load as well as for one without an account; callers
// read it as not linked.
std::string LinkedAccount(int group, CQvDatabase& db) {
  CBudgetAccountItem item;
  return item.LoadGroup(group, std::string(), db) ? item.structure.KNO() : std::string();
}

std::string Money(double v) { return FormatNumber(v, 0, 2, 2, false); }

std::string Tail(const std::string& code) { return code.size() > 1 ? code.substr(1) : std::string(); }

// Both callers filter here before choosing figures, so their last branch receives just groups 6, 7
// and those from kSpecialGroup up.
bool IsCheckedGroup(int group, bool extraBudget) {
  if (extraBudget) return group == 2 || group >= CBudgetAccountItem::kSpecialGroup;
  return group == 2 || group == 3 || group == 6 || group == 7 || group >= CBudgetAccountItem::kSpecialGroup;
}

}  // namespace

bool IsExtraBudgetForm() { return HasApp() && strcasecmp(GetApp().GetDataFileExtension().c_str(), "YWD") == 0; }

// With indicators 1000, issued 400, direct payments 100 and other postings 50, f[4] is 450; with
// 150 drawn, f[6] is 250. Drawing does not lower f[4], because it uses quota already issued.
void ComputeAccountQuota(int kind, const std::string& dh, const std::string& account, const std::string& budget,
                         const std::string& unit, QuotaFigures& f, CQvDatabase& db) {
  f.fill(0);
  const Exclusion ex = Exclude(kind, dh);
  CBudgetAccountItem balance;
  // A "9" here widens the indicator sum: rows with JC '1' then count too, unless their LB is '11'.
  const bool unitBalance = balance.LoadGroup(4, std::string(), db) && balance.structure.K(4) == "9";
  // The account is no condition here: indicators are summed per budget account and unit, while the
  // sums below are narrowed to one account as well.
  f[0] = SumOf(db,
                   std::string("Select Sum(MY) From YsZb Where KNO0=? And KNO4=? And ") +
                       (unitBalance ? "(JC='0' Or (JC='1' And LB<>'11'))" : "JC='0'"),
                   {budget, unit});
  const std::string codes = " And KNO=? And KNO0=? And KNO4=?";
  const qvdb::SqlParams p{account, budget, unit};
  f[1] = SlipSum(CSlipRecord::KindCondition(8), codes, p, ex, db);
  f[2] = SlipSum(CSlipRecord::KindCondition(0), codes, p, ex, db);
  // Postings that match a slip's voucher are skipped, so that a slip and the voucher made from it
  // do not both reduce f[4].
  f[3] = SumOf(db,
                   std::string("Select Sum(F*MY) From PM Where JC='0' And KNO=? And KNO0=? And KNO4=? And Cer<>''") +
                       kNoSlipVoucher,
                   p);
  f[4] = f[0] - f[1] - f[2] - f[3];
  f[5] = SlipSum(CSlipRecord::KindCondition(9), codes, p, ex, db);
  f[6] = f[1] - f[5];
}

// A balance of 1000 with 100 of unvouchered payments and 250 of open quotas leaves f[6] at 650.
// Lines of different budget accounts share this limit.
void ComputeUnitQuota(int kind, const std::string& dh, const std::string& account, const std::string& unit,
                      QuotaFigures& f, CQvDatabase& db) {
  f.fill(0);
  const Exclusion ex = Exclude(kind, dh);
  const std::string codes = " And KNO=? And KNO4=?";
  const qvdb::SqlParams p{account, unit};
  // Null needs its own test, since Cer='' is not true for it; the opposite clause below drops Null
  // rows by itself.
  const std::string noVoucher = " And (Cer='' Or Cer Is Null)";
  const std::string voucher = " And Cer<>''";
  f[0] = SlipSum(CSlipRecord::KindCondition(8), codes, p, ex, db);
  f[1] = SlipSum(CSlipRecord::KindCondition(9), codes, p, ex, db);
  f[2] = f[0] - f[1];
  // The sign is turned: postings that sum to -1000 give a balance of 1000.
  f[3] = -SumOf(db, "Select Sum(F*MY) From PM Where JC='0' And KNO=? And KNO4=?", p);
  f[4] = SlipSum(CSlipRecord::KindCondition(0), codes + noVoucher, p, ex, db);
  // With the group's account linked, an issued quota stays open until it has a voucher of its own.
  // Otherwise it stays open until its drawing has one: 500 issued and 200 drawn with vouchers
  // leave 300.
  if (!LinkedAccount(IsExtraBudgetForm() ? 6 : 12, db).empty())
    f[5] = SlipSum(CSlipRecord::KindCondition(8), codes + noVoucher, p, ex, db);
  else
    f[5] = f[0] - SlipSum(CSlipRecord::KindCondition(9), codes + voucher, p, ex, db);
  f[6] = f[3] - f[4] - f[5];
}

void ComputeExtraBudgetQuota(int kind, const std::string& dh, const std::string& account, const std::string& unit,
                             QuotaFigures& f, CQvDatabase& db) {
  f.fill(0);
  const std::string income = LinkedAccount(0, db);
  const std::string balance = LinkedAccount(4, db);
  CCkKm item;
  item.KNO = unit;
  // Leaving here keeps the zeros, which CollectQuotaProbes takes as a limit of 0, so a line above
  // 0.001 counts as over.
  if (income.empty() || balance.empty() || unit.empty() || item.Select(db, 0) == 0) return;
  const Exclusion ex = Exclude(kind, dh);
  f[0] = -SumOf(db, "Select Sum(F*MY) From PM Where JC='0' And KNO=? And KNO4=?", {balance, unit});
  // The months already pooled (9141) by number.
  std::string pooled = "Val(TT) In (Select CsN From SysCsTab Where Cs=9141)";
  // Income without a voucher number falls here whatever its month, vouchered income just for
  // pooled months; f[2] takes the vouchered income of the other months.
  f[1] = -SumOf(db,
                    "Select Sum(F*MY) From PM Where JC='0' And KNO=? And KNO4=? And ((Cer='' Or Cer Is Null) Or " +
                        pooled + ")",
                    {income, unit});
  f[2] = -SumOf(db,
                    "Select Sum(F*MY) From PM Where JC='0' And KNO=? And KNO4=? And Cer<>'' And Not (" + pooled + ")",
                    {income, unit});
  // Path is read as a percentage: 1000 in f[2] with Path "15" sets 150.00 aside.
  f[3] = RoundTo(f[2] * TextToDouble(TrimChars(item.Path, " ")) * 0.01, 2);
  f[4] = f[0] + f[1] + f[2] - f[3];
  const std::string codes = " And KNO=? And KNO4=?";
  const qvdb::SqlParams p{account, unit};
  f[5] = SlipSum(CSlipRecord::KindCondition(8), codes, p, ex, db);
  f[6] = SlipSum(CSlipRecord::KindCondition(0), codes, p, ex, db);
  f[7] = SumOf(db,
                   std::string("Select Sum(F*MY) From PM Where JC='0' And KNO=? And KNO4=? And Cer<>''") +
                       kNoSlipVoucher,
                   p);
  // Drawn quotas (f[9]) are not subtracted, as they are part of those issued in f[5].
  f[8] = f[4] - f[5] - f[6] - f[7];
  f[9] = SlipSum(CSlipRecord::KindCondition(9), codes, p, ex, db);
  f[10] = f[5] - f[9];
}

// Numbers inside the labels count from 1, so "(1-2-3-4)" describes f[0]-f[1]-f[2]-f[3].
// QuotaStatementText skips the positions with an empty label.
const std::array<const char*, 11>& AccountQuotaLabels() {
  static const std::array<const char*, 11> labels = {"⒈已下单位指标数", "⒉已下达单位额度", "⒊财政直接支付数",
                                                     "⒋其他转账支出数", "⒌未下额度(1-2-3-4)", "⒍单位已支取额度",
                                                     "⒎未支取额度(2-6)", "", "", "", ""};
  return labels;
}

const std::array<const char*, 11>& UnitQuotaLabels() {
  static const std::array<const char*, 11> labels = {
      "⒈已经下达单位的额度数", "⒉单位已经支取的额度数", "⒊单位未支取额度数(1-2)", "⒋当前本单位账户余额数",
      "⒌未作凭证的直接支付数", "⒍未作凭证的已下额度数", "⒎剩余可下达额度(4-5-6)", "", "", "", ""};
  return labels;
}

const std::array<const char*, 11>& ExtraBudgetQuotaLabels() {
  static const std::array<const char*, 11> labels = {
      "⒈上年该单位预算外结余",   "⒉已提统筹的预算外收入",   "⒊未提统筹的预算外收入", "⒋未提部份应提统筹收入",
      "⒌单位可用额度(1+2+3-4)", "⒍已下达单位预算外额度", "⒎预算外财政直接支付数", "⒏预算外其他转账支出数",
      "⒐未下达额度(5 - 6 - 7 - 8)", "⒑单位已支取预算外额度", "⒒单位未支取额度  (6-10)"};
  return labels;
}

// Lines of 60, 30 and 20 with one key and a limit of 100 reach 60, 90 and 110: the third alone is
// returned, with amount 110.
std::vector<QuotaOverrun> FindQuotaOverruns(const std::vector<QuotaProbe>& probes) {
  std::vector<QuotaOverrun> over;
  for (std::size_t i = 0; i < probes.size(); ++i) {
    double amount = probes[i].amount;
    for (std::size_t j = 0; j < i; ++j)
      if (probes[j].key == probes[i].key) amount += probes[j].amount;
    // The margin keeps the rounding residue of double sums from reporting a line that exactly uses
    // up its limit.
    if (amount - 0.001 > probes[i].limit) over.push_back({probes[i].line, probes[i].text, amount, probes[i].limit});
  }
  return over;
}

// kind decides which figure is the limit, while excludeKind and excludeDh just name the stored
// slip to leave out. A limit takes no account of the other lines given; FindQuotaOverruns adds
// those.
std::vector<QuotaProbe> CollectQuotaProbes(int kind, int excludeKind, const std::string& excludeDh,
                                           const std::vector<CSlipRecord>& lines, bool extraBudget,
                                           CQvDatabase& db) {
  std::vector<QuotaProbe> probes;
  std::vector<CBudgetAccountItem> groups;
  CBudgetAccountItem::BuildGroupList(groups, db);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const CSlipRecord& line = lines[i];
    const std::string& unit = line.KNOs[4];
    const std::string& budget = line.KNOs[0];
    int group = -1;
    for (const CBudgetAccountItem& g : groups)
      if (!line.KNO.empty() && g.structure.KNO() == line.KNO) {
        group = g.group;
        break;
      }
    if (group < 0 || !IsCheckedGroup(group, extraBudget) || unit.size() <= 2) continue;
    QuotaFigures f{};
    QuotaProbe probe;
    // The index in the full list is kept, so skipped lines do not shift the numbers reported.
    probe.line = static_cast<int>(i);
    probe.amount = line.My;
    if (extraBudget && group == 2) {
      ComputeExtraBudgetQuota(excludeKind, excludeDh, line.KNO, unit, f, db);
      // Kind 9 draws on quota issued but not yet drawn; the other kinds use what is still free to
      // issue or pay.
      probe.limit = kind == 9 ? f[10] : f[8];
      // The leading letter keeps the three figure sets apart, and the tabs keep codes "12" and "3"
      // from reading like "1" and "23".
      probe.key = "E\t" + line.KNO + "\t" + unit;
      probe.text = Tail(unit) + " - " + line.KNO;
    } else if (group == 2 || group == 3) {
      ComputeAccountQuota(excludeKind, excludeDh, line.KNO, budget, unit, f, db);
      probe.limit = kind == 9 ? f[6] : f[4];
      probe.key = "A\t" + line.KNO + "\t" + budget + "\t" + unit;
      probe.text = Tail(unit) + " - " + Tail(budget);
    } else {
      ComputeUnitQuota(excludeKind, excludeDh, line.KNO, unit, f, db);
      probe.limit = kind == 9 ? f[2] : f[6];
      probe.key = "U\t" + line.KNO + "\t" + unit;
      probe.text = Tail(unit) + " - " + line.KNO;
    }
    probes.push_back(std::move(probe));
  }
  return probes;
}

// Without overruns the heading and the question still come back, so test the list before asking.
std::string QuotaQuestion(const std::vector<QuotaOverrun>& overruns) {
  // Several lines of one unit and account over together name that pair once.
  std::string list;
  std::set<std::string> named;
  for (const QuotaOverrun& o : overruns)
    if (named.insert(o.text).second) list += o.text + "\n";
  return "下列（单位 - 科目）金额超标：\n\n" + list + "\n继续吗？";
}

std::string QuotaStatementText(int kind, const std::string& dh, const std::string& account, const std::string& budget,
                               const std::string& unit, bool extraBudget, CQvDatabase& db) {
  CBudgetAccountItem item;
  if (account.empty() || !item.FindGroup(account, db)) return {};
  const int group = item.group;
  if (!IsCheckedGroup(group, extraBudget) || unit.size() <= 2) return {};
  QuotaFigures f{};
  const std::array<const char*, 11>* labels = nullptr;
  std::string text;
  if (extraBudget && group == 2) {
    ComputeExtraBudgetQuota(kind, dh, account, unit, f, db);
    labels = &ExtraBudgetQuotaLabels();
    text = "本单位本科目状况为：\n\n";
  } else if (group == 2 || group == 3) {
    ComputeAccountQuota(kind, dh, account, budget, unit, f, db);
    labels = &AccountQuotaLabels();
    text = "本单位本科目状况为：\n\n";
  } else {
    ComputeUnitQuota(kind, dh, account, unit, f, db);
    labels = &UnitQuotaLabels();
    text = extraBudget ? "本单位本科目状况为：\n\n" : "本单位状况为：\n\n";
  }
  for (std::size_t i = 0; i < f.size(); ++i)
    if ((*labels)[i][0] != '\0') text += FormatString("　　%s：%s\n", (*labels)[i], Money(f[i]).c_str());
  return text;
}

void ShowQuotaStatement(int kind, const std::string& dh, const std::string& account, const std::string& budget,
                        const std::string& unit, CQvDatabase& db) {
  const std::string text = QuotaStatementText(kind, dh, account, budget, unit, IsExtraBudgetForm(), db);
  if (!text.empty()) ShowMessage(text, MessageIcon::Information);
}

}  // namespace qvtreasury
