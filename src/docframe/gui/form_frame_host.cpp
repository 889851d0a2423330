/*
 * Puts table documents into frames inside an MDI area and keeps the main window's menus, bars and
 * template box in step with them. No map from document to frame is kept: FrameOf searches the area
 * each time, so a frame can be found only while it is in the area. CreateFrame therefore comes
 * first; InitialUpdateFrame and RebuildMenu do nothing for a document without a frame. The
 * registered frame classes are static and shared by all hosts.
 */
#include "docframe/gui/form_frame_host.h"

#include <map>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QTimer>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

#include "docframe/doc_template.h"
#include "docframe/forth_view.h"
#include "docframe/gui/document_menu_bar.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/qv_public_sheet_dlg.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_data_type_windows.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/qv_app.h"
#include "ui/guarded.h"

CFormFrameHost::CFormFrameHost(std::function<QMdiArea*()> area, std::function<QMenuBar*()> menuBar)
    : area_(std::move(area)), menuBar_(std::move(menuBar)) {}

// Looked up anew on each call, so the host can be constructed before the main window exists.
// Callers must expect null.
QMenuBar* CFormFrameHost::MenuBar() const {
  if (menuBar_) return menuBar_();
  CQvMainFrm* main = GetMainFrame();
  return main != nullptr ? main->menuBar() : nullptr;
}

QMdiArea* CFormFrameHost::Area() const {
  if (area_) return area_();
  CQvMainFrm* main = GetMainFrame();
  return main != nullptr ? main->MdiClient() : nullptr;
}

CFormChildFrm* CFormFrameHost::FrameOf(const CQvDoc& document) const {
  QMdiArea* area = Area();
  if (area == nullptr) return nullptr;
  for (QMdiSubWindow* w : area->subWindowList()) {
    // The area may hold subwindows of other kinds; the cast gives null for them and they are
    // skipped. Documents are matched by address, not by title or content.
    auto* frame = qobject_cast<CFormChildFrm*>(w);
    if (frame != nullptr && frame->Document() == &document) return frame;
  }
  return nullptr;
}

namespace {
std::map<std::string, CFormFrameHost::FrameFactory>& FrameClasses() {
  static std::map<std::string, CFormFrameHost::FrameFactory> classes;
  return classes;
}
}  // namespace

// Installing under a name already taken replaces the earlier factory for later frames; frames
// already open keep their class. Removing an unknown name does nothing.
void CFormFrameHost::InstallFrameClass(const std::string& name, FrameFactory factory) {
  if (factory)
    FrameClasses()[name] = std::move(factory);
  else
    FrameClasses().erase(name);
}

bool CFormFrameHost::CreateFrame(CQvDoc& document, const CQvDocTemplate& docTemplate) {
  // A kind opens in its module's frame when one is installed, else in the form frame.
  QMdiArea* area = Area();
  // The document must already have a view, since the frame is constructed around it. The test
  // comes before anything is made, so a false return leaves nothing to undo.
  CForthView* view = document.GetFirstView();
  if (area == nullptr || view == nullptr) return false;
  const auto made = FrameClasses().find(docTemplate.GetFrameClass());
  CFormChildFrm* frame =
      made != FrameClasses().end() ? made->second(document, view) : new CFormChildFrm(document, view);
  area->addSubWindow(frame);
  if (CDocumentMenuBar* menus = CDocumentMenuBar::Of(MenuBar())) menus->Watch(area);
  return true;
}

void CFormFrameHost::InitialUpdateFrame(CQvDoc& document, bool visible) {
  CFormChildFrm* frame = FrameOf(document);
  if (frame == nullptr) return;
  // The title is set after the frame was made.
  frame->setWindowTitle(QString::fromStdString(document.GetTitle()));
  // A document opened invisibly skips only the activation; its view is still initialised.
  if (visible) frame->ActivateFrame();
  if (CForthView* view = document.GetFirstView()) view->OnInitialUpdate();
  frame->InstallContextKeys();  // the view's right-click menu stands now
  frame->UpdatePanes();  // the view now knows whether it may be changed
}

void CFormFrameHost::RebuildMenu(CQvDoc& document) {
  CFormChildFrm* frame = FrameOf(document);
  if (frame == nullptr) return;
  // The module's own menu as "设置(&S)", when it has one.
  QMenu* moduleMenu = nullptr;
  if (HasApp())
    if (CQvDataType* module = GetApp().FindDataType(document.GetModule()))
      if (CQvDataTypeWindows* windows = WindowsOf(*module)) moduleMenu = windows->LoadModuleMenu();
  // Also called with null when the module, its window half or its menu is absent.
  frame->SetModuleMenu(moduleMenu);
  if (CDocumentMenuBar* menus = CDocumentMenuBar::Of(MenuBar())) menus->Follow(Area());
}

void CFormFrameHost::DestroyFrames(CQvDoc& document) {
  // Removing the frame from the area is what ends the loop: FrameOf then finds the document's next
  // frame and finally none. With two frames the body runs twice and the third search returns null.
  while (CFormChildFrm* frame = FrameOf(document)) {
    if (QMdiArea* area = Area()) area->removeSubWindow(frame);
    frame->Release();
  }
  if (CDocumentMenuBar* menus = CDocumentMenuBar::Of(MenuBar())) menus->Follow(Area());
}

bool CFormFrameHost::HasActiveDocumentWindow() {
  QMdiArea* area = Area();
  // Any active subwindow counts, not only a CFormChildFrm.
  return area != nullptr && area->activeSubWindow() != nullptr;
}

void CFormFrameHost::ShowMainBars(bool show) {
  CQvMainFrm* main = GetMainFrame();
  if (main == nullptr) return;
  if (main->ToolBar() != nullptr) main->ToolBar()->setVisible(show);
  main->statusBar()->setVisible(show);
}

// The leading :: picks the free function; without it the method would call itself without end.
void CFormFrameHost::ShowTemplateBox(bool show) { ::ShowTemplateBox(show); }

void CFormFrameHost::ReselectTemplateTab() {
  CQvMainFrm* main = GetMainFrame();
  if (main == nullptr || main->TemplateBox() == nullptr) return;
  const int tab = main->TemplateBox()->CurrentTab();
  if (tab >= 0) main->TemplateBox()->SelectModule(tab);
}

void CFormFrameHost::RunPropertiesSheet(CQvDoc& document, const std::string& caption) {
  CQvPublicSheetDlg sheet(document, caption, GetMainFrame());
  sheet.exec();
}

void CFormFrameHost::RunLater(std::function<void()> task) {
  // With a zero delay the task starts only after control returns to the event loop, never inside
  // the caller. Whatever it holds by reference must live until then.
  QTimer::singleShot(0, qApp, [task = std::move(task)] { (void)qvui::Guarded(task); });
}
