// The topics of the data relation check in a year file and the check itself.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fetch_fixture.h"
#include "formula/relation_check.h"
#include "formula/relation_topics.h"
#include "formula/var_table.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "scoped_globals.h"
#include "temp_dir.h"

using namespace formula;

namespace {

// Each test gets its own empty year file with just the two tables the topics and variables need.
// SaveRelationTopic takes the old number as its second argument, or nullopt for a new topic.
class RelationTopics : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDatabase(&db_, dir_.File("2026.bmd")));
    db_.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    db_.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
  }
  void Add(int number, const std::string& name, const std::string& formula) {
    // A failed assertion here leaves only this helper, not the calling test, so the test goes on
    // without the topic.
    ASSERT_TRUE(SaveRelationTopic(db_, std::nullopt, {number, name, formula}));
  }
  std::vector<int> Numbers() {
    std::vector<int> numbers;
    for (const RelationTopic& t : LoadRelationTopics(db_)) numbers.push_back(t.number);
    return numbers;
  }
  // Topics are the rows with Cs 9005; counting them directly checks the table without relying on
  // LoadRelationTopics.
  long TopicRows() { return SqlLong(&db_, "Select Count(*) From SysCsTab Where Cs=9005"); }

  // The order of these members matters. The passwords are in place before SetUp creates the
  // database, and destruction runs in reverse, so the database goes before its directory does.
  ScopedDbPasswords passwords_{DbPasswordList{"cur-pw", "old-pw", "legacy-pw"}};
  TempDir dir_;
  CQvDatabase db_;
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

}  // namespace

TEST_F(RelationTopics, NumbersAreProposedTakenAndMovedInOneTransaction) {
  EXPECT_EQ(NextRelationTopicNumber(db_), 1);
  Add(1, "收支平衡", "1-1");
  Add(5, "余额", "0.1");
  // This row belongs to another group of the same table. If it counted, the next number would be
  // 100 instead of 6.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9006,99,'other','x')");
  EXPECT_EQ(NextRelationTopicNumber(db_), 6);  // the highest of the topics + 1

  // A taken number is refused, for a new topic and for a moved one.
  TopicSaveResult taken = SaveRelationTopic(db_, std::nullopt, {5, "新", "2"});
  // A refused number is reported as a verdict with a message, whereas an error of the database
  // itself arrives as an exception, as the failing move below shows.
  EXPECT_EQ(taken.verdict, TopicSaveVerdict::NumberTaken);
  EXPECT_EQ(taken.message, "此序号的主题已存在！");
  EXPECT_EQ(SaveRelationTopic(db_, 1, {5, "收支平衡", "1-1"}).message, "此序号的主题已存在！");
  // Unchanged number: the topic is rewritten; a free number moves it.
  EXPECT_TRUE(SaveRelationTopic(db_, 5, {5, "余额2", "0.2"}));
  EXPECT_TRUE(SaveRelationTopic(db_, 1, {3, "收支平衡", "2-2"}));
  // Topic 1 has moved to 3, so its old number is free again and no copy stays behind.
  EXPECT_EQ(Numbers(), (std::vector<int>{3, 5}));
  EXPECT_EQ(FindRelationTopic(db_, 3), (RelationTopic{3, "收支平衡", "2-2"}));
  EXPECT_EQ(FindRelationTopic(db_, 5)->name, "余额2");
  EXPECT_FALSE(FindRelationTopic(db_, 1).has_value());

  // A move whose insert the database refuses keeps the topic where it was.
  db_.Execute("Create Unique Index OneFormula On SysCsTab(CsVal)");
  // Topic 5 already holds the formula 0.2, so the unique index refuses the new row 7. Row 3 must
  // survive, which requires the removal of the old row and the insert to succeed or fail together.
  EXPECT_THROW((void)SaveRelationTopic(db_, 3, {7, "收支平衡", "0.2"}), CQvDbException);
  EXPECT_EQ(Numbers(), (std::vector<int>{3, 5}));

  DeleteRelationTopic(db_, 3);
  EXPECT_EQ(Numbers(), (std::vector<int>{5}));
}

TEST_F(RelationTopics, TextsThatCannotBeStoredAreRefused) {
  // The limits count bytes: 200 pass and 201 are refused, for name and formula alike. The last
  // name ends in a four-byte UTF-8 character, which is refused for its content and not its length.
  // An empty message means the topic can be stored.
  struct Case {
    RelationTopic topic;
    std::string message;
  } cases[] = {
      {{1, Repeat('n', 200), Repeat('f', 200)}, ""},
      {{1, Repeat('n', 201), "1"}, "主题名称太长（201 个字节），最多只能有 200 个字节！"},
      {{1, "名", Repeat('f', 201)}, "主题公式太长（201 个字节），最多只能有 200 个字节！"},
      {{1, "名\xF0\x9F\x98\x80", "1"}, "主题名称含有不能保存的字符！"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RelationTopicProblem(c.topic), c.message);
    // The save has to give the same message as the check on its own, so a caller may use either.
    const TopicSaveResult saved = SaveRelationTopic(db_, std::nullopt, c.topic);
    EXPECT_EQ(saved.message, c.message);
    // Only the first case stores a topic. Removing it keeps number 1 free for the later cases, and
    // deleting a topic that does not exist must do no harm.
    DeleteRelationTopic(db_, 1);
  }
}

TEST_F(RelationTopics, PastedTopicsAreAppendedWithTheNextNumbers) {
  Add(4, "已有", "1-1");
  // The copied text holds two lines for each topic, name and formula, and no numbers. That is why
  // 2 and 9 come back as 5 and 6, counted on from the existing topic 4.
  const std::string copied = TopicClipboardText({{2, "甲", "1-1"}, {9, "乙", "0.1"}});
  EXPECT_EQ(copied, "甲\n1-1\n乙\n0.1\n");
  const TopicPasteResult pasted = PasteRelationTopics(db_, copied);
  ASSERT_TRUE(pasted) << pasted.message;
  EXPECT_EQ(pasted.numbers, (std::vector<int>{5, 6}));
  EXPECT_EQ(LoadRelationTopics(db_).back(), (RelationTopic{6, "乙", "0.1"}));
  // Without the final line feed the formula is the rest; a lone character is no topic.
  EXPECT_EQ(ParseTopicClipboardText("丙\n2-2"), (std::vector<RelationTopic>{{0, "丙", "2-2"}}));
  // A line feed has to separate name and formula, so texts without one give no topic; an empty
  // name before a line feed is accepted. Parsed topics carry number 0 until the paste assigns one.
  EXPECT_TRUE(ParseTopicClipboardText("x").empty());
  EXPECT_TRUE(ParseTopicClipboardText("no line feed").empty());
  EXPECT_EQ(ParseTopicClipboardText("\n1\n"), (std::vector<RelationTopic>{{0, "", "1"}}));
}

TEST_F(RelationTopics, APasteThatCannotBeStoredWhollyInsertsNothing) {
  Add(1, "已有", "1-1");
  // Topic 1 exists already, so ten thousand more would reach number 10001, beyond the highest
  // allowed number 9999.
  std::string tenThousand;
  for (int i = 0; i < 10000; ++i) tenThousand += "t\n1\n";
  // In the first two cases the first topic is valid and the second is not, so a paste that
  // inserted while checking would leave one row too many. The message names the failing topic by
  // its place in the text and shortens a long name to 20 characters.
  struct Case {
    std::string text, message;
  } cases[] = {
      {"甲\n1\n乙\n" + Repeat('9', 1 << 20) + "\n",
       "第 2 个主题“乙”的主题公式太长（1048576 个字节），最多只能有 200 个字节！没有粘贴任何主题。"},
      {"甲\n1\n" + Repeat('n', 201) + "\n1\n",
       "第 2 个主题“nnnnnnnnnnnnnnnnnnnn…”的主题名称太长（201 个字节），最多只能有 200 个字节！没有粘贴任何主题。"},
      {tenThousand, "主题序号最大为 9999，不能再粘贴 10000 个主题！"},
  };
  for (const Case& c : cases) {
    const TopicPasteResult pasted = PasteRelationTopics(db_, c.text);
    EXPECT_FALSE(pasted);
    EXPECT_EQ(pasted.message, c.message);
    EXPECT_TRUE(pasted.numbers.empty());
    // The only row left is the topic added at the start.
    EXPECT_EQ(TopicRows(), 1);
  }
}

TEST_F(RelationTopics, AYearFileWithoutModuleZeroVariablesReceivesTheDefaults) {
  // These variables belong to the set (1, 0), so the table is not empty while the set (0, 0) still
  // is. The defaults have to depend on the set and not on the table as a whole.
  CQvVarTable other(1, 0);
  other.Add({"#q", "1", 4, ""});
  other.Save(&db_);
  // The result tells whether the defaults were written: true the first time, false once the set
  // has rows.
  EXPECT_TRUE(EnsureRelationVariables(db_));
  EXPECT_FALSE(EnsureRelationVariables(db_));
  CQvVarTable stored(0, 0);
  stored.Load(&db_);
  EXPECT_EQ(stored.Count(), 3);
  EXPECT_EQ(stored.GetAt(0).name, "#y");  // name order: #y, #y1, #z
  EXPECT_EQ(stored.GetAt(2), CQvVariable("#z", "zw()", kTypeText, "当前账务数据文件名"));
}

TEST_F(RelationTopics, CheckMarksEachTopicByItsValue) {
  fetchtest::FakeEnvironment env;
  env.year = &db_;
  // A fetch function of a module: the month of the evaluator's reference date.
  env.modules = [](CCaculate& calc, const std::string& name, const std::string&, std::string& value, int& type) {
    if (name != "pzt") return 0;
    value = std::to_string(static_cast<CCaculateChild&>(calc).DefaultContext().referenceDate.month);
    type = kTypeNumber;
    return 1;
  };
  ASSERT_TRUE(EnsureRelationVariables(db_));  // #y = pzt(1)
  // A topic holds when its value is close to zero in either direction: 0.09 passes, while 0.1 and
  // -0.1 do not. A division by zero, an unknown function and a text value count as failed, not as
  // a difference. For March, topic 7 gives 3-3=0 and topic 9 gives 3-4=-1.
  const std::vector<RelationTopic> topics = {
      {1, "零", "1-1"},      {2, "差", "0.1"},        {3, "错", "1/0"},  {4, "小", "0.09"},
      {5, "负", "-0.1"},     {6, "函数", "nofn(1)"},  {7, "月", "#y-3"}, {8, "注释", "1-1 // 说明"},
      {9, "年", "pzt(1)-4"}, {10, "文本", "\"abc\""},
  };
  RelationStatusBook book;
  // The request holds the year file, year, month and the right to check, in that order. The
  // results go into the book, while the returned verdict only tells whether the check ran.
  const RelationCheckResult result = RunRelationCheck({&db_, 2026, 3, true}, topics, book);
  EXPECT_EQ(result.verdict, RelationCheckVerdict::Checked);
  const TopicStatus expected[] = {TopicStatus::Holds,       TopicStatus::DoesNotHold, TopicStatus::Failed,
                                  TopicStatus::Holds,       TopicStatus::DoesNotHold, TopicStatus::Failed,
                                  TopicStatus::Holds,       TopicStatus::Holds,       TopicStatus::DoesNotHold,
                                  TopicStatus::Failed};
  for (std::size_t i = 0; i < topics.size(); ++i)
    EXPECT_EQ(book.Status(topics[i].number), expected[i]) << topics[i].formula;

  // A run over some topics leaves the others' results.
  const RelationCheckResult april = RunRelationCheck({&db_, 2026, 4, true}, {topics[6], topics[8]}, book);
  EXPECT_EQ(april.verdict, RelationCheckVerdict::Checked);
  // In April the two topics change places: 4-3=1 no longer holds and 4-4=0 does.
  EXPECT_EQ(book.Status(7), TopicStatus::DoesNotHold);
  EXPECT_EQ(book.Status(9), TopicStatus::Holds);
  EXPECT_EQ(book.Status(2), TopicStatus::DoesNotHold);
}

TEST_F(RelationTopics, NoMonthOrNoRightChecksNothing) {
  RelationStatusBook book;
  const std::vector<RelationTopic> topics = {{1, "零", "1-1"}};
  // Each call breaks just one condition: month 0 with the right granted, then a valid month
  // without the right. Which verdict wins when both are broken is not fixed here.
  const RelationCheckResult noMonth = RunRelationCheck({&db_, 2026, 0, true}, topics, book);
  EXPECT_EQ(noMonth.verdict, RelationCheckVerdict::NoMonth);
  EXPECT_EQ(noMonth.message, "未选择月份！");
  const RelationCheckResult noRight = RunRelationCheck({&db_, 2026, 5, false}, topics, book);
  EXPECT_EQ(noRight.verdict, RelationCheckVerdict::NoRight);
  // A topic without a recorded result reads as NotChecked, so a refused run must record nothing.
  EXPECT_EQ(book.Status(1), TopicStatus::NotChecked);
}

// Results are kept by topic number alone. Retain takes the current list and drops the results of
// numbers that are no longer in it.
TEST(RelationStatusBook, ResultsFollowTheTopicNumbersAcrossRefills) {
  RelationStatusBook book;
  book.Set(1, TopicStatus::Holds);
  book.Set(2, TopicStatus::Failed);
  book.Set(3, TopicStatus::DoesNotHold);
  // Topic 2 deleted, 4 added, 3 modified in place.
  book.Retain({{1, "a", "1"}, {3, "c", "changed"}, {4, "d", "1"}});
  EXPECT_EQ(book.Status(1), TopicStatus::Holds);
  EXPECT_EQ(book.Status(2), TopicStatus::NotChecked);
  // The formula of topic 3 has changed, yet its old result stays until the next check.
  EXPECT_EQ(book.Status(3), TopicStatus::DoesNotHold);
  EXPECT_EQ(book.Status(4), TopicStatus::NotChecked);
  // A later topic that takes the deleted number starts unchecked.
  book.Retain({{1, "a", "1"}, {2, "new", "1"}});
  // The first Retain removed the Failed result for good; had it only been hidden, the new topic 2
  // would inherit it here.
  EXPECT_EQ(book.Status(2), TopicStatus::NotChecked);
}
