// The layout of printed indicator documents with fixed-pitch metrics (every GBK byte
// half the font height wide): line breaks, pages, the number line and the note rules.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "indicators/indicator_page_layout.h"
#include "recording_painter.h"

namespace {

using qvind::PrintFont;

const RecordingTextMeasure kMeasure;

std::vector<std::string> Break(const std::string& text, int width, bool indent = false) {
  QvLogFont font;
  font.height = 10;  // a Chinese character is 10 wide, a digit 5
  std::vector<std::string> lines;
  const int count = qvind::BreakLines(kMeasure, font, width, indent, text, lines);
  EXPECT_EQ(count, static_cast<int>(lines.size()));
  return lines;
}

using Lines = std::vector<std::string>;

TEST(IndicatorLayout, LineBreaksKeepPunctuationBracketsAndNumbersTogether) {
  struct Case {
    const char* text;
    int width;
    Lines lines;
  } cases[] = {
      {"一二三四五六", 40, {"一二三四", "五六"}},
      {"一二三四。五", 40, {"一二三", "四。五"}},    // "。" pulls the last character down
      {"一二三四）五", 40, {"一二三", "四）五"}},    // so does a closing bracket
      {"一二三四］五", 40, {"一二三", "四］五"}},
      {"一二三四”五", 40, {"一二三四", "”五"}},      // kind 11 is not among them
      {"一二三四。", 40, {"一二三", "四。"}},
      {"一二三（四五", 40, {"一二三", "（四五"}},    // an opening bracket moves down
      {"一二三〔四五", 40, {"一二三", "〔四五"}},
      {"一二12.50元", 40, {"一二", "12.50元"}},      // a number is never split
      {"12345678901", 40, {"12345678", "901"}},       // unless it is the whole line
      {"1.2.3.4.5.6.7.8.9", 40, {"1.2.3.4.", "5.6.7.8.", "9"}},  // never an empty line
      {"一\r\n\r\n二三", 40, {"一", "", "二三"}},
      {"一二三", 3, {"一", "二", "三"}},              // narrower than a character
      {"一。二", 3, {"一", "。", "二"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Break(c.text, c.width), c.lines) << c.text;
  EXPECT_EQ(Break("甲乙丙丁戊\r\n  己", 60, true), (Lines{"    甲乙丙丁", "戊", "    己"}));
}

// Settings in dots as the tests measure them: a page of 1000 x 800, margins 100, every
// font 10 high, spacing 1 (lines advance 20), number line 50, title line 120.
CIndicatorPrintSettings Dots() {
  CIndicatorPrintSettings s;
  s.paperWidth = 1000;
  s.paperLength = 800;
  s.margins = {100, 100, 100, 100};
  s.numberLine = 50;
  s.titleLine = 120;
  for (QvLogFont& f : s.fonts) f.height = 10;
  return s;
}

qvind::DocumentPrintInput Input(const std::string& text) {
  qvind::DocumentPrintInput in;
  in.title = "关于下达经费的通知";
  in.text = text;
  in.copyTo = "抄送：\r\n市财政局";
  in.number = "财预〔2026〕12号";
  return in;
}

const qvind::PlannedText& TextOf(const qvind::PagePlan& plan, const std::string& text) {
  for (const qvind::PlannedText& t : plan.texts)
    if (t.text == text) return t;
  static const qvind::PlannedText none;
  ADD_FAILURE() << "no text " << text;
  return none;
}

TEST(IndicatorLayout, PlanPlacesEveryBlockAndTheNoteRules) {
  const qvind::PagePlan plan =
      qvind::PlanDocument(Dots(), Input("一中：\r\n    正文\r\n市财政局\r\n二○二六年三月一日"), kMeasure);
  ASSERT_EQ(plan.pages, 1);
  const qvind::PlannedText& number = TextOf(plan, "财预〔2026〕12号");
  EXPECT_EQ(number.top, 50);
  EXPECT_EQ(number.align, qvdraw::Align::Centre);
  EXPECT_EQ(TextOf(plan, "签发：      ").align, qvdraw::Align::Right);  // no signer: six blanks
  EXPECT_EQ(TextOf(plan, "关于下达经费的通知").top, 120);
  EXPECT_EQ(TextOf(plan, "一中：").top, 160);  // after one blank line
  EXPECT_EQ(TextOf(plan, "    正文").top, 180);
  // Issuing unit and date right-aligned and centred on each other.
  EXPECT_EQ(TextOf(plan, "市财政局     ").top, 200);
  EXPECT_EQ(TextOf(plan, "二○二六年三月一日").align, qvdraw::Align::Right);
  // Two note lines at the foot (bottom 700): 700 - 10 - 20 = 670.
  EXPECT_EQ(TextOf(plan, "抄送：").top, 670);
  EXPECT_EQ(TextOf(plan, "市财政局").top, 700 - 10);
  // Rules "1;3;4": top + k x (10 + 10) - 5.
  std::vector<int> ys;
  for (const qvind::PlannedRule& r : plan.rules) ys.push_back(r.y);
  EXPECT_EQ(ys, (std::vector<int>{685, 725, 745}));
  EXPECT_EQ(plan.rules.at(0).width, 3);
  EXPECT_EQ(plan.rules.at(0).left, 100);
  EXPECT_EQ(plan.rules.at(0).right, 900);
}

TEST(IndicatorLayout, PagesFollowTheTextAndTooShortTextsAreRefused) {
  CIndicatorPrintSettings s = Dots();
  EXPECT_EQ(qvind::Paginate(s, Input("一中：\r\n二○二六年三月一日"), kMeasure), -1);
  s.unitAtEnd = 0;
  EXPECT_EQ(qvind::Paginate(s, Input("一中：\r\n二○二六年三月一日"), kMeasure), 1);
  s.unitAtEnd = 1;
  // 30 body lines of 20 each from 180: the bottom (700) is passed once.
  std::string body;
  for (int i = 0; i < 30; ++i) body += "段落\r\n";
  const qvind::PagePlan plan = qvind::PlanDocument(s, Input("一中：\r\n" + body + "单位\r\n日期"), kMeasure);
  EXPECT_EQ(plan.pages, 2);
  EXPECT_EQ(TextOf(plan, "日期").page, 2);
  EXPECT_EQ(TextOf(plan, "抄送：").page, 2);
  int onFirst = 0;
  for (const qvind::PlannedText& t : plan.texts) onFirst += t.page == 1 ? 1 : 0;
  EXPECT_GT(onFirst, 20);
  // No copy-to text: no note lines and no rules.
  qvind::DocumentPrintInput in = Input("一中：\r\n正文\r\n单位\r\n日期");
  in.copyTo.clear();
  EXPECT_TRUE(qvind::PlanDocument(s, in, kMeasure).rules.empty());
}

TEST(IndicatorLayout, SettingsBecomePrinterDots) {
  CIndicatorPrintSettings s;
  const CIndicatorPrintSettings d = qvind::ToPrinterDots(s, 600, 300);
  EXPECT_EQ(d.paperWidth, 4961);   // 2100 x 600 x 0.003937824 = 4961.66
  EXPECT_EQ(d.paperLength, 3508);  // 2970 x 300 x 0.003937824 = 3508.6
  EXPECT_EQ(d.margins[CIndicatorPrintSettings::kLeft], 472);
  EXPECT_EQ(d.titleLine, 2126);
  EXPECT_EQ(d.Font(PrintFont::Title).height, 84);  // 28 hundredths of an inch at 300 dpi
}

TEST(IndicatorLayout, HostileTextsAndSettingsAlwaysEnd) {
  std::mt19937 random(53);
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  const std::string pieces[] = {"一", "。", "（", "1", ".", "，", "\r\n", " ", "\t", "a", "”"};
  int rounds = 0;
  while (std::chrono::steady_clock::now() < stop && rounds < 300) {
    CIndicatorPrintSettings s = Dots();
    const int widths[] = {1000, 201, 0, -50, 1000000};
    s.paperWidth = widths[random() % 5];
    s.paperLength = widths[random() % 5];
    const int heights[] = {0, -5, 10, 1000000};
    for (QvLogFont& f : s.fonts) f.height = heights[random() % 4];
    s.lineSpacing = random() % 2 ? 0.0 : 3.0;
    s.ruleLines = random() % 2 ? "1;x;;99999" : "0;10";
    std::string text;
    const int length = static_cast<int>(random() % 2000);
    for (int i = 0; i < length; ++i) text += pieces[random() % std::size(pieces)];
    qvind::DocumentPrintInput in = Input(text);
    in.copyTo = text.substr(0, text.size() / 3);
    const qvind::PagePlan plan = qvind::PlanDocument(s, in, kMeasure);
    EXPECT_TRUE(plan.pages == -1 || plan.pages >= 1);
    ++rounds;
  }
  // Long texts without a break, and of punctuation only, at the narrowest width.
  for (const std::string& piece : {std::string("一"), std::string("。")}) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += piece;
    EXPECT_EQ(Break(text, 3).size(), 100000u);
    EXPECT_GT(qvind::Paginate(Dots(), Input("一中：\r\n" + text + "\r\n单位\r\n日期"), kMeasure), 1);
  }
}

}  // namespace
