/*
 * Runs the Jet aggregates over a five-row table that holds NULLs and compares each result with the
 * text that shows its type. Sorted subqueries feed the rows to first and last in a fixed order,
 * because their result depends on it; the spread functions do not need one.
 */
#include <gtest/gtest.h>

#include "jet_test_db.h"

TEST(JetAggregates, FirstLastAndSpread) {
  JetTestDb db;
  // The NULLs matter: first and last return the value of their row even when it is NULL, while the
  // spread skips NULL, so four values give 13 / 3 and 13 / 4.
  ASSERT_EQ(db.Exec("CREATE TABLE t(g TEXT, v DOUBLE, n INTEGER);"
                    "INSERT INTO t VALUES ('a', NULL, 1), ('a', 2, 2), ('a', 4, 3), ('b', 5, 4), ('b', 7, NULL)"),
            "");
  const EvalCase cases[] = {
      {"SELECT jet_first(v) FROM (SELECT * FROM t WHERE g = 'a' ORDER BY n)", "NULL"},
      {"SELECT jet_last(v) FROM (SELECT * FROM t WHERE g = 'a' ORDER BY n)", "4.0"},
      {"SELECT jet_last(n) FROM (SELECT * FROM t WHERE g = 'b' ORDER BY v)", "NULL"},
      {"SELECT jet_first(v) FROM t WHERE g = 'none'", "NULL"},
      {"SELECT jet_var(v) FROM t", "4.333333333333333"},  // 2, 4, 5, 7: squares 13
      {"SELECT jet_varp(v) FROM t", "3.25"},
      {"SELECT jet_round(jet_stdev(v), 6) FROM t", "2.081666"},
      {"SELECT jet_round(jet_stdevp(v), 6) FROM t", "1.802776"},
      {"SELECT jet_var(v) FROM t WHERE g = 'x'", "NULL"},
      {"SELECT jet_var(v) FROM t WHERE n = 2", "NULL"},  // one value: no sample spread
      {"SELECT jet_varp(v) FROM t WHERE n = 2", "0.0"},
      {"SELECT jet_stdev(g) FROM t", "error: Type mismatch"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.Eval(c.expr), c.expected) << c.expr;
  EXPECT_EQ(db.Column("SELECT jet_first(n) FROM t GROUP BY g ORDER BY g"), (std::vector<std::string>{"1", "4"}));
}
