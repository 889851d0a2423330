// The books' document and view classes, installed under their names for the accounting
// module's templates.

#include "books/interest_doc.h"
#include "books/marky_doc.h"
#include "books/zw_fasheng_doc.h"
#include "books/zw_sanl_doc.h"
#include "docframe/class_factories.h"

// Registers four document classes, with the view class belonging to each, under the names by which
// templates find them. The test on the document name makes a repeated call harmless to what is
// already installed. It also governs the view: if a document was installed elsewhere under one of
// these names, its view is not installed here and must come from that same place.
void qvbooks::InstallBookClasses() {
  if (!docframe::IsDocumentClassInstalled("CZwSanLDoc")) {
    docframe::InstallDocumentClass("CZwSanLDoc", docframe::MakeDocument<CZwSanLDoc>());
    docframe::InstallViewClass("CZwSanLView", docframe::MakeView<CZwSanLView>());
  }
  if (!docframe::IsDocumentClassInstalled("CZwFaShengEDoc")) {
    docframe::InstallDocumentClass("CZwFaShengEDoc", docframe::MakeDocument<CZwFaShengEDoc>());
    docframe::InstallViewClass("CZwFaShengEView", docframe::MakeView<CZwFaShengEView>());
  }
  if (!docframe::IsDocumentClassInstalled("CMarkyDoc")) {
    docframe::InstallDocumentClass("CMarkyDoc", docframe::MakeDocument<CMarkyDoc>());
    docframe::InstallViewClass("CMarkyView", docframe::MakeView<CMarkyView>());
  }
  if (!docframe::IsDocumentClassInstalled("CQvxmDoc3")) {
    docframe::InstallDocumentClass("CQvxmDoc3", docframe::MakeDocument<CQvxmDoc3>());
    docframe::InstallViewClass("CQvxmView3", docframe::MakeView<CQvxmView3>());
  }
}
