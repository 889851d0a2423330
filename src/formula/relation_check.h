#pragma once
// The data relation check: each topic's formula is evaluated for one month of the year
// file and must lie within 0.1 of zero. The results are kept by topic number while the
// check's dialog is open.

#include <map>
#include <string>
#include <vector>

#include "formula/relation_topics.h"

class CQvDatabase;

namespace formula {

/// The state of one topic; the numbers are the image indexes of the topic list.
enum class TopicStatus { NotChecked = 0, Failed = 1, Holds = 2, DoesNotHold = 3 };

/// |value| < 0.1 holds.
[[nodiscard]] TopicStatus StatusOfValue(double value);

/// The results of the last checks, by topic number.
class RelationStatusBook {
 public:
  [[nodiscard]] TopicStatus Status(int number) const;
  void Set(int number, TopicStatus status) { status_[number] = status; }
  /// Keeps only the results of the topics listed now (a refill of the list).
  void Retain(const std::vector<RelationTopic>& topics);
  void Clear() { status_.clear(); }

 private:
  std::map<int, TopicStatus> status_;
};

struct RelationCheckRequest {
  CQvDatabase* yearDb = nullptr;  // the open year data file
  int year = 0;                   // its year
  int month = 0;                  // 1 to 12; 0: none chosen
  bool mayCheck = false;          // the operator holds right "0003"
};

enum class RelationCheckVerdict { Checked, NoMonth, NoRight };
struct RelationCheckResult {
  RelationCheckVerdict verdict = RelationCheckVerdict::NoRight;
  std::string message;  // "未选择月份！" for NoMonth
};

/// Evaluates the topics in order with one evaluator: the year file as the accounting
/// file, the reference date the first day of the month in the year, the variables of
/// module 0 set 0 read from the year file, statement mode on, no label filter. Each
/// topic's status is set: Failed when its formula cannot be evaluated as a number (the
/// evaluator's message is not shown), else by StatusOfValue. No month or no right
/// evaluates nothing.
[[nodiscard]] RelationCheckResult RunRelationCheck(const RelationCheckRequest& request,
                                                   const std::vector<RelationTopic>& topics,
                                                   RelationStatusBook& book);

}  // namespace formula
