/*
 * Installs the double-entry document and view as a pair: only the document's name is tested, so a
 * second call installs neither of them again.
 */
#include "doubleentry/ck_voucher_classes.h"

#include "accounting/voucher_doc.h"
#include "accounting/voucher_view.h"
#include "docframe/class_factories.h"
#include "doubleentry/ck_doc.h"
#include "doubleentry/ck_view.h"

void qvde::InstallVoucherClasses() {
  qvacc::InstallVoucherClasses();
  if (!docframe::IsDocumentClassInstalled("CCkDoc")) {
    docframe::InstallDocumentClass("CCkDoc", docframe::MakeDocument<CCkDoc>());
    docframe::InstallViewClass("CCkView", docframe::MakeView<CCkView>());
  }
}
