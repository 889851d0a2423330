#include <gtest/gtest.h>

#include "foundation/jetsql/jet_collation.h"

#include <random>
#include <string>
#include <vector>

#include "foundation/gbk.h"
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

namespace {

// What the comparison means for a text of whole characters: the texts without their
// trailing blanks, character by character, an ASCII character by its byte (a letter in
// lower case when folding), any other by its GBK code, one without a GBK code after all
// of them by its code point; a text that is the start of the other comes first.
int Meaning(const std::string& a, const std::string& b, bool foldCase) {
  auto keys = [&](std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    std::vector<unsigned> k;
    for (std::size_t i = 0; i < t.size();) {
      const char32_t cp = gbk::DecodeUtf8(t, i);
      if (cp < 0x80) k.push_back(foldCase && cp >= 'A' && cp <= 'Z' ? cp + 32 : cp);
      else if (auto code = gbk::CodeOf(cp)) k.push_back(*code);
      else k.push_back(0x10000u + static_cast<unsigned>(cp));
    }
    return k;
  };
  const auto ka = keys(a), kb = keys(b);
  return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

}  // namespace

// Texts that share long beginnings, differ in one character, in case, in length or in
// trailing blanks: the comparison keeps its meaning, whatever the length of the part alike.
TEST(JetCollation, ComparisonsKeepTheirMeaningOverTextsAlikeAtTheStart) {
  const std::vector<std::string> alphabet = {"a", "A", "b", "Z", "0", "9", "-", " ", "_", "预", "算", "阿", "€", "😀"};
  std::mt19937 random(20261218);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  auto text = [&](std::size_t length) {
    std::string t;
    for (std::size_t i = 0; i < length; ++i) t += pick(4) == 0 ? alphabet[pick(alphabet.size())] : alphabet[pick(6)];
    return t;
  };
  for (int n = 0; n < 100000; ++n) {
    const std::string a = text(pick(24));
    std::string b = a;
    switch (pick(5)) {
      case 0: b = text(pick(24)); break;
      case 1:
        if (!b.empty()) b[pick(b.size())] = "aAbZ0-"[pick(6)];  // may break a character: see below
        break;
      case 2: b += text(1 + pick(3)); break;
      case 3: b += std::string(pick(3), ' '); break;
      default: b.resize(pick(b.size() + 1)); break;
    }
    // Only whole characters here (the meaning above is for those).
    bool whole = true;
    for (std::size_t i = 0; i < b.size() && whole;) {
      std::size_t at = i;
      const char32_t cp = gbk::DecodeUtf8(b, i);
      whole = cp != 0xFFFD || b.compare(at, 3, "\xEF\xBF\xBD") == 0;
    }
    if (!whole) continue;
    for (bool fold : {true, false}) {
      const int expected = Meaning(a, b, fold);
      ASSERT_EQ(jetsql::CompareJetText(a, b, fold), expected) << "'" << a << "' '" << b << "' " << fold;
      ASSERT_EQ(jetsql::CompareJetText(b, a, fold), -expected) << "'" << b << "' '" << a << "' " << fold;
    }
  }
  // A character cut short has no GBK code: it comes after a whole one, in any part alike.
  EXPECT_GT(jetsql::CompareJetText("X\xE4", "X\xE4\xBD\xA0"), 0);
  EXPECT_GT(jetsql::CompareJetText("abcdefghX\xE4", "ABCDEFGHX\xE4\xBD\xA0"), 0);
}
