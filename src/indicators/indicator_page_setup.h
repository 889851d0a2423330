#pragma once
// What the page setup dialog of indicator documents (dialog 932, "指标文书页面设置")
// decides without its controls: the typed texts read into the settings, the control
// that gets the focus for a refused value, and the enabling rules.

#include <string>

#include "indicators/indicator_print_settings.h"

namespace qvind {

/// The dialog's number and the application command that opens it.
inline constexpr int kPageSetupDialog = 932;
inline constexpr int kPageSetupCommand = 44412;
/// The indicator module's right to change the settings (指标文书打印页面设置).
inline constexpr const char* kPageSetupRight = "02";

/// Control ids of dialog 932.
enum PageSetupControl : int {
  kPaperBox = 1039,
  kSpacingEdit = 1040,
  kNumberLineEdit = 1042,
  kTitleLineEdit = 1043,
  kBlankLinesEdit = 1044,
  kTopMarginEdit = 1045,
  kBottomMarginEdit = 1046,
  kLeftMarginEdit = 1047,
  kRightMarginEdit = 1048,
  kRuleLinesEdit = 1049,
  kSignerCheck = 1072,
  kAlignmentList = 1073,
  kUnitAtEndCheck = 1074,
  kBracketList = 1075,
  kYearInWordCheck = 1076,
  kThicknessList = 1077,
};

/// The texts and choices of the dialog's controls when OK is pressed.
struct PageSetupInput {
  std::string paper;
  std::string spacing;
  std::string numberLine;
  std::string titleLine;
  std::string blankLines;
  std::string margins[4];  // left, top, right, bottom
  std::string ruleLines;
  bool signer = true;
  int alignment = 1;  // -1: none chosen
  bool unitAtEnd = true;
  bool yearInWord = false;
  int bracket = 4;    // -1: none chosen
  int thickness = 2;  // the entry chosen: thickness - 1
};

/// The verdict of OK: usable, or the message and the control to focus.
struct PageSetupVerdict {
  bool ok = false;
  std::string message;
  int focus = 0;
};

/// Reads the input into the settings (numbers that do not read are 0) and checks them:
/// a paper text that does not begin with a number "%d" writes refuses with
/// "未录入有效的纸张宽度！" on the paper box; then CIndicatorPrintSettings::Check, its
/// message and the control of the failing value. Nothing is shown.
[[nodiscard]] PageSetupVerdict ReadPageSetup(const PageSetupInput& input, CIndicatorPrintSettings& settings);
/// The input that shows the settings (the paper as its list entry or "%d x %d 自定义").
[[nodiscard]] PageSetupInput PageSetupInputOf(const CIndicatorPrintSettings& settings);
/// The control that gets the focus for a code of CIndicatorPrintSettings::Check.
[[nodiscard]] int FocusControlFor(int code);
/// The year-bracket list is usable only while the year is not in the number word.
[[nodiscard]] inline bool BracketListEnabled(bool yearInWord) { return !yearInWord; }

}  // namespace qvind
