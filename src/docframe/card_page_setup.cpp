// The card page and its stored settings: loading them into the page, the page-setup
// dialog's start and its result.

#include "docframe/card_page.h"
#include "shell/qv_app.h"

namespace {

// A function-local static is built on first use, so a prompt can be set even while other files'
// statics are still being initialised.
docframe::CardPageSetupPrompt& Prompt() {
  static docframe::CardPageSetupPrompt prompt;
  return prompt;
}

// A database passed in wins over the application's. Without an application object the result is
// null, which LoadPageSettings tests for and RunPageSetup hands on to the prompt.
CQvDatabase* SettingsDatabase(CQvDatabase* db) {
  if (db != nullptr) return db;
  return HasApp() ? GetApp().GetParameterDatabase() : nullptr;
}

}  // namespace

namespace docframe {

void SetCardPageSetupPrompt(CardPageSetupPrompt prompt) { Prompt() = std::move(prompt); }

const CardPageSetupPrompt& GetCardPageSetupPrompt() { return Prompt(); }

}  // namespace docframe

void CCardPage::LoadPageSettings(int key, int titleHeight, const std::string& titleText, CQvDatabase* db) {
  settingsKey = key;
  CCardPageSettings settings;
  settings.key = key;
  // Without a database the fresh settings keep their defaults, and the assignments below still put
  // those on the page.
  if (CQvDatabase* params = SettingsDatabase(db)) settings.Load(*params);
  title.SetTitle(titleHeight, settings.title.empty() ? titleText : settings.title);
  // Both sizes must be positive to count: a stored 800 by 0 leaves the page's own width and height
  // alone.
  if (settings.screenWidth > 0 && settings.screenHeight > 0) {
    screenWidth = settings.screenWidth;
    screenHeight = settings.screenHeight;
  }
  printLeft = settings.margins[CCardPageSettings::Left];
  printTop = settings.margins[CCardPageSettings::Top];
  printRight = settings.margins[CCardPageSettings::Right];
  printBottom = settings.margins[CCardPageSettings::Bottom];
  paperWidth = settings.paperWidth;
  paperLength = settings.paperLength;
  titleColor = settings.titleColor;
  bodyColor = settings.bodyColor;
  titleFont = settings.titleFont;
  bodyFont = settings.bodyFont;
  landscape = settings.landscape;
}

// Carries only the key, title and screen size. The other fields start at their defaults, and
// TakeSettings copies them back as the prompt leaves them.
CCardPageSettings CCardPage::CurrentSettings() const {
  CCardPageSettings settings;
  settings.key = settingsKey;
  settings.title = title.text;
  settings.screenWidth = screenWidth;
  settings.screenHeight = screenHeight;
  return settings;
}

void CCardPage::TakeSettings(const CCardPageSettings& settings) {
  // An empty title keeps the present one, so the title cannot be blanked this way.
  if (!settings.title.empty()) title.text = settings.title;
  printLeft = settings.margins[CCardPageSettings::Left];
  printTop = settings.margins[CCardPageSettings::Top];
  printRight = settings.margins[CCardPageSettings::Right];
  printBottom = settings.margins[CCardPageSettings::Bottom];
  if (settings.screenWidth > 0 && settings.screenHeight > 0) {
    screenWidth = settings.screenWidth;
    screenHeight = settings.screenHeight;
  }
  paperWidth = settings.paperWidth;
  paperLength = settings.paperLength;
  titleColor = settings.titleColor;
  bodyColor = settings.bodyColor;
  titleFont = settings.titleFont;
  bodyFont = settings.bodyFont;
  landscape = settings.landscape;
}

bool CCardPage::RunPageSetup(CQvDatabase* db) {
  const docframe::CardPageSetupPrompt& prompt = docframe::GetCardPageSetupPrompt();
  if (!prompt) return false;
  // The prompt edits a copy, so a refusal leaves the page unchanged. Laying the page out again is
  // left to the caller.
  CCardPageSettings settings = CurrentSettings();
  if (!prompt(settings, SettingsDatabase(db))) return false;
  TakeSettings(settings);
  return true;
}
