#include "docframe/column_caculate.h"

#include "formula/formula_numbers.h"
#include "formula/make_evaluator.h"
#include "foundation/text_helpers.h"

CColumnCaculate::CColumnCaculate() : columns_(std::make_shared<std::vector<Column>>()) {}

CColumnCaculate::CColumnCaculate(NestedTag tag)
    : CCaculateChild(tag), columns_(std::make_shared<std::vector<Column>>()) {}

void CColumnCaculate::SetColumnTypes(const std::vector<bool>& numeric) {
  auto columns = std::make_shared<std::vector<Column>>(numeric.size());
  for (std::size_t i = 0; i < numeric.size(); ++i) (*columns)[i].numeric = numeric[i];
  columns_ = std::move(columns);
}

int CColumnCaculate::ColumnCount() const { return static_cast<int>(columns_->size()); }

void CColumnCaculate::SetColumnValue(int position, const std::string& cellText) {
  if (position < 1 || position > ColumnCount()) return;
  if (columns_.use_count() > 1) columns_ = std::make_shared<std::vector<Column>>(*columns_);
  (*columns_)[static_cast<std::size_t>(position - 1)].text = cellText;
}

bool CColumnCaculate::GetVariable(const std::string& name, std::string& value, int& type) {
  // "#c" and a display position: the cell's value.
  if (name.size() > 2 && name.size() <= 8 && name[0] == '#' && name[1] == 'c' && IsAllDigits(name.substr(2))) {
    const int position = std::stoi(name.substr(2));
    if (position >= 1 && position <= ColumnCount()) {
      const Column& column = (*columns_)[static_cast<std::size_t>(position - 1)];
      if (column.numeric) {
        // The number without its separators; a text that is no number, and the empty
        // cell, count as zero.
        value = formula::NumberText(formula::ReadNumber(RemoveChars(column.text, ",")));
        type = kTypeNumber;
      } else {
        value = column.text;
        type = kTypeText;
      }
      return true;
    }
  }
  return CCaculateChild::GetVariable(name, value, type);
}

void CColumnCaculate::CopyContext(CCaculate& to) const {
  CCaculateChild::CopyContext(to);
  if (auto* target = dynamic_cast<CColumnCaculate*>(&to)) target->columns_ = columns_;
}

bool CColumnCaculate::Prepare() { return CCaculateChild::Prepare(); }

std::unique_ptr<CCaculate> CColumnCaculate::CreateObject() const {
  return std::unique_ptr<CCaculate>(new CColumnCaculate(NestedTag{}));
}

namespace docframe {

std::unique_ptr<CColumnCaculate> MakeColumnEvaluator(CQvDatabase* db) {
  auto evaluator = std::make_unique<CColumnCaculate>();
  formula::EvaluatorOptions options;
  options.database = db;
  // A run without "#d" has no default report to read, so preparing cannot fail here;
  // a failure would only leave the evaluator without one.
  (void)formula::PrepareEvaluator(*evaluator, options);
  return evaluator;
}

}  // namespace docframe
