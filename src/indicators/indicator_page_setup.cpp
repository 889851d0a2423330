// The control-free decisions of the page setup dialog of indicator documents.

#include "indicators/indicator_page_setup.h"

#include "foundation/numbers.h"
#include "foundation/printing/paper_text.h"
#include "foundation/text_helpers.h"

namespace qvind {

namespace {

int Number(const std::string& text) { return TextToInt(TrimChars(text, " "), 0); }

// Up to six decimals, no separators: 1.5 -> "1.5", 1 -> "1".
std::string SpacingText(double v) {
  std::string t = FormatString("%.6f", v);
  while (!t.empty() && t.back() == '0') t.pop_back();
  // Since "%.6f" has put a point before the zeros, stripping stops there at the latest: 10 becomes
  // "10.000000", then "10.", then "10", and not "1".
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

}  // namespace

// Codes -8 and -9 both concern the number alignment and take the default branch, as would a code
// added to Check without a case here.
int FocusControlFor(int code) {
  switch (code) {
    case -1: return kSpacingEdit;
    case -2: return kPaperBox;
    case -3: return kLeftMarginEdit;
    case -4: return kTopMarginEdit;
    case -5: return kNumberLineEdit;
    case -6: return kTitleLineEdit;
    case -7: return kBlankLinesEdit;
    case -10: return kRuleLinesEdit;
    case -11: return kBracketList;
    case -12: return kThicknessList;
    default: return kAlignmentList;
  }
}

// The settings are written field by field before Check runs, so a refusal leaves them changed.
// With an unreadable paper text, the values down to the margins are already replaced and the later
// ones are not. A caller that needs the old values must keep a copy.
PageSetupVerdict ReadPageSetup(const PageSetupInput& in, CIndicatorPrintSettings& s) {
  s.lineSpacing = TextToDouble(TrimChars(in.spacing, " "));
  s.numberLine = Number(in.numberLine);
  s.titleLine = Number(in.titleLine);
  s.blankLinesBeforeUnit = Number(in.blankLines);
  for (int i = 0; i < 4; ++i) s.margins[static_cast<std::size_t>(i)] = Number(in.margins[i]);
  const std::optional<qvprint::TypedPaper> paper = qvprint::ReadPaperText(TrimChars(in.paper, " "));
  if (!paper) return {false, "未录入有效的纸张宽度！", kPaperBox};
  s.paperWidth = paper->width;
  // A width typed without a length gives length 0, which Check refuses with -2, so the focus lands
  // on the paper box.
  s.paperLength = paper->length.value_or(0);
  s.ruleLines = in.ruleLines;
  s.signerLine = in.signer ? 1 : 0;
  s.numberAlignment = in.alignment;
  s.unitAtEnd = in.unitAtEnd ? 1 : 0;
  s.yearInWord = in.yearInWord ? 1 : 0;
  s.yearBracket = in.bracket;
  // List entries count from 0 and thickness from 1. No choice (-1) becomes 0, which Check refuses
  // with -12. PageSetupInputOf subtracts the 1 again.
  s.ruleThickness = in.thickness + 1;
  const SettingsCheck check = s.Check();
  if (!check.Ok()) return {false, check.message, FocusControlFor(check.code)};
  return {true, {}, 0};
}

PageSetupInput PageSetupInputOf(const CIndicatorPrintSettings& s) {
  PageSetupInput in;
  in.paper = qvprint::PaperTextOf(s.paperWidth, s.paperLength);
  in.spacing = SpacingText(s.lineSpacing);
  in.numberLine = std::to_string(s.numberLine);
  in.titleLine = std::to_string(s.titleLine);
  in.blankLines = std::to_string(s.blankLinesBeforeUnit);
  for (int i = 0; i < 4; ++i) in.margins[i] = std::to_string(s.margins[static_cast<std::size_t>(i)]);
  in.ruleLines = s.ruleLines;
  in.signer = s.signerLine != 0;
  in.alignment = s.numberAlignment;
  in.unitAtEnd = s.unitAtEnd != 0;
  in.yearInWord = s.yearInWord != 0;
  in.bracket = s.yearBracket;
  in.thickness = s.ruleThickness - 1;
  return in;
}

}  // namespace qvind
