/*
 * Evaluates relation topics for one month and records each outcome in a status book by topic
 * number. RunRelationCheck sets up one evaluator for the whole run, and StatusOfValue turns a
 * computed number into a status.
 */
#include "formula/relation_check.h"

#include <cmath>

#include "formula/make_evaluator.h"
#include "formula/var_table.h"
#include "foundation/db/qv_database.h"

namespace formula {

TopicStatus StatusOfValue(double value) {
  // The limit itself does not hold: 0.09 and -0.09 hold, 0.1 and -0.1 do not.
  return std::fabs(value) < 0.1 ? TopicStatus::Holds : TopicStatus::DoesNotHold;
}

TopicStatus RelationStatusBook::Status(int number) const {
  auto it = status_.find(number);
  return it == status_.end() ? TopicStatus::NotChecked : it->second;
}

void RelationStatusBook::Retain(const std::vector<RelationTopic>& topics) {
  std::map<int, TopicStatus> kept;
  // Topics without an earlier result get no entry, so Status reports them as NotChecked.
  for (const RelationTopic& t : topics) {
    auto it = status_.find(t.number);
    if (it != status_.end()) kept.insert(*it);
  }
  status_ = std::move(kept);
}

RelationCheckResult RunRelationCheck(const RelationCheckRequest& request, const std::vector<RelationTopic>& topics,
                                     RelationStatusBook& book) {
  RelationCheckResult result;
  // The month is tested before the right, so a missing month is reported even to an operator who
  // may not check.
  if (request.month < 1 || request.month > 12) {
    result.verdict = RelationCheckVerdict::NoMonth;
    result.message = "未选择月份！";
    return result;
  }
  if (!request.mayCheck || request.yearDb == nullptr) return result;

  CQvVarTable variables(0, 0);
  // An exception from Load leaves the function here, before any status has been changed.
  variables.Load(request.yearDb);
  EvaluatorOptions options;
  options.database = request.yearDb;  // the year file is the accounting file
  options.referenceDate = CalendarDate{request.year, request.month, 1};
  options.variables = std::move(variables);
  options.statementMode = true;
  // The evaluator is there whether or not preparing succeeded; a topic that needs what
  // could not be prepared fails by itself.
  PreparedEvaluator made = MakeEvaluator(options);
  made.evaluator->OpenAccountFile(request.yearDb->GetName());
  for (const RelationTopic& topic : topics) {
    double value = 0;
    // A failed topic does not stop the run; the following ones are still evaluated.
    if (!made.evaluator->EvaluateNumber(topic.formula, value))
      book.Set(topic.number, TopicStatus::Failed);
    else
      book.Set(topic.number, StatusOfValue(value));
  }
  result.verdict = RelationCheckVerdict::Checked;
  return result;
}

}  // namespace formula
