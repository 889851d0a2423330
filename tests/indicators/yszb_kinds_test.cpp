// The pure rules of indicator documents: kinds and entries, handling numbers, typed
// dates, the operation-kind buttons, the remembered parameters and the code lists of the
// generation.

#include <gtest/gtest.h>

#include <random>

#include "foundation/gbk.h"
#include "indicators/yszb_kinds.h"

namespace {

using qvind::DocKind;

// The template number alone does not settle the kind: 222 stands for two kinds, entries 0 and 1
// for the one, 2 and 3 for the other. KindOf therefore needs both numbers, and EntryFor needs the
// LB as well as the kind to find the way back.
TEST(YsZbKinds, KindsEntriesRightsAndLb) {
  struct Case {
    int templateNumber, entry;
    DocKind kind;
    const char* right;
    int lb;
  };
  const Case cases[] = {{220, 0, DocKind::Income, "51", 0},        {221, 0, DocKind::Superior, "52", 11},
                        {221, 1, DocKind::Reserve, "53", 22},      {222, 0, DocKind::Expenditure, "54", 0},
                        {222, 1, DocKind::Expenditure, "54", 0},   {222, 2, DocKind::SecondOperation, "55", 0},
                        {222, 3, DocKind::SecondOperation, "55", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.templateNumber) + "/" + std::to_string(c.entry));
    // An ASSERT, since the right and the LB below are looked up from the expected kind and would
    // pass even if KindOf had answered wrongly.
    ASSERT_EQ(qvind::KindOf(c.templateNumber, c.entry), c.kind);
    EXPECT_EQ(qvind::RightCode(c.kind), c.right);
    EXPECT_EQ(qvind::InitialLb(c.kind).value, c.lb);
  }
  // A template number that is none of the three gives an empty optional, not some default kind, so
  // callers must test the result before using it.
  EXPECT_FALSE(qvind::KindOf(235, 0).has_value());
  // The entry follows LB for the expenditure kinds only.
  EXPECT_EQ(qvind::EntryFor(DocKind::Expenditure, {10}).value, 1);
  EXPECT_EQ(qvind::EntryFor(DocKind::Expenditure, {0}).value, 0);
  // The nonzero LB adds one to the first entry of the pair: 20 gives 2 + 1 = 3 here, as 10 gives 0
  // + 1 = 1 for Expenditure.
  EXPECT_EQ(qvind::EntryFor(DocKind::SecondOperation, {20}).value, 3);
  EXPECT_EQ(qvind::EntryFor(DocKind::SecondOperation, {0}).value, 2);
  EXPECT_EQ(qvind::EntryFor(DocKind::Reserve, {22}).value, 1);
  // The entry number alone does not decide: entry 3 of SecondOperation is a transfer entry, while
  // Reserve, whose entry 1 is not 0 either, has none.
  EXPECT_TRUE(qvind::IsTransferEntry(DocKind::SecondOperation, {3}));
  EXPECT_FALSE(qvind::IsTransferEntry(DocKind::Reserve, {1}));
  EXPECT_EQ(qvind::LbCode{10}.Text(), "10");
  EXPECT_EQ(qvind::LbCode{2}.Text(), "02");
}

TEST(YsZbKinds, HandlingNumbers) {
  struct Case {
    const char* typed;
    const char* stored;   // nullptr: refused
    const char* message;
  };
  // An accepted number comes out five characters long. Bare digits are filled with zeros to five,
  // 12 to 00012; after a capital letter the digits are filled to four, A12 to A + 0012. So six
  // digits, a letter with five digits and a letter with none share one message, while a wrong
  // first character and a wrong later one have their own.
  const Case cases[] = {{"12", "00012", ""},
                        {"A12", "A0012", ""},
                        {"B0007", "B0007", ""},
                        {"a12", nullptr, "单号的首位应该是一个大写字母！"},
                        {"AB12", nullptr, "除首位外，单号应该是数字！"},
                        {"123456", nullptr, "单号错误！"},
                        {"A12345", nullptr, "单号错误！"},
                        {"A", nullptr, "单号错误！"},
                        {"", nullptr, "单号不能为空！"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string dh = c.typed;
    // Made afresh for each case, because an accepted number must leave the message empty and a
    // text kept from the case before would hide that.
    std::string message;
    EXPECT_EQ(qvind::NormalizeHandlingNumber(dh, message), c.stored != nullptr);
    // The number is rewritten in place, but only on success is the new text compared; what the
    // string holds after a refusal is left open here.
    if (c.stored != nullptr) {
      EXPECT_EQ(dh, c.stored);
    }
    EXPECT_EQ(message, c.message);
  }
}

TEST(YsZbKinds, DatesAndSummaries) {
  EXPECT_EQ(qvind::ComposeDate("2026", "3", "5"), "20260305");
  EXPECT_EQ(qvind::ComposeDate("2026", "12", "31"), "20261231");
  // The parts are only filled up and joined, not checked: 26 becomes 2600, the empty month 00 and
  // the day 01, which is no real date. Whoever needs a valid day must test the result.
  EXPECT_EQ(qvind::ComposeDate("26", "", "1"), "26000001");
  std::string message;
  EXPECT_TRUE(qvind::CheckSummary("下达指标", message));
  // Line breaks and tabs count as blank just as spaces do, so a summary of several empty lines is
  // refused like an empty one.
  EXPECT_FALSE(qvind::CheckSummary(" \r\n\t", message));
  EXPECT_EQ(message, "摘要不能为空！");
  // Each forbidden character stands at another place, in the middle, first or last, so a check of
  // one end only would fail here.
  for (const char* bad : {"a|b", "[x", "y]", "it's"}) {
    EXPECT_FALSE(qvind::CheckSummary(bad, message)) << bad;
    EXPECT_EQ(message, "摘要中有禁用字！");
  }
}

TEST(YsZbKinds, RadioDecisions) {
  using R = qvind::RadioStates;
  // The flags stand in the order initial, superior, reserve, adjust, and exactly one is set in
  // each of the four states. The index in "changed" counts in this order.
  const R initial{true, false, false, false};
  const R adjust{false, false, false, true};
  const R superior{false, true, false, false};
  const R reserve{false, false, true, false};
  struct Case {
    DocKind kind;
    R before, after;
    bool hasRows;
    // Index of the first flag that differs between before and after, not the button that was
    // clicked: initial to superior differs first at 0, superior to reserve at 1.
    int changed;
    // In these cases the rows go whenever superior or reserve is on either side of the change. The
    // question is needed only if there are rows to lose, so asks is clears together with hasRows.
    bool clears, asks;
    int lb, op;
  };
  // Initial to adjust moves only OP from 0 to 1 and keeps the rows. Initial to superior gives LB
  // 10 with OP 1, reserve gives LB 20, and going back to initial sets both to 0.
  const Case cases[] = {
      {DocKind::Expenditure, initial, adjust, true, 0, false, false, 0, 1},
      {DocKind::Expenditure, adjust, initial, true, 0, false, false, 0, 0},
      {DocKind::Expenditure, initial, superior, true, 0, true, true, 10, 1},
      {DocKind::Expenditure, initial, superior, false, 0, true, false, 10, 1},
      {DocKind::SecondOperation, superior, reserve, true, 1, true, true, 20, 1},
      {DocKind::Expenditure, reserve, initial, true, 0, true, true, 0, 0},
      {DocKind::Superior, adjust, initial, false, 0, false, false, 11, 1},  // kind 1 keeps LB 11, OP 1
  };
  for (const Case& c : cases) {
    // The LB passed in is 0 even where the before state stands for 10 or 20, so the expected LB
    // can come only from the buttons after the change. Superior is the exception: it gets its own
    // 11 back.
    const qvind::RadioDecision d =
        qvind::DecideRadioChange(c.kind, {c.kind == DocKind::Superior ? 11 : 0}, c.before, c.after, c.hasRows);
    EXPECT_EQ(d.changed, c.changed);
    EXPECT_EQ(d.clearsRows, c.clears);
    EXPECT_EQ(d.mustAsk, c.asks);
    EXPECT_EQ(d.lb.value, c.lb);
    EXPECT_EQ(d.op, c.op);
  }
  // Equal states give -1, which a caller must tell apart from index 0, a real change of the first
  // flag.
  EXPECT_EQ(qvind::DecideRadioChange(DocKind::Expenditure, {0}, initial, initial, true).changed, -1);
  // The way back from stored values to buttons: LB 10 selects superior, and at LB 0 the OP tells
  // initial from adjust. An OP of 9 also shows as adjust, so an odd stored value still selects a
  // button.
  EXPECT_EQ(qvind::RadiosFor({10}, 1), superior);
  EXPECT_EQ(qvind::RadiosFor({0}, 0), initial);
  EXPECT_EQ(qvind::RadiosFor({0}, 9), adjust);
}

TEST(YsZbKinds, HeadFormStates) {
  struct Case {
    DocKind kind;
    bool readOnly;
    int lb;
    bool head, plainVisible, radios, texts, source;
  };
  // The source is enabled only in the first case, where the document is writable, of kind
  // Expenditure and has LB 10; changing any one of these turns it off. SecondOperation is locked
  // without being read-only, and Superior keeps its head and texts editable though its buttons are
  // hidden and disabled.
  const Case cases[] = {
      {DocKind::Expenditure, false, 10, true, true, true, true, true},
      {DocKind::Expenditure, false, 0, true, true, true, true, false},
      {DocKind::Expenditure, true, 10, false, true, false, false, false},
      {DocKind::SecondOperation, false, 10, false, true, false, false, false},
      {DocKind::Superior, false, 11, true, false, false, true, false},
      {DocKind::Income, false, 0, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    const qvind::HeadFormStates s = qvind::StatesFor(c.kind, c.readOnly, {c.lb});
    EXPECT_EQ(s.headEditable, c.head);
    EXPECT_EQ(s.plainRadiosVisible, c.plainVisible);
    EXPECT_EQ(s.radiosEnabled, c.radios);
    EXPECT_EQ(s.textsEditable, c.texts);
    EXPECT_EQ(s.sourceEnabled, c.source);
  }
  // True while the first text is empty or still equal to the second. A first text that differs
  // counts as edited by hand and must not be overwritten.
  EXPECT_TRUE(qvind::ShouldRegenerate("", "x"));
  EXPECT_TRUE(qvind::ShouldRegenerate("x", "x"));
  EXPECT_FALSE(qvind::ShouldRegenerate("changed", "x"));
}

// Grows the text past 6000 bytes before cutting. size() counts UTF-8, where a Chinese character
// takes three bytes against two in GBK, so 6000 bytes are at least 4000 in GBK and the cut to 3000
// really shortens the text.
std::string Body3000() {
  std::string body;
  // Paragraphs laid out as the document keeps them: four blanks after each line break.
  for (int i = 0; body.size() < 6000; ++i) body += (i ? "\r\n    第" : "第") + std::to_string(i) + "段指标下达说明文字";
  // The cut may fall inside a line break and its four blanks. Dropping those costs at most six
  // bytes, so the body stays well above the 2900 that the round trip asks for.
  body = gbk::Cut(body, 3000);
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r' || body.back() == ' ')) body.pop_back();
  return body;
}

TEST(YsZbParameters, FortySevenTextsRoundTrip) {
  qvind::DocParameters p;
  p.date = "20260315";
  p.handlingNumber = "A0003";
  p.group = "3";
  p.summary = "下达指标";
  p.abbreviated = true;
  p.unreviewedFilter = 1;
  p.openList = {"00001", "00003"};
  p.department = "801";
  p.word = "财预";
  p.number = 12;
  p.categoryIndex = 2;
  p.departmentFilter = "8801";
  p.wordFilter = "财预";
  p.lb = {10};
  p.monthFilter = "03";
  // Set against the default of true, so that a value lost on the way would show.
  p.showCode = false;
  p.signer = "102";
  p.note = "抄送：财政局";
  p.body = Body3000();
  p.op = 1;
  // Guards the test itself: with more than 2900 bytes and 196 to a piece the body needs at least
  // 15 pieces, so the joining of pieces is really tried.
  ASSERT_GT(gbk::Length(p.body), 2900u);
  std::vector<std::string> texts;
  qvind::WriteDocParameters(p, texts);
  ASSERT_EQ(texts.size(), 47u);
  // The limit counts GBK bytes, not size(): a piece of 98 Chinese characters is 196 bytes in GBK
  // and fits, though it takes 294 in UTF-8.
  for (const std::string& t : texts) EXPECT_LE(gbk::Length(t), qvind::kParameterPieceBytes);
  // Month and day "0101" differ from the stored 0315, so a date replaced by the fallback would be
  // noticed below.
  const qvind::DocParameters q = qvind::ReadDocParameters(texts, 2026, "0101");
  EXPECT_EQ(q.date, p.date);
  EXPECT_EQ(q.handlingNumber, p.handlingNumber);
  EXPECT_EQ(q.openList, p.openList);
  EXPECT_EQ(q.lb, p.lb);
  EXPECT_EQ(q.op, 1);
  EXPECT_EQ(q.number, 12);
  EXPECT_EQ(q.categoryIndex, 2);
  EXPECT_TRUE(q.abbreviated);
  EXPECT_FALSE(q.showCode);
  EXPECT_EQ(q.signer, "102");
  EXPECT_EQ(q.note, p.note);
  EXPECT_EQ(q.body, p.body);
}

// Stored pieces that are no UTF-8 (characters in more bytes than they need) are read
// and written back in pieces within the limit, as the GBK bytes count.
TEST(YsZbParameters, StoredBytesThatAreNoUtf8StayWithinThePieceLimit) {
  for (const std::string bad : {"\xC1\x81", "\xE0\x80\xAF", "\xC1\x81\xE9\xA2\x84"}) {
    SCOPED_TRACE(bad);
    // Starts empty on purpose: reading a list of the wrong length fills it in place with the 47
    // defaults, and only then may the loop below index it.
    std::vector<std::string> texts;
    (void)qvind::ReadDocParameters(texts, 2026, "0101");  // the defaults
    // Every text from 18 to 45 gets 150 copies, 300 to 750 raw bytes, so reading meets pieces
    // longer than the writer itself may make.
    for (std::size_t i = 18; i < 46; ++i)
      for (int k = 0; k < 150; ++k) texts[i] += bad;
    const qvind::DocParameters p = qvind::ReadDocParameters(texts, 2026, "0101");
    std::vector<std::string> written;
    qvind::WriteDocParameters(p, written);
    ASSERT_EQ(written.size(), 47u);
    for (std::size_t i = 18; i < 46; ++i) EXPECT_LE(gbk::Length(written[i]), qvind::kParameterPieceBytes) << i;
  }
}

TEST(YsZbParameters, AListOfAnotherLengthGetsTheDefaults) {
  std::vector<std::string> texts(12, "x");
  // The wrong count makes the whole list void, and no "x" is carried over even where an index
  // exists in both. The date is then put together from the year and "0704".
  const qvind::DocParameters p = qvind::ReadDocParameters(texts, 2026, "0704");
  ASSERT_EQ(texts.size(), 47u);
  EXPECT_EQ(p.date, "20260704");
  // The caller's list is rewritten too, so the next save stores the defaults instead of the
  // damaged texts.
  EXPECT_EQ(texts[2], "0");
  EXPECT_EQ(texts[4], "0");
  EXPECT_EQ(texts[11], "0");
  EXPECT_EQ(texts[14], "0");
  EXPECT_EQ(texts[16], "1");
  EXPECT_TRUE(p.showCode);
  EXPECT_EQ(p.openList, std::vector<std::string>{""});  // one empty handling number
  EXPECT_TRUE(p.summary.empty());
}

// A remembered date that is no day of the file's year (emptied, cut, of another year,
// impossible) gives the year with today's month and day, so that a new document's save
// is not refused with "年度超界！" for good.
TEST(YsZbParameters, ARememberedDateOutsideTheYearGivesToday) {
  // The last five are the subtle ones: month 13, February 29 in a year that is no leap year, a
  // letter among the digits, and nine digits whose first eight would be a good date.
  const struct {
    const char* stored;
    const char* read;
  } cases[] = {{"20260315", "20260315"}, {"", "20260704"},         {"2026", "20260704"},
               {"20250315", "20260704"}, {"20261301", "20260704"}, {"20260229", "20260704"},
               {"2026031x", "20260704"}, {"202603150", "20260704"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    std::vector<std::string> texts;
    (void)qvind::ReadDocParameters(texts, 2026, "0101");  // the defaults
    texts[0] = c.stored;
    // A good neighbour: a bad date must be replaced by itself, without throwing the whole list
    // back to its defaults.
    texts[1] = "00007";
    EXPECT_EQ(qvind::ReadDocParameters(texts, 2026, "0704").date, c.read);
    EXPECT_EQ(texts[0], c.read);
    EXPECT_EQ(texts[1], "00007");
  }
}

// Damaged stored lists: wrong counts, pieces over 196 bytes, half characters, texts
// where numbers belong. Reading never fails and gives values within their ranges.
TEST(YsZbParameters, DamagedListsReadSafely) {
  // The seed is fixed and the values are taken with % instead of a distribution, so a failing
  // round comes back the same on each run.
  std::mt19937 random(20261214);
  // Single bytes of multi-byte characters make broken text, and 99999999999 is too large for a
  // 32-bit int, so number fields meet overflow as well as letters.
  const std::string alphabet[] = {"0", "9", "-", "a", "指", "\x14", "\x15", "\xe6", "\xff", "|", "99999999999"};
  for (int round = 0; round < 400; ++round) {
    // About one list in three gets 0 to 59 texts; the rest keep the right count, since otherwise
    // nearly every round would end in the defaults and the damaged texts would go unread.
    std::vector<std::string> texts(random() % 3 == 0 ? random() % 60 : 47);
    for (std::string& t : texts) {
      const int n = static_cast<int>(random() % 120);
      for (int i = 0; i < n; ++i) t += alphabet[random() % std::size(alphabet)];
    }
    const qvind::DocParameters p = qvind::ReadDocParameters(texts, 2026, "0101");
    EXPECT_EQ(texts.size(), 47u);
    EXPECT_GE(p.lb.value, 0);
    EXPECT_LE(p.lb.value, 99);
    EXPECT_TRUE(p.op == 0 || p.op == 1);
    EXPECT_LE(gbk::Length(p.body), 25 * qvind::kParameterPieceBytes + 200);
    std::vector<std::string> again;
    // What was read from damage must be writable again as a full list, or the next save would
    // store a broken one.
    qvind::WriteDocParameters(p, again);
    EXPECT_EQ(again.size(), 47u);
  }
}

TEST(YsZbGeneration, CodeLists) {
  using V = std::vector<std::string>;
  // 10101 lies under 101 and leaves no entry of its own, so three codes give two, each with the
  // group digit put in front.
  EXPECT_EQ(qvind::ParseCodeList("101;10101;102", '9'), (V{"9101", "9102"}));
  EXPECT_EQ(qvind::ParseCodeList("101;;10101", '9'), (V{"9101"}));
  // The order of first appearance stays, without sorting, and the second 102 is dropped.
  EXPECT_EQ(qvind::ParseCodeList("102;101;102", '6'), (V{"6102", "6101"}));
  EXPECT_EQ(qvind::ParseCodeList("", '6'), V{});
  EXPECT_EQ(qvind::ParseCodeList(";;x1;", '6'), V{});
  // Each turn adds four characters, so the list ends at exactly 1000 with 250 codes: 100, 104 and
  // so on to 996, then 25 repeats from 100 to 196.
  std::string long_list;
  while (long_list.size() < 1000) long_list += std::to_string(100 + long_list.size() % 900) + ";";
  const V many = qvind::ParseCodeList(long_list.substr(0, 1000), '9');
  EXPECT_FALSE(many.empty());
  for (const std::string& code : many) EXPECT_EQ(code[0], '9');
  // A separator is added only where one is missing: none before the first code of an empty text,
  // and no second one after "101;".
  EXPECT_EQ(qvind::AppendCodes("", {"101", "102"}), "101;102");
  EXPECT_EQ(qvind::AppendCodes("101", {"102"}), "101;102");
  EXPECT_EQ(qvind::AppendCodes("101;", {"102"}), "101;102");
}

}  // namespace
