#pragma once
// The topics of the data relation check: named formulas kept in SysCsTab of the year data
// file under code 9005 (CsN the number, CsNa the name, CsVal the formula). Every write of
// more than one row is one transaction with fail-on-error, so a refused row leaves the
// topics as they were and is told. Database errors raise CQvDbException.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CQvDatabase;

namespace formula {

inline constexpr int kRelationTopicCode = 9005;
/// The private clipboard format of copied topics.
inline constexpr int kTopicClipboardFormat = 537;
/// Limits of the topic dialog: the number's digits, name and formula in GBK bytes.
inline constexpr int kTopicNumberDigits = 4;
inline constexpr int kTopicNameBytes = 200;
inline constexpr int kTopicFormulaBytes = 200;

struct RelationTopic {
  int number = 0;
  std::string name;
  std::string formula;
  bool operator==(const RelationTopic&) const = default;
};

/// Every topic, ordered by number.
[[nodiscard]] std::vector<RelationTopic> LoadRelationTopics(CQvDatabase& db);
/// One above the highest number (1 when there is none).
[[nodiscard]] int NextRelationTopicNumber(CQvDatabase& db);
/// The topic with the number; nothing when there is none.
[[nodiscard]] std::optional<RelationTopic> FindRelationTopic(CQvDatabase& db, int number);

/// Why the topic's texts cannot be stored (too long in GBK bytes, a character GBK lacks);
/// empty when they can.
[[nodiscard]] std::string RelationTopicProblem(const RelationTopic& topic);

enum class TopicSaveVerdict { Saved, NumberTaken, Refused };
struct TopicSaveResult {
  TopicSaveVerdict verdict = TopicSaveVerdict::Refused;
  std::string message;  // "此序号的主题已存在！" or why the texts were refused
  explicit operator bool() const { return verdict == TopicSaveVerdict::Saved; }
};

/// Stores a new topic (no previous number) or a changed one. A new topic or a changed
/// number must not be taken by another topic. Changing an existing topic deletes the row
/// of its previous number and inserts the new row in one transaction, so a refused insert
/// keeps the topic.
[[nodiscard]] TopicSaveResult SaveRelationTopic(CQvDatabase& db, std::optional<int> previousNumber,
                                                const RelationTopic& topic);
/// Deletes the topic with the number.
void DeleteRelationTopic(CQvDatabase& db, int number);

/// The clipboard text of topics: for each the name and the formula, each followed by a
/// line feed.
[[nodiscard]] std::string TopicClipboardText(const std::vector<RelationTopic>& topics);
/// Reads such a text: while more than one character remains, the name up to the first
/// line feed (none left ends the reading), the formula up to the next line feed or the
/// rest. Numbers are left 0.
[[nodiscard]] std::vector<RelationTopic> ParseTopicClipboardText(std::string_view text);

struct TopicPasteResult {
  std::vector<int> numbers;  // the numbers the pasted topics received
  std::string message;       // why nothing was pasted
  explicit operator bool() const { return message.empty(); }
};
/// Appends the pasted topics with the numbers after the highest one, in one transaction:
/// a topic whose texts cannot be stored, or numbers beyond four digits, refuse the whole
/// paste with a message, and nothing is inserted.
[[nodiscard]] TopicPasteResult PasteRelationTopics(CQvDatabase& db, std::string_view clipboardText);

/// Gives the year database the default variables of module 0 when it has none.
/// True when they were written.
bool EnsureRelationVariables(CQvDatabase& db);

}  // namespace formula
