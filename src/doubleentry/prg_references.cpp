/*
 * Gathers the places where modules keep item codes and keeps only names that can be spliced into
 * SQL text.
 */
#include "doubleentry/prg_references.h"

#include <algorithm>

#include "accounting/sql_text.h"
#include "shell/qv_app.h"

namespace qvde {

bool IsPlainName(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::vector<PrgReference> ListPrgReferences() {
  std::vector<PrgReference> out;
  if (!HasApp()) return out;
  GetApp().Modules().ForEach([&out](CQvDataType& module) {
    std::vector<std::string> tables, fields, conditions;
    module.ListReferences("PRG", tables, fields, conditions);
    // The three lists run in parallel. Missing fields are padded with empty text, which
    // IsPlainName refuses, so that row is dropped; a missing condition just stays empty.
    conditions.resize(tables.size());
    fields.resize(tables.size());
    for (std::size_t i = 0; i < tables.size(); ++i)
      if (IsPlainName(tables[i]) && IsPlainName(fields[i])) out.push_back({tables[i], fields[i], conditions[i]});
  });
  return out;
}

std::string ConditionSuffix(const std::string& condition) { return qvacc::AppendCondition("", condition); }

}  // namespace qvde
