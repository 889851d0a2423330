/*
 * Checks the progress percentage and the phrase lists a user can save to and delete from. A
 * PhraseList is bound by Init to two numbers and a store, and works on that list's entries only.
 * The same behaviour is tried on rows in memory and on a real database table, where quoting
 * matters.
 */
#include <gtest/gtest.h>

#include "foundation/db/qv_database.h"
#include "temp_dir.h"
#include "ui/logic/phrases.h"
#include "ui/logic/progress.h"

using namespace qvui;

TEST(Progress, RangeOfThreeShowsThirds) {
  ProgressCounter p;
  p.SetRange(3);
  p.Restart();
  std::vector<std::string> shown;
  for (int i = 0; i < 5; ++i) {
    shown.push_back(p.Text());
    p.Advance();
  }
  // The step under way counts as done: the first text is 1 of 3, cut to 33. Advancing past the
  // range stays at 100.
  EXPECT_EQ(shown, (std::vector<std::string>{"33％", "66％", "100％", "100％", "100％"}));
  EXPECT_EQ(p.SplitX(10, 300), 310);
  p.SetRange(0);
  EXPECT_EQ(p.Text(), "0％");  // never divides by zero
}

TEST(Phrases, SaveSkipsPrefixesAndDeleteMatchesExactly) {
  MemoryPhraseStore store;
  // The stored text's trailing spaces are trimmed when it is loaded.
  store.rows.push_back({5, "7", "收到货款  "});
  store.rows.push_back({5, "8", "other list"});
  PhraseList list;
  list.Init(5, 7, &store);
  EXPECT_EQ(list.Entries(), std::vector<std::string>{"收到货款"});
  // A saved phrase already begins with this text, so nothing is added and -1 comes back.
  EXPECT_EQ(list.Save("收到"), -1);
  EXPECT_EQ(list.Save(""), -1);  // empty only when the list is empty
  EXPECT_EQ(list.Save("It's paid"), 1);
  // Deleting ignores case but needs the whole phrase.
  EXPECT_EQ(list.Delete("IT'S PAID"), 1);
  EXPECT_EQ(list.Delete("absent"), -1);
  EXPECT_EQ(store.Load(5, 7), std::vector<std::string>{"收到货款"});
  EXPECT_EQ(store.rows.size(), 2u);

  PhraseList empty;
  MemoryPhraseStore none;
  empty.Init(1, 1, &none);
  // Save returns the new entry's position: 0 in an empty list, 1 behind one entry.
  EXPECT_EQ(empty.Save(""), 0);
  EXPECT_EQ(none.rows.size(), 1u);
}

TEST(Phrases, QuotedPhrasesSaveAndDeleteInSysCsTab) {
  TempDir dir;
  CQvDatabase db;
  db.Create(dir.File("year.db"));
  db.Execute("Create Table SysCsTab(Cs Long, CsN Long, CsNa Char(200), CsVal Char(200))");
  // Init(4, 2) finds this row by CsN = 4 and CsNa = '2'; the next row differs in CsNa alone and
  // must survive.
  db.Execute("Insert Into SysCsTab (Cs,CsN,CsNa,CsVal) Values (9007,4,'2','收到货款')");
  db.Execute("Insert Into SysCsTab (Cs,CsN,CsNa,CsVal) Values (9007,4,'3','other field')");
  SysCsTabPhraseStore store(&db);
  PhraseList list;
  list.Init(4, 2, &store);
  EXPECT_EQ(list.Entries(), std::vector<std::string>{"收到货款"});
  // Spliced unescaped into a statement, these quotes would end the literal early.
  const std::string tricky = "O'Brien's ' Or ''1''='1";
  EXPECT_EQ(list.Save(tricky), 1);
  EXPECT_EQ(store.Load(4, 2), (std::vector<std::string>{"收到货款", tricky}));
  EXPECT_EQ(list.Delete(tricky), 1);
  EXPECT_EQ(store.Load(4, 2), std::vector<std::string>{"收到货款"});
  EXPECT_EQ(store.Load(4, 3), std::vector<std::string>{"other field"});
}
