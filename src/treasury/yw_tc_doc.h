#pragma once
// The pooling voucher of the extra-budgetary form (计提统筹, kind 238, frame CCkpzChild,
// view CCkView): opening it asks for the month, generates the month's pooling voucher
// (qvtreasury/pooling_voucher.h, through the dialog the window library installs) and
// then shows that voucher like any double-entry voucher. File New makes nothing.

#include <functional>
#include <string>

#include "doubleentry/ck_doc.h"

class CQvDatabase;

class CYwTcDoc : public CCkDoc {
 public:
  static constexpr int kKind = 238;

  /// File New: false without a message. Open: the pooling dialog on the proposed month
  /// (qvtreasury::ProposedPoolingMonth); Cancel: false; after OK the key "%s_%s" of the
  /// generated voucher's month and number, and the opening goes on when that voucher
  /// exists (it is then loaded).
  [[nodiscard]] bool AskConditions(bool open) override;
  /// The key of the voucher shown ("" before a generation).
  [[nodiscard]] const std::string& Key() const { return m_key; }

  /// The generating dialog: the database and the proposed month; true after a voucher
  /// was generated and stored, with its month and number.
  using PoolingDialog =
      std::function<bool(CQvDatabase& db, const std::string& month, std::string& voucherMonth, std::string& number)>;
  /// Installed by the window library; without one the document does not open.
  static void InstallDialog(PoolingDialog dialog);

 private:
  std::string m_key;
};
