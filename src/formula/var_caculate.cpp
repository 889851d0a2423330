/*
 * Resolves variables by evaluating their table expressions in nested evaluators, which share one
 * table by pointer until an edit calls for a private copy.
 */
#include "formula/var_caculate.h"

CVarCaculate::CVarCaculate() : variables_(std::make_shared<CQvVarTable>()) {}

void CVarCaculate::SetVariables(const CQvVarTable& table) { variables_ = std::make_shared<CQvVarTable>(table); }

CQvVarTable& CVarCaculate::MutableVariables() {
  // A table that another evaluator still holds is cloned first, so editing here leaves what that
  // one reads unchanged.
  if (variables_.use_count() > 1) variables_ = std::make_shared<CQvVarTable>(*variables_);
  return *variables_;
}

std::unique_ptr<CCaculate> CVarCaculate::CreateObject() const { return std::make_unique<CVarCaculate>(); }

void CVarCaculate::CopyContext(CCaculate& to) const {
  CCaculate::CopyContext(to);
  if (auto* target = dynamic_cast<CVarCaculate*>(&to)) target->variables_ = variables_;
}

bool CVarCaculate::GetVariable(const std::string& name, std::string& value, int& type) {
  const CQvVariable* variable = variables_->Find(name);
  // Table entries take precedence; only names missing from the table reach the base class.
  if (!variable) return CCaculate::GetVariable(name, value, type);
  int resultType = kTypeNumber;
  if (!EvaluateNested(variable->expression, value, &resultType, false, true)) return false;
  if (variable->type != kTypeAny && variable->type != resultType) return Fail(calc_error::kType);
  type = resultType;
  return true;
}
