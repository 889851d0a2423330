#pragma once
// An evaluator whose "#name" variables come from a variable table: the variable's
// expression is evaluated in a fresh evaluator with statement mode on (comments, a note
// and a label may stand in it), and its declared type, unless "any", must match the
// result. A variable that refers to itself, directly or through others, ends with the
// nesting error instead of recursing without end.

#include <memory>

#include "formula/caculate.h"
#include "formula/var_table.h"

class CVarCaculate : public CCaculate {
 public:
  CVarCaculate();

  const CQvVarTable& Variables() const { return *variables_; }
  void SetVariables(const CQvVarTable& table);
  // The table for editing in place (copied first when nested evaluators share it).
  CQvVarTable& MutableVariables();

  bool GetVariable(const std::string& name, std::string& value, int& type) override;
  // Shares the variable table with the fresh evaluator (nested evaluators never change it).
  void CopyContext(CCaculate& to) const override;
  std::unique_ptr<CCaculate> CreateObject() const override;

 private:
  std::shared_ptr<CQvVarTable> variables_;
};
