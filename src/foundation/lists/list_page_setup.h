#pragma once
// The checks of the list page set-up dialog's OK, without widgets.

#include <optional>
#include <string>

#include "foundation/lists/list_print_settings.h"

namespace qvlist {

/// The control a refused page set-up sends the user back to.
enum class PageSetupField { Paper, LeftMargin, TopMargin };

struct PageSetupRefusal {
  std::string message;
  PageSetupField field;
};

/// Takes the typed paper text into the settings as the dialog edits them (paper upright)
/// and checks it with the margins, in this order: a text that does not begin with a
/// number "未录入有效的纸张宽度！"; no length after it keeps the length as it was; a width or
/// length below 500 "纸张术小！"; a width below the left and right margins
/// "纸张宽度无法与纸边距匹配！"; a length below the top and bottom margins
/// "纸张长度无法与纸边距匹配！". None when everything fits.
[[nodiscard]] std::optional<PageSetupRefusal> TakePaperText(const std::string& text, CListPrintSettings& settings);

}  // namespace qvlist
