#include <gtest/gtest.h>

#include "foundation/jetsql/jet_collation.h"
#include "jet_test_db.h"

TEST(JetCollation, Comparisons) {
  JetTestDb db;
  const EvalCase cases[] = {
      {"'' = '    ' COLLATE JETTEXT", "1"},
      {"'A001' = 'a001  ' COLLATE JETTEXT", "1"},
      {"'  A' = 'A' COLLATE JETTEXT", "0"},  // leading blanks count
      {"'abc' < 'ABD' COLLATE JETTEXT", "1"},
      {"'Z' < '阿' COLLATE JETTEXT", "1"},
      {"'阿' < '部' COLLATE JETTEXT", "1"},
      {"'部' < '财' COLLATE JETTEXT", "1"},
      {"'1001-10' > '1001-2' COLLATE JETTEXT", "0"},
      {"'_' < 'a' COLLATE JETTEXT", "1"},  // letters fold to lower case
      {"'ab' < 'ab预' COLLATE JETTEXT", "1"},
      {"'预算' = '预算 ' COLLATE JETTEXT", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.Eval(c.expr), c.expected) << c.expr;
  EXPECT_GT(jetsql::CompareJetText("a001", "A001", false), 0);  // binary: 'a' > 'A'
  EXPECT_EQ(jetsql::CompareJetText("a001", "A001", true), 0);
}

TEST(JetCollation, ColumnsSortGroupAndJoinLikeFixedWidthTexts) {
  JetTestDb db;
  ASSERT_EQ(db.Exec("CREATE TABLE t(na TEXT COLLATE JETTEXT, code TEXT COLLATE JETTEXT);"
                    "INSERT INTO t VALUES ('财政', 'a'), ('阿里', 'A '), ('部门', 'b'), ('Beta', 'B'), ('alpha', '');"
                    "CREATE TABLE p(cer TEXT COLLATE JETTEXT);"
                    "INSERT INTO p VALUES (''), ('    '), ('A001')"),
            "");
  EXPECT_EQ(db.Column("SELECT na FROM t ORDER BY na"),
            (std::vector<std::string>{"'alpha'", "'Beta'", "'阿里'", "'部门'", "'财政'"}));
  EXPECT_EQ(db.Column("SELECT count(*) FROM t GROUP BY code ORDER BY code"),
            (std::vector<std::string>{"1", "2", "2"}));
  EXPECT_EQ(db.Eval("SELECT count(*) FROM p WHERE cer = ''"), "2");
  EXPECT_EQ(db.Eval("SELECT count(*) FROM p WHERE cer <> ''"), "1");
  EXPECT_EQ(db.Eval("SELECT count(*) FROM p WHERE jet_strcomp(cer, '    ', 0) = 0"), "2");
  // an index uses the collation as well
  ASSERT_EQ(db.Exec("CREATE UNIQUE INDEX t__code ON t(na)"), "");
  EXPECT_NE(db.Exec("INSERT INTO t VALUES ('ALPHA  ', 'x')"), "");
}
