/*
 * Answers what the voucher store asks around a write: which rows modules attach to a voucher,
 * which months are closed and who is at work. Nothing is cached: each call asks the modules, the
 * database or the session again, so a caller inside a transaction decides on current values.
 */
#include "accounting/voucher_rules.h"

#include "accounting/zw_subt.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/sql_value.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"

namespace qvacc {

std::vector<VoucherRule> CollectVoucherRules(const std::string& key) {
  std::vector<VoucherRule> rules;
  if (!HasApp()) return rules;
  GetApp().Modules().ForEach([&](CQvDataType& module) {
    std::vector<std::string> tables, fields, conditions;
    module.ListReferences(key, tables, fields, conditions);
    // A table without a matching field list is dropped, while a missing condition just leaves the
    // rule without one.
    for (std::size_t i = 0; i < tables.size() && i < fields.size(); ++i) {
      VoucherRule rule;
      rule.table = TrimChars(tables[i], " ");
      const int count = fields[i].empty() ? 0 : CountTextFields(fields[i], ',');
      for (int f = 0; f < count; ++f) rule.fields.push_back(TrimChars(GetTextField(fields[i], f, ','), " "));
      if (i < conditions.size()) rule.condition = conditions[i];
      rules.push_back(std::move(rule));
    }
  });
  return rules;
}

int MonthNumber(const std::string& month) {
  if (month.size() != 2 || month[0] < '0' || month[0] > '1' || month[1] < '0' || month[1] > '9') return 0;
  const int m = (month[0] - '0') * 10 + (month[1] - '0');
  return m >= 1 && m <= 12 ? m : 0;
}

// Max over no rows would be Null, so the count picks 0 for an empty table.
int ClosedMonths(CQvDatabase& db) { return static_cast<int>(SqlLong(&db, "Select iif(Count(*)>0,Max(MM),0) From SysTab")); }

bool IsMonthClosed(const std::string& month, CQvDatabase& db) {
  const int m = MonthNumber(month);
  // With 3 months closed, "03" is closed and "04" open; malformed text parses to 0 and counts as
  // closed, so callers refuse it.
  return m == 0 || m <= ClosedMonths(db);
}

int FileYear(CQvDatabase& db) { return static_cast<int>(SqlLong(&db, "Select iif(Count(*)>0,Max(PY),0) From SysTab")); }

int CountAccounts(const std::string& code, CZwSubt& account, CQvDatabase& db) {
  if (code.empty()) return 0;  // an empty key would select the whole chart
  account.KNO() = code;
  LoadResult r = account.TryLoad(&db, 1, true);
  // Raising here keeps 0 for an empty code or no match, not for an engine error.
  if (r.Failed()) throw r.Error();
  return r.Found() ? r.rows : 0;
}

std::string SignedInOperator() {
  CQvSession* session = GetSession();
  return session != nullptr ? session->Environment().GetOperatorNo() : std::string();
}

}  // namespace qvacc
