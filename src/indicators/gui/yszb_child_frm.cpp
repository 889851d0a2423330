/*
 * Builds the window that joins a head form to the grid, sends print commands to the half that has
 * the focus, and registers the window and dialog factories. InstallIndicatorDocWindows only stores
 * functions; windows and dialogs are made later, when those functions are called. The form and the
 * grid share one document, and a callback on the grid keeps the form in step with it.
 */
#include "indicators/gui/yszb_child_frm.h"

#include <QApplication>
#include <QImage>
#include <QSplitter>

#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "indicators/gui/generate_from_budget_dlg.h"
#include "indicators/gui/open_indicator_doc_dlg.h"
#include "indicators/gui/yszb_form_view.h"
#include "indicators/yszb_doc.h"
#include "indicators/yszb_hooks.h"
#include "indicators/indicator_print_job.h"
#include "indicators/yszb_view.h"
#include "ui/qt_painter.h"

CYsZbChildFrm::CYsZbChildFrm(CYsZbDoc& document, CForthView* view, int form, int formHeight, QWidget* parent)
    : CFormChildFrm(document, view, parent) {
  // Any number other than 921 and 922 gets the third form.
  if (form == 921)
    form_ = new CYsZbFormView0(document);
  else if (form == 922)
    form_ = new CYsZbFormView1(document);
  else
    form_ = new CYsZbFormView2(document);
  SetSecondPane(form_, Qt::Vertical);
  // The head form stands above the grid.
  if (auto* splitter = qobject_cast<QSplitter*>(form_->parentWidget())) {
    // insertWidget moves a pane that is already in the splitter, so the form goes to the top. With
    // stretch 0 against 1, extra height goes to the grid.
    splitter->insertWidget(0, form_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({formHeight, 100});
  }
  form_->setMinimumHeight(formHeight / 2);
  if (auto* grid = dynamic_cast<CYsZbView*>(view)) {
    grid->onDocumentChanged = [this] { form_->UpdateFromDocument(); };
  }
  form_->InitialUpdate();
}

bool CYsZbChildFrm::OnCommand(int commandId) {
  constexpr int kPrintPreview = 57609;
  if (commandId == qvprint::kPrintCommand || commandId == kPrintPreview) {
    QWidget* focus = QApplication::focusWidget();
    // With the focus elsewhere, such as in the grid, the command goes on to the base class.
    if (focus != nullptr && form_->isAncestorOf(focus)) {
      qvprint::PrintRequest request;
      request.target = commandId == kPrintPreview ? qvprint::PrintTarget::Preview : qvprint::PrintTarget::Dialog;
      (void)form_->PrintDocument(request);
      return true;
    }
  }
  return CFormChildFrm::OnCommand(commandId);
}

void qvind::gui::InstallIndicatorDocWindows() {
  // Printed documents are laid out with the fonts' own metrics.
  static QImage device(1, 1, QImage::Format_RGB32);
  // Both objects are static because the installed pointer is used after this function returns; the
  // image comes first since the measure keeps working on it.
  static const qvui::QtTextMeasure measure(&device);
  qvind::InstallPrintMeasure(&measure);
  struct Frame {
    const char* name;
    int form;
    int height;
  };
  for (const Frame f : {Frame{"CYsZbChildFrm0", 921, 70}, Frame{"CYsZbChildFrm1", 922, 145},
                        Frame{"CYsZbChildFrm2", 923, 270}}) {
    CFormFrameHost::InstallFrameClass(f.name, [f](CQvDoc& document, CForthView* view) -> CFormChildFrm* {
      auto* doc = dynamic_cast<CYsZbDoc*>(&document);
      // A document of another class still gets a window, without a head form.
      if (doc == nullptr) return new CFormChildFrm(document, view);
      return new CYsZbChildFrm(*doc, view, f.form, f.height);
    });
  }
  qvind::InstallIndicatorOpenDialog([](CQvDatabase& db, qvind::IndicatorOpenRequest& request) {
    COpenIndicatorDocDlg dlg(db, request, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted) return false;
    // The caller's request is overwritten only on OK, so cancelling leaves it as it was.
    request = dlg.Request();
    return true;
  });
  qvind::InstallGenerationDialog([](CQvDatabase& db, qvind::GenerationLists& lists) {
    CGenerateFromDeptBudgetDlg dlg(db, lists, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted) return false;
    lists = dlg.Lists();
    return true;
  });
}
