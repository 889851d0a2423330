/*
 * Reads a typed paper size into the print settings and checks it against a minimum and the
 * margins, returning the first refusal with the field it concerns, or nothing when all checks
 * pass.
 */
#include "foundation/lists/list_page_setup.h"

#include "foundation/printing/paper_text.h"

namespace qvlist {

namespace {
constexpr int kSmallestPaper = 500;
}

std::optional<PageSetupRefusal> TakePaperText(const std::string& text, CListPrintSettings& s) {
  const std::optional<qvprint::TypedPaper> typed = qvprint::ReadPaperText(text);
  if (!typed) return PageSetupRefusal{"未录入有效的纸张宽度！", PageSetupField::Paper};
  s.paperWidth = typed->width;
  // A text without a length keeps the earlier length, which the checks below still test. Margins
  // that exactly add up to the paper size are accepted.
  if (typed->length) s.paperLength = *typed->length;
  if (s.paperWidth < kSmallestPaper || s.paperLength < kSmallestPaper)
    return PageSetupRefusal{"纸张术小！", PageSetupField::Paper};
  using S = CListPrintSettings;
  if (s.paperWidth < s.margins[S::Left] + s.margins[S::Right])
    return PageSetupRefusal{"纸张宽度无法与纸边距匹配！", PageSetupField::LeftMargin};
  if (s.paperLength < s.margins[S::Top] + s.margins[S::Bottom])
    return PageSetupRefusal{"纸张长度无法与纸边距匹配！", PageSetupField::TopMargin};
  return std::nullopt;
}

}  // namespace qvlist
