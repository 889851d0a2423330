#include "docframe/gui/form_frame_host.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

#include "docframe/gui/form_child_frm.h"
#include "docframe/module_api.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"

CFormFrameHost::CFormFrameHost(std::function<QMdiArea*()> area) : area_(std::move(area)) {}

QMdiArea* CFormFrameHost::Area() const {
  if (area_) return area_();
  CQvMainFrm* main = GetMainFrame();
  return main != nullptr ? main->MdiClient() : nullptr;
}

CFormChildFrm* CFormFrameHost::FrameOf(const CQvDoc& document) const {
  QMdiArea* area = Area();
  if (area == nullptr) return nullptr;
  for (QMdiSubWindow* w : area->subWindowList()) {
    auto* frame = qobject_cast<CFormChildFrm*>(w);
    if (frame != nullptr && frame->Document() == &document) return frame;
  }
  return nullptr;
}

bool CFormFrameHost::CreateFrame(CQvDoc& document, const CQvDocTemplate&) {
  // Every kind opens in the form frame until a module brings a frame of its own.
  QMdiArea* area = Area();
  CForthView* view = document.GetFirstView();
  if (area == nullptr || view == nullptr) return false;
  auto* frame = new CFormChildFrm(document, view);
  area->addSubWindow(frame);
  return true;
}

void CFormFrameHost::InitialUpdateFrame(CQvDoc& document, bool visible) {
  CFormChildFrm* frame = FrameOf(document);
  if (frame == nullptr) return;
  // The title is set after the frame was made.
  frame->setWindowTitle(QString::fromStdString(document.GetTitle()));
  if (visible) frame->ActivateFrame();
  if (CForthView* view = document.GetFirstView()) view->OnInitialUpdate();
}

void CFormFrameHost::RebuildMenu(CQvDoc&) {
  // The document's own menu bar is not composed yet: the main menu stays.
}

void CFormFrameHost::DestroyFrames(CQvDoc& document) {
  while (CFormChildFrm* frame = FrameOf(document)) {
    if (QMdiArea* area = Area()) area->removeSubWindow(frame);
    frame->Release();
  }
}

bool CFormFrameHost::HasActiveDocumentWindow() {
  QMdiArea* area = Area();
  return area != nullptr && area->activeSubWindow() != nullptr;
}

void CFormFrameHost::ShowMainBars(bool show) {
  CQvMainFrm* main = GetMainFrame();
  if (main == nullptr) return;
  if (main->ToolBar() != nullptr) main->ToolBar()->setVisible(show);
  main->statusBar()->setVisible(show);
}

void CFormFrameHost::ShowTemplateBox(bool show) { ::ShowTemplateBox(show); }

void CFormFrameHost::ReselectTemplateTab() {
  CQvMainFrm* main = GetMainFrame();
  if (main == nullptr || main->TemplateBox() == nullptr) return;
  const int tab = main->TemplateBox()->CurrentTab();
  if (tab >= 0) main->TemplateBox()->SelectModule(tab);
}

void CFormFrameHost::RunPropertiesSheet(CQvDoc&, const std::string&) {
  // The document-properties sheet is not built yet.
}
