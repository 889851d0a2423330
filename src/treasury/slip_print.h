#pragma once
// Slips printed onto the banks' pre-printed forms: a direct-payment slip as one bank
// voucher (layout 9601 plus the payee account's payment method), a quota slip (kind 8)
// as one notice per unit and capacity (layout 9609 for the unit's bank, 9610 for the
// paying bank). A layout's field texts hold variables ("#dh", "#je00", ...); printing
// builds the list of variables and their values and replaces them in list order, in
// one pass, so a value is printed as it is even when it holds a "#". The print count PR
// of the slip rises once the job was handed to the print system.
//
// The plans (filled jobs) are built apart from printing so that they can be looked at.
// Printing goes through CPrintJob::Print with the caller's request: the current
// printer without a dialog in the program, a PDF file or a recording runner in tests.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/printing/print_job.h"
#include "treasury/slip_record.h"

class CQvDatabase;

namespace qvtreasury {

/// Variable names and their values, in replacement order.
struct SlipVariables {
  std::vector<std::string> names;
  std::vector<std::string> values;
  void Add(std::string name, std::string value) {
    names.push_back(std::move(name));
    values.push_back(std::move(value));
  }
  /// The value of a name; "" when it is not listed.
  [[nodiscard]] std::string ValueOf(const std::string& name) const;
};

/// The text with each variable replaced by its value: at each place the first name of
/// the list that starts there is replaced; values are not read again.
[[nodiscard]] std::string ReplaceVariables(const std::string& text, const SlipVariables& variables);

/// "#djlb": "往来款" for account class 1, else "预算" ("预算外" in the extra-budgetary form).
[[nodiscard]] std::string SlipFundCategoryText(int accountClass);

/// A code's levels from the top down (at most five): each level's own part (level 0
/// without the group digit) and the level item's name ("" when missing).
struct CodeLevels {
  std::array<std::string, 5> parts;
  std::array<std::string, 5> names;
  std::array<std::string, 5> codes;
};
[[nodiscard]] CodeLevels ReadCodeLevels(const std::string& code, CQvDatabase& db);

/// The variables every slip print has, of the record (amount: the printed total).
[[nodiscard]] SlipVariables CommonSlipVariables(const CSlipRecord& record, int accountClass, CQvDatabase& db);
/// The variables of a direct-payment voucher, appended.
void AddDirectSlipVariables(const CSlipRecord& record, SlipVariables& variables, CQvDatabase& db);
/// The row variables of a notice for rows "00" up to capacity-1, appended.
void AddNoticeRowVariables(const std::vector<CSlipRecord>& lines, int capacity, SlipVariables& variables,
                           CQvDatabase& db);

/// One more than the largest two-digit number after "#je" in the field texts; 0 without
/// "#je".
[[nodiscard]] int LayoutCapacity(const std::vector<CPrintField>& fields);
/// The capacity of the stored layout (the default layout written first when it has no
/// field).
[[nodiscard]] int GetLayoutCapacity(int layoutCode, CQvDatabase& db);
/// The notices of a quota slip: the first remaining line starts one, the following
/// remaining lines of its unit join it up to capacity lines. Nothing for capacity 0.
[[nodiscard]] std::vector<std::vector<CSlipRecord>> GroupQuotaNotices(const std::vector<CSlipRecord>& lines,
                                                                      int capacity);

/// Loads the layout's fields and paper size into the job; without a field, the module's
/// default layout is written and loaded; still none: "未定义打印字域！" (error icon).
/// Returns the number of fields.
int LoadLayout(int layoutCode, CPrintJob& job, CQvDatabase& db);
/// Replaces the variables in every field's text.
void FillLayout(CPrintJob& job, const SlipVariables& variables);

/// Why a print did not raise the count.
enum class SlipPrintOutcome {
  Printed,     ///< handed to the print system; PR raised
  NoSlip,      ///< no such slip, a payment method out of range, or capacity 0
  NoFields,    ///< "未定义打印字域！" shown
  NotPrinted,  ///< the print system could not start (or the run was cancelled)
};

/// The filled job of a direct-payment slip; nullptr for NoSlip and NoFields (outcome
/// says which).
[[nodiscard]] std::unique_ptr<CPrintJob> PlanDirectSlip(const std::string& dh, CQvDatabase& db,
                                                       SlipPrintOutcome& outcome, int* layoutCode = nullptr);
/// The filled jobs of a quota slip's notices, in printing order.
[[nodiscard]] std::vector<std::unique_ptr<CPrintJob>> PlanQuotaSlip(int bankSide, const std::string& dh,
                                                                    CQvDatabase& db, SlipPrintOutcome& outcome);

/// Prints a direct-payment slip and raises its PR. Called by the slip lists and the
/// slip card.
SlipPrintOutcome PrintDirectSlip(const std::string& dh, CQvDatabase& db,
                                 const qvprint::PrintRequest& request = {qvprint::PrintTarget::Direct, {}});
/// Prints several direct-payment slips in one run (one dialog, one file), in the order
/// given, and raises the PR of each slip that had a voucher to print once the run was
/// handed to the print system. Slips without a voucher (NoSlip, NoFields) are left out;
/// the answer is Printed when at least one was printed.
SlipPrintOutcome PrintDirectSlips(const std::vector<std::string>& numbers, CQvDatabase& db,
                                  const qvprint::PrintRequest& request = {qvprint::PrintTarget::Direct, {}});
/// Prints the notices of a quota slip (bank side 0: layout 9609, 1: 9610) and raises its
/// PR once when a notice went to the print system.
SlipPrintOutcome PrintQuotaSlip(int bankSide, const std::string& dh, CQvDatabase& db,
                                const qvprint::PrintRequest& request = {qvprint::PrintTarget::Direct, {}});

}  // namespace qvtreasury
