/*
 * Keeps an ordered in-memory list of formula variables and fills it with defaults, built in for
 * module 0 and appended by one process-wide provider for other modules.
 */
#include "formula/var_table.h"

#include <utility>

namespace {

// The local static is constructed on first use, so a provider can be installed even during static
// initialisation.
DefaultVariablesProvider& Provider() {
  static DefaultVariablesProvider provider;
  return provider;
}

}  // namespace

void SetDefaultVariablesProvider(DefaultVariablesProvider provider) { Provider() = std::move(provider); }

void CQvVarTable::RemoveAll() {
  variables_.clear();
  module_ = setNumber_ = thirdKey_ = 0;
}

// The pointer leads into the vector, so adding or removing variables can invalidate it.
const CQvVariable* CQvVarTable::Find(const std::string& name) const {
  for (const CQvVariable& v : variables_)
    if (v.name == name) return &v;
  return nullptr;
}

bool CQvVarTable::Lookup(const std::string& name, CQvVariable& out) const {
  const CQvVariable* v = Find(name);
  if (!v) return false;
  out = *v;
  return true;
}

int CQvVarTable::Add(const CQvVariable& variable) {
  variables_.push_back(variable);
  return Count() - 1;
}

void CQvVarTable::RemoveAt(int index) {
  if (index >= 0 && index < Count()) variables_.erase(variables_.begin() + index);
}

void CQvVarTable::SetDefaults() {
  if (module_ != 0) {
    if (Provider()) Provider()(module_, *this);
    return;
  }
  SetKey(0, 0, 0);
  Add(CQvVariable("#z", "zw()", kTypeText, "当前账务数据文件名"));
  Add(CQvVariable("#y", "pzt(1)", kTypeNumber, "当前业务月"));
  Add(CQvVariable("#y1", "\"1:\"+str(pzt(1))", kTypeText, "一月至当前业务月"));
}
