#pragma once
// What remains of a unit's indicators and quotas for a slip line, computed on the fly
// from YsZb (indicators), YsMoney (slips) and PM (postings), and the check of a slip's
// lines against it. The figure sets fill an array of eleven amounts (figure 1 at index
// 0); a slip named by kind and number (the one being replaced; "" for a new slip) is
// left out of every sum over YsMoney. Nothing here writes or shows anything but
// ShowQuotaStatement.
//
// The check is split so that it can run inside the transaction that stores the slip
// (slip_store.h): CollectQuotaProbes reads each line's limit, FindQuotaOverruns (pure)
// adds the earlier lines of the slip against the same limit and returns the lines over.

#include <array>
#include <string>
#include <vector>

#include "foundation/interface_services.h"
#include "treasury/slip_record.h"

class CQvDatabase;

namespace qvtreasury {

using QuotaFigures = std::array<double, 11>;

/// The variant code is "YWD" (any case): the extra-budgetary form.
[[nodiscard]] bool IsExtraBudgetForm();

/// Budget-account figures of an account, budget account (KNO0) and unit (KNO4):
/// 1 indicators, 2 quotas issued (kind 8), 3 direct payments (0-3), 4 postings of
/// vouchers no slip produced, 5 = 1-2-3-4, 6 quotas drawn (kind 9), 7 = 2-6.
void ComputeAccountQuota(int kind, const std::string& dh, const std::string& account, const std::string& budget,
                         const std::string& unit, QuotaFigures& figures, CQvDatabase& db);
/// Unit figures of an account and unit: 1 issued, 2 drawn, 3 = 1-2, 4 the unit's balance,
/// 5 direct payments without voucher, 6 issued quotas without voucher, 7 = 4-5-6.
void ComputeUnitQuota(int kind, const std::string& dh, const std::string& account, const std::string& unit,
                      QuotaFigures& figures, CQvDatabase& db);
/// Extra-budgetary figures (eleven); all zero unless groups 0 and 4 are linked and the
/// unit is an item.
void ComputeExtraBudgetQuota(int kind, const std::string& dh, const std::string& account, const std::string& unit,
                             QuotaFigures& figures, CQvDatabase& db);

/// The labels of the three figure sets as statements print them ("" past the set).
[[nodiscard]] const std::array<const char*, 11>& AccountQuotaLabels();
[[nodiscard]] const std::array<const char*, 11>& UnitQuotaLabels();
[[nodiscard]] const std::array<const char*, 11>& ExtraBudgetQuotaLabels();

/// One line of a slip against its limit.
struct QuotaProbe {
  int line = 0;        ///< index in the lines given
  std::string key;     ///< lines of one key draw on one limit
  std::string text;    ///< "<unit> - <budget account or account>" as the list shows it
  double amount = 0;   ///< the line's amount
  double limit = 0;    ///< what remains, the slip itself left out
};

/// A line over its limit: `amount` the line together with the earlier lines of its key.
struct QuotaOverrun {
  int line = 0;
  std::string text;
  double amount = 0;
  double limit = 0;
  bool operator==(const QuotaOverrun&) const = default;
};

/// The lines whose amount, added to the earlier probes of the same key, exceeds the
/// limit by more than 0.001, in probe order. Pure.
[[nodiscard]] std::vector<QuotaOverrun> FindQuotaOverruns(const std::vector<QuotaProbe>& probes);

/// The probes of the lines to be saved under kind (its figure sets, the extra-budgetary
/// ones when `extraBudget`), leaving out slip (excludeKind, excludeDh). Lines whose
/// account is in no checked group, or whose unit has two characters or fewer, give none.
[[nodiscard]] std::vector<QuotaProbe> CollectQuotaProbes(int kind, int excludeKind, const std::string& excludeDh,
                                                         const std::vector<CSlipRecord>& lines, bool extraBudget,
                                                         CQvDatabase& db);

/// "下列（单位 - 科目）金额超标：\n\n<list>\n继续吗？", one "<text>\n" per unit and account
/// over (two lines of one pair over together name it once).
[[nodiscard]] std::string QuotaQuestion(const std::vector<QuotaOverrun>& overruns);
/// How the question looks: 否 the default button, the information picture.
[[nodiscard]] inline QuestionLook QuotaQuestionLook() { return {Answer::No, MessageIcon::Information}; }

/// The statement of one line ("" when its account is in no shown group or the unit has
/// two characters or fewer).
[[nodiscard]] std::string QuotaStatementText(int kind, const std::string& dh, const std::string& account,
                                             const std::string& budget, const std::string& unit, bool extraBudget,
                                             CQvDatabase& db);

/// Shows QuotaStatementText (information icon, OK) for the form of the program; nothing
/// when it is empty.
void ShowQuotaStatement(int kind, const std::string& dh, const std::string& account, const std::string& budget,
                        const std::string& unit, CQvDatabase& db);

}  // namespace qvtreasury
