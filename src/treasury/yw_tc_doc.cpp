/*
 * Asks for the pooling month through a dialog installed once for the program, keeps the generated
 * voucher's month and number as the key, and passes that key on as the document's only parameter.
 */
#include "treasury/yw_tc_doc.h"

#include <utility>

#include "docframe/class_factories.h"
#include "treasury/pooling_voucher.h"
#include "treasury/yw_book_doc.h"
#include "treasury/yw_book_view.h"
#include "treasury/yw_view.h"

namespace {

CYwTcDoc::PoolingDialog& Dialog() {
  static CYwTcDoc::PoolingDialog dialog;
  return dialog;
}

}  // namespace

void CYwTcDoc::InstallDialog(PoolingDialog dialog) { Dialog() = std::move(dialog); }

bool CYwTcDoc::AskConditions(bool open) {
  // Cleared before anything can fail, so a cancelled opening leaves no key of an earlier voucher.
  m_key.clear();
  if (!open || m_pDatabase == nullptr || !Dialog()) return false;
  const std::string proposed = qvtreasury::ProposedPoolingMonth(*m_pDatabase);
  std::string month;
  std::string number;
  if (!Dialog()(*m_pDatabase, proposed, month, number)) return false;
  // Month "03" and number "12" give "03_12".
  m_key = month + "_" + number;
  return SetParameters({m_key});
}

void qvtreasury::InstallExtraBudgetClasses() {
  docframe::InstallDocumentClass("CYwBookDoc", docframe::MakeDocument<CYwBookDoc>());
  docframe::InstallDocumentClass("CYwTcDoc", docframe::MakeDocument<CYwTcDoc>());
  docframe::InstallViewClass("CYwBookView", docframe::MakeView<CYwBookView>());
  docframe::InstallViewClass("CYwView", docframe::MakeView<CYwView>());
}
