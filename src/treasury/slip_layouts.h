#pragma once
// The default overlay layouts of the six slip forms (bank vouchers and quota notices)
// that slips are printed onto. A layout is the set of SysCsTab rows whose Cs is the form
// number: CsN the field number, CsNa the field text (macros "#name" filled by printing),
// CsVal "x y height weight italic underline+10*wrap face" in tenths of a millimetre; row
// 0, where present, holds the paper size "width length".

#include <string>
#include <vector>

#include "foundation/db/sys_param.h"

class CQvDatabase;

namespace qvtreasury {

/// The forms in listing order: 9601 拨款单, 9602 信汇单, 9603 电汇单, 9604 转账单,
/// 9609 单位开户行额度通知单, 9610 付款行额度通知单.
struct SlipForm {
  int number;
  const char* name;
};
[[nodiscard]] const std::vector<SlipForm>& SlipForms();

/// The default rows of a form, stored under that form's number (9602 and 9603 share one
/// layout; 9609's field 1001 is "#fkhna" in the extra-budgetary form, else "#skhna").
/// Empty for a number that is not a slip form.
[[nodiscard]] std::vector<CSysParam> DefaultSlipLayout(int form, bool extraBudgetary);

/// Appends the six forms to the two lists; then, for each form, when `allDefaults` is
/// set or `formCode` names it, replaces its stored rows by the default ones (deleted,
/// then inserted) in one transaction. Listing (`formCode` -1, `allDefaults` clear)
/// writes nothing. Engine errors raise CQvDbException with nothing written.
void ListSlipForms(bool allDefaults, int formCode, std::vector<int>& codes, std::vector<std::string>& names,
                   CQvDatabase& db, bool extraBudgetary);

}  // namespace qvtreasury
