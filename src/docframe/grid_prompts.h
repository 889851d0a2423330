#pragma once
// The dialogs of the grid's editing commands, as the Qt-free views reach them: the
// window library installs them; without one the commands that need them do nothing.

#include <functional>
#include <optional>
#include <string>

class CQvDatabase;
class CFormPrintSettings;

namespace docframe {

/// What the find dialog starts with and leaves behind.
struct FindRequest {
  bool findOnly = true;         // Find (true) or Replace (false)
  std::string findText;         // in: the proposal; out: the text to find
  std::string replaceText;      // in: the proposal; out: the text to put in (Replace)
  bool matchWholeCell = false;  // out: "全部匹配"
  CQvDatabase* database = nullptr;  // the year database keeping the histories; may be null
};

/// True when accepted (the request then holds the texts).
using FindPrompt = std::function<bool(FindRequest& request)>;
/// The calculator with its starting expression; the result text on OK.
using CalculatorPrompt = std::function<std::optional<std::string>(bool writeBack, const std::string& expression)>;
/// The page setup on a copy of the settings for a form kind; true when accepted.
using PageSetupPrompt = std::function<bool(CFormPrintSettings& settings, int formKind)>;

void SetFindPrompt(FindPrompt prompt);
void SetCalculatorPrompt(CalculatorPrompt prompt);
void SetPageSetupPrompt(PageSetupPrompt prompt);
[[nodiscard]] const FindPrompt& GetFindPrompt();
[[nodiscard]] const CalculatorPrompt& GetCalculatorPrompt();
[[nodiscard]] const PageSetupPrompt& GetPageSetupPrompt();

}  // namespace docframe
