#pragma once
// Where the voucher window gets generated entry lines from: the entry-template dialogs
// and the exchange carry-over live in libraries above the voucher view, which installs
// them here (the accounting window library the template chooser and directory dialog,
// the books the template runner and the carry-over). A hook that is not installed makes
// its command do nothing.

#include <functional>
#include <string>
#include <vector>

#include "accounting/entry_template.h"
#include "accounting/voucher_records.h"

class CQvDatabase;

namespace qvacc {

struct VoucherLineSources {
  /// The template set-up dialog in choosing mode: true with the chosen number.
  std::function<bool(CQvDatabase& db, int& number)> chooseTemplate;
  /// The entry-template dialog for the voucher date: true on OK with its produced lines.
  std::function<bool(CQvDatabase& db, int number, int year, int month, int day, std::vector<CVoucherLine>& lines)>
      runTemplate;
  /// The template directory dialog in adding mode on the proposed template: true on OK
  /// with the template as it was stored.
  std::function<bool(CQvDatabase& db, CEntryTemplate& proposed)> addTemplate;
  /// The exchange carry-over lines of the business month; a message naming currencies
  /// without exchange-difference account (or "").
  std::function<std::vector<CVoucherLine>(const std::string& month, CQvDatabase& db, std::string& message)> fxCarryOver;
};

/// The installed sources; installers set the members they provide.
[[nodiscard]] VoucherLineSources& InstalledLineSources();

/// Stores the lines (summary, account, direction; no formulas) under the template just
/// added, RN 1, 2, ... in one transaction. On failure the template is deleted again and
/// the message says so; "" on success. Engine errors do not raise.
[[nodiscard]] std::string StoreLinesAsTemplate(const CEntryTemplate& t, const std::vector<CVoucherLine>& lines,
                                               CQvDatabase& db);
/// The same for template lines made elsewhere (their RN, account texts and formulas as
/// given): all in one transaction; on failure the template is deleted again and the
/// message says so; "" on success.
[[nodiscard]] std::string StoreTemplateLines(const CEntryTemplate& t, const std::vector<CEntryTemplateLine>& lines,
                                             CQvDatabase& db);

}  // namespace qvacc
