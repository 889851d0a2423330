/*
 * Stores the relation topics as the rows of SysCsTab that carry kRelationTopicCode, and turns them
 * into clipboard text and back. Saving and pasting check the texts first, then do their lookups
 * and writes inside one transaction. Clipboard text holds two lines per topic, name and formula,
 * without the number, so pasted topics are numbered anew after the highest one in use.
 */
#include "formula/relation_topics.h"

#include "formula/var_table.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/text_helpers.h"

namespace formula {

namespace {

constexpr int kHighestTopicNumber = 9999;

// The condition is joined into the SQL text, so it must be fixed text with "?" marks, and the
// values belong in params. The names set here must match the result columns of the Select: the two
// Rtrim expressions have no alias and are addressed as Expr1001 and Expr1002.
std::vector<RelationTopic> ReadTopics(CQvDatabase& db, const std::string& where, const qvdb::SqlParams& params) {
  QV_Dbset rs(1, 0, 2, &db);
  rs.m_lNames[0] = "CsN";
  rs.m_strNames[0] = "Expr1001";
  rs.m_strNames[1] = "Expr1002";
  rs.Open("Select CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab Where " + where + " Order By CsN", params);
  std::vector<RelationTopic> topics;
  for (; !rs.IsEOF(); rs.MoveNext()) topics.push_back({rs.m_lValues[0], rs.m_strValues[0], rs.m_strValues[1]});
  return topics;
}

void InsertTopic(CQvDatabase& db, const RelationTopic& topic) {
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)",
             {kRelationTopicCode, topic.number, topic.name, topic.formula}, dbFailOnError);
}

// The limit counts GBK bytes, not characters. A Chinese character takes two, so with a limit of 10
// five of them fit and six, at 12 bytes, are refused. Whether GBK can hold the text is tested
// first, as the length means little otherwise.
std::string TextProblem(const std::string& text, const char* field, int limit) {
  if (!gbk::IsRepresentable(text)) return std::string(field) + "含有不能保存的字符！";
  const std::size_t bytes = gbk::Length(text);
  if (bytes > static_cast<std::size_t>(limit))
    return FormatString("%s太长（%zu 个字节），最多只能有 %d 个字节！", field, bytes, limit);
  return {};
}

}  // namespace

std::vector<RelationTopic> LoadRelationTopics(CQvDatabase& db) { return ReadTopics(db, "Cs=?", {kRelationTopicCode}); }

int NextRelationTopicNumber(CQvDatabase& db) {
  // On an empty set max gives Null, which the iif replaces with 0, so the first topic gets number
  // 1. Gaps are not filled: with topics 1 and 7 the next number is 8.
  return static_cast<int>(SqlLong(&db, "Select iif(Count(*)>0,max(CsN),0) From SysCsTab Where Cs=?",
                                  {kRelationTopicCode})) + 1;
}

std::optional<RelationTopic> FindRelationTopic(CQvDatabase& db, int number) {
  std::vector<RelationTopic> topics = ReadTopics(db, "Cs=? And CsN=?", {kRelationTopicCode, number});
  if (topics.empty()) return std::nullopt;
  return topics.front();
}

std::string RelationTopicProblem(const RelationTopic& topic) {
  std::string problem = TextProblem(topic.name, "主题名称", kTopicNameBytes);
  if (problem.empty()) problem = TextProblem(topic.formula, "主题公式", kTopicFormulaBytes);
  return problem;
}

TopicSaveResult SaveRelationTopic(CQvDatabase& db, std::optional<int> previousNumber, const RelationTopic& topic) {
  TopicSaveResult result;
  result.message = RelationTopicProblem(topic);
  if (!result.message.empty()) return result;
  ScopedTransaction tx(db);
  // A topic that keeps its number would find itself in the lookup, so only a new or changed number
  // is tested.
  if (!previousNumber || *previousNumber != topic.number) {
    if (FindRelationTopic(db, topic.number)) {
      result.verdict = TopicSaveVerdict::NumberTaken;
      result.message = "此序号的主题已存在！";
      return result;
    }
  }
  // The old row goes first, since with an unchanged number both rows would carry it for a moment.
  // Changing 3 to 5 looks up 5, deletes 3 and inserts 5. Both writes share the transaction, so
  // they take effect together at the commit.
  if (previousNumber) DeleteRelationTopic(db, *previousNumber);
  InsertTopic(db, topic);
  tx.Commit();
  result.verdict = TopicSaveVerdict::Saved;
  return result;
}

void DeleteRelationTopic(CQvDatabase& db, int number) {
  db.Execute("Delete From SysCsTab Where Cs=? And CsN=?", {kRelationTopicCode, number}, dbFailOnError);
}

std::string TopicClipboardText(const std::vector<RelationTopic>& topics) {
  std::string text;
  for (const RelationTopic& t : topics) text += t.name + "\n" + t.formula + "\n";
  return text;
}

std::vector<RelationTopic> ParseTopicClipboardText(std::string_view rest) {
  std::vector<RelationTopic> topics;
  // A rest of a single byte, such as a stray line feed at the end, does not make a topic.
  while (rest.size() > 1) {
    const std::size_t lf = rest.find('\n');
    // A name with no line feed after it has no formula and is dropped.
    if (lf == std::string_view::npos) break;
    RelationTopic topic;
    topic.name.assign(rest.substr(0, lf));
    rest.remove_prefix(lf + 1);
    const std::size_t end = rest.find('\n');
    // The last formula may lack its line feed: "A", line feed, "1+1" still gives one topic.
    if (end == std::string_view::npos) {
      topic.formula.assign(rest);
      rest = {};
    } else {
      topic.formula.assign(rest.substr(0, end));
      rest.remove_prefix(end + 1);
    }
    topics.push_back(std::move(topic));
  }
  return topics;
}

TopicPasteResult PasteRelationTopics(CQvDatabase& db, std::string_view clipboardText) {
  TopicPasteResult result;
  std::vector<RelationTopic> topics = ParseTopicClipboardText(clipboardText);
  if (topics.empty()) return result;
  // All topics are checked before the first write, so one bad text means that none is pasted. The
  // message counts from 1 and shortens a name of more than 20 bytes.
  for (std::size_t i = 0; i < topics.size(); ++i) {
    std::string problem = RelationTopicProblem(topics[i]);
    if (problem.empty()) continue;
    std::string name = gbk::Length(topics[i].name) > 20 ? gbk::Cut(topics[i].name, 20) + "…" : topics[i].name;
    result.message = FormatString("第 %zu 个主题“%s”的", i + 1, name.c_str()) + problem + "没有粘贴任何主题。";
    return result;
  }
  ScopedTransaction tx(db);
  int number = NextRelationTopicNumber(db);
  // number - 1 is the highest number in use. With 9990 in use, 9 topics reach 9999 and are
  // accepted, while 10 would reach 10000 and are refused.
  if (number - 1 + static_cast<long long>(topics.size()) > kHighestTopicNumber) {
    result.message = FormatString("主题序号最大为 %d，不能再粘贴 %zu 个主题！", kHighestTopicNumber, topics.size());
    return result;
  }
  for (RelationTopic& topic : topics) {
    topic.number = number++;
    InsertTopic(db, topic);
    result.numbers.push_back(topic.number);
  }
  tx.Commit();
  return result;
}

bool EnsureRelationVariables(CQvDatabase& db) {
  // One row with nSoft 0 is enough to leave the table alone, so defaults do not replace variables
  // already kept there.
  if (SqlLong(&db, "Select Count(*) From QvVar Where nSoft=0") >= 1) return false;
  CQvVarTable table(0, 0);
  table.SetDefaults();
  table.Save(&db);
  return true;
}

}  // namespace formula
