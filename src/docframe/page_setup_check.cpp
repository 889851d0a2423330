/*
 * Converts page measures between the texts of the edits, in millimetres, and the settings, in
 * tenths. ApplyPageSetup reads and checks the edits one after another and writes only when the
 * last check has passed, so a refusal never leaves the settings half changed. SpinStep applies its
 * own limits to values held as numbers and does not touch the settings.
 */
#include "docframe/page_setup_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/form_print_settings.h"

namespace docframe {

bool ReadMillimetres(std::string_view text, double& value) {
  if (text.empty()) {
    value = 0;
    return false;
  }
  // A minus sign or a blank is refused here as well, which is why the margin checks in
  // ApplyPageSetup test no lower bound.
  for (char c : text)
    if ((c < '0' || c > '9') && c != '.') {
      value = -1;
      return false;
    }
  value = StrToDoubleC(std::string(text).c_str());
  return true;
}

int ToTenths(double millimetres) {
  // The cast cuts toward zero, so the nudge points away from zero. It repairs binary error only
  // and does not round: 12.37 becomes 123.7 and is stored as 123.
  const double tenths = millimetres * 10;
  // Every value reaching here has passed its range check, so it fits an int.
  return static_cast<int>(tenths + (tenths >= 0 ? 1e-6 : -1e-6));
}

std::string MillimetreText(int tenths) { return FormatString("%.1lf", tenths / 10.0); }

PageSetupTexts PageSetupTextsOf(const CFormPrintSettings& settings) {
  const auto& page = settings.page;
  PageSetupTexts texts;
  texts.width = MillimetreText(page[CFormPrintSettings::PageWidth]);
  texts.length = MillimetreText(page[CFormPrintSettings::PageLength]);
  texts.spacing = MillimetreText(page[CFormPrintSettings::PageRow]);
  texts.top = MillimetreText(page[CFormPrintSettings::PageTop]);
  texts.bottom = MillimetreText(page[CFormPrintSettings::PageBottom]);
  texts.left = MillimetreText(page[CFormPrintSettings::PageLeft]);
  texts.right = MillimetreText(page[CFormPrintSettings::PageRight]);
  return texts;
}

PageSetupVerdict ApplyPageSetup(const PageSetupTexts& texts, bool portrait, CFormPrintSettings& settings) {
  auto refuse = [](PageField field, std::string message) { return PageSetupVerdict{false, std::move(message), field}; };
  double width = 0, length = 0, spacing = 0, top = 0, bottom = 0, left = 0, right = 0;
  (void)ReadMillimetres(texts.width, width);
  // The read result can be ignored because a failed read gives 0 or -1, both below the minimum of
  // 10.
  if (width < 10 || width > 999) return refuse(PageField::Width, "无效的页面宽度，\r\r输入另一个数。");
  (void)ReadMillimetres(texts.length, length);
  if (length < 10 || length > 999) return refuse(PageField::Length, "无效的页面长度，\r\r输入另一个数。");
  // An unreadable spacing reads as -1, which must not pass as a spacing of size 1.
  if (!ReadMillimetres(texts.spacing, spacing) || spacing < 0.0001 || spacing > 999)
    return refuse(PageField::Spacing, "打印行间距无效，\r\r输入另一个数。");
  if (!ReadMillimetres(texts.top, top) || top >= length)
    return refuse(PageField::Top, "无效的页头长度，\r\r输入另一个数。");
  // At least 10 mm must remain between head and foot: with length 297 and top 150, a bottom of 137
  // passes and 138 is refused.
  if (!ReadMillimetres(texts.bottom, bottom) || length - (bottom + top) < 10)
    return refuse(PageField::Bottom,
                  "所给页面除去页头和页脚长度已没有打印区域，\r\r请重新调整页长、页头和页脚之间的长度。");
  if (!ReadMillimetres(texts.left, left) || left > width)
    return refuse(PageField::Left, "无效的页左边距，\r\r输入另一个数。");
  if (!ReadMillimetres(texts.right, right) || right > width)
    return refuse(PageField::Right, "无效的页右边距，\r\r输入另一个数。");
  // The margins were checked singly above; together they must leave 50 mm. A width of 210 accepts
  // a sum of 160 and refuses 161.
  if (width - 50 < left + right)
    return refuse(PageField::Width,
                  "所给页面除去左右边距外，已没有打印区域，\r\r请重新调整页宽、页左边距和页右边距之间的长度。");
  auto& page = settings.page;
  page[CFormPrintSettings::PageWidth] = ToTenths(width);
  page[CFormPrintSettings::PageLength] = ToTenths(length);
  page[CFormPrintSettings::PageRow] = ToTenths(spacing);
  page[CFormPrintSettings::PageTop] = ToTenths(top);
  page[CFormPrintSettings::PageBottom] = ToTenths(bottom);
  page[CFormPrintSettings::PageLeft] = ToTenths(left);
  page[CFormPrintSettings::PageRight] = ToTenths(right);
  // The PageCopies slot carries the orientation here: 1 for portrait, 0 otherwise.
  page[CFormPrintSettings::PageCopies] = portrait ? 1 : 0;
  return {true, {}, PageField::Width};
}

bool SpinStep(PageField field, bool up, PageSetupValues& values) {
  PageSetupValues next = values;
  // Rounding to a tenth stops repeated steps from piling up binary error, and it pulls finer
  // values onto the grid: 12.34 stepped up gives 12.4.
  next[field] = std::round((values[field] + (up ? 0.1 : -0.1)) * 10) / 10;
  // Both helpers read next by reference, so they measure the room left after the trial step.
  auto length = [&next] {
    return next[PageField::Length] - next[PageField::Top] - next[PageField::Bottom] - next[PageField::Spacing];
  };
  auto width = [&next] { return next[PageField::Width] - next[PageField::Left] - next[PageField::Right]; };
  bool refused = false;
  switch (field) {
    case PageField::Width:
      // The upper limit tests the value before the step, so 9999 still moves to 9999.1 and the
      // following step is refused.
      refused = up ? values[field] > 9999 : width() < 0;
      break;
    case PageField::Length:
      refused = up ? values[field] > 9999 : length() < 0;
      break;
    case PageField::Spacing:
    case PageField::Top:
    case PageField::Bottom:
      // Growing takes room from the printing area, so the remainder is tested; shrinking gives
      // room back, so only reaching zero matters, compared with a tolerance because the values are
      // doubles.
      refused = up ? length() < 0 : std::fabs(values[field]) < 0.00001;
      break;
    case PageField::Left:
    case PageField::Right:
      refused = up ? width() < 0 : std::fabs(values[field]) < 0.00001;
      break;
  }
  if (refused) return false;
  values = next;
  return true;
}

std::string ColorName(QvColor color) {
  struct Named {
    QvColor color;
    const char* name;
  };
  static const Named kNames[] = {
      {QvRgb(0, 0, 0), "黑色"},         {QvRgb(128, 0, 0), "深红色"},     {QvRgb(255, 0, 0), "红色"},
      {QvRgb(0, 128, 0), "绿色"},       {QvRgb(128, 128, 0), "橄榄色"},   {QvRgb(0, 255, 0), "浅绿色"},
      {QvRgb(255, 255, 0), "黄色"},     {QvRgb(0, 0, 128), "藏青色"},     {QvRgb(128, 0, 128), "紫色"},
      {QvRgb(0, 128, 128), "深青色"},   {QvRgb(128, 128, 128), "灰色"},   {QvRgb(192, 192, 192), "银色"},
      {QvRgb(0, 0, 255), "蓝色"},       {QvRgb(255, 0, 255), "紫红色"},   {QvRgb(0, 255, 255), "浅青色"},
      {QvRgb(255, 255, 255), "白色"},
  };
  for (const Named& named : kNames)
    if (named.color == (color & 0xFFFFFF)) return named.name;
  return "自定义色";
}

std::string FontStyleName(bool italic, int weight) {
  // Any weight other than 400 counts as bold, 300 as much as 700.
  if (!italic) return weight == 400 ? "常规" : "粗体";
  return weight == 400 ? "斜体" : "粗斜";
}

}  // namespace docframe
