/*
 * Opens report documents, shows each in a window of the document area and keeps an entry for it
 * until it closes. The constructor first fills the empty default hooks with dialogs and a
 * catalogue refresh. An open then sets up the document, loads it or starts a new one, hands it to
 * a frame and lists the entry; with no area, the entry itself owns the document. Closing comes
 * back through the frame's onClosed callback, which drops the entry and restores the main window's
 * bars once no other window is visible.
 */
#include "report/gui/qvbb_doc_template.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "docframe/gui/document_menu_bar.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "report/gui/bb_data_type_gui.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_tree.h"
#include "report/gui/report_password_dlg.h"
#include "report/gui/sub_table_dlg.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "report/qvbb_doc.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/qv_app.h"
#include "ui/wait_box.h"

namespace {

void ShowMainBars(bool show) {
  CQvMainFrm* main = GetMainFrame();
  if (main == nullptr) return;
  if (main->ToolBar() != nullptr) main->ToolBar()->setVisible(show);
  main->statusBar()->setVisible(show);
  ::ShowTemplateBox(show);
}

// The main window's menu bar when the area is the main window's document area.
CDocumentMenuBar* MainMenus(QMdiArea* area) {
  CQvMainFrm* main = GetMainFrame();
  // An area from AreaProvider that is not the main window's own gets null here, and its report
  // windows then carry their own menu bars.
  if (main == nullptr || area == nullptr || area != main->MdiClient()) return nullptr;
  return CDocumentMenuBar::Of(main->menuBar());
}

// The save dialog of report files: a name the save would refuse is refused here, with
// the program's reason, before the dialog asks whether to replace the file; the dialog
// stays open for another name.
class ReportSaveDialog : public QFileDialog {
 public:
  ReportSaveDialog(QWidget* parent, QvbbDocHooks::SaveFileRefusal refusal)
      : QFileDialog(parent, QStringLiteral("保存报表文件"), QString(), QStringLiteral("Quvane报表文件(*.QVN)")),
        refusal_(std::move(refusal)) {
    setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending is completed before the check: "plan" is tested and saved as
    // "plan.QVN".
    setDefaultSuffix(QStringLiteral("QVN"));
    setOption(QFileDialog::DontConfirmOverwrite, false);
  }

  void accept() override {
    const QStringList files = selectedFiles();
    // A folder is gone into, as the dialog does.
    if (refusal_ && !files.isEmpty() && !QFileInfo(files.front()).isDir()) {
      // An empty reason means the name is accepted.
      const std::string why = refusal_(files.front().toStdString());
      if (!why.empty()) {
        ShowMessage(why, MessageIcon::Error);
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  QvbbDocHooks::SaveFileRefusal refusal_;
};

// The program's answers to what a report document asks.
void InstallProgramHooks() {
  QvbbDocHooks& hooks = CQvbbDoc::DefaultHooks();
  // Each hook is filled only when empty, so an answer installed earlier stays and a second
  // template changes nothing.
  if (!hooks.chooseSaveFile)
    hooks.chooseSaveFile = [](const QvbbDocHooks::SaveFileRefusal& refusal) -> std::optional<std::string> {
      ReportSaveDialog dlg(QApplication::activeWindow(), refusal);
      if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
      return dlg.selectedFiles().front().toStdString();
    };
  if (!hooks.askNewReport)
    hooks.askNewReport = [](int& number, std::string& name, std::string& upward) {
      // The sub-table dialog in its mode for the first save of a report.
      CQvDatabase* db = GetYearDatabase();
      // Without a year database the answer is the same as a cancelled dialog.
      if (db == nullptr) return false;
      CSubTableDlg dlg(qvbb::SubTableDlgMode::SaveReport, -1, "", *db, QApplication::activeWindow());
      if (dlg.exec() != QDialog::Accepted) return false;
      number = dlg.ParentEntry().nNo;
      // A blank name in the dialog leaves the caller's name as it was, while number and upward are
      // overwritten on every accepted dialog.
      if (!dlg.ParentEntry().sNa.empty()) name = dlg.ParentEntry().sNa;
      upward = dlg.ParentEntry().srptNo;
      return true;
    };
  if (!hooks.askPassword)
    hooks.askPassword = [](const std::string& name, const std::string& password) {
      CReportPasswordDlg dlg(name, password, QApplication::activeWindow());
      return dlg.exec() == QDialog::Accepted;
    };
  if (!hooks.catalogueChanged)
    hooks.catalogueChanged = [](int number, const std::string& subNumber) {
      // The catalogue selects the saved report and is filled again.
      auto* module = dynamic_cast<CBbDataTypeGui*>(GetApp().FindDataType(CQvbbDocTemplate::kModuleId));
      if (module == nullptr || module->Tree() == nullptr) return;
      // The path must be set before the refill, because FillTree ends by selecting the remembered
      // path.
      module->Tree()->SetRememberedPath(number, subNumber);
      module->Tree()->FillTree();
    };
}

}  // namespace

CQvbbDocTemplate::CQvbbDocTemplate() : CDocTemplateBase(kModuleId, kResourceId) { InstallProgramHooks(); }

CQvbbDocTemplate::~CQvbbDocTemplate() {
  for (Entry& e : entries_) {
    if (e.frame) {
      // Cleared first so that the dying frame cannot call Closed, which would erase from entries_
      // while this loop walks it.
      e.frame->onClosed = nullptr;
      delete e.frame.data();
    }
  }
}

std::function<QMdiArea*()>& CQvbbDocTemplate::AreaProvider() {
  static std::function<QMdiArea*()> provider;
  return provider;
}

// A provider that is set wins even when it returns null; a null area makes documents open without
// a window.
QMdiArea* CQvbbDocTemplate::Area() const {
  if (AreaProvider()) return AreaProvider()();
  CQvMainFrm* main = GetMainFrame();
  return main != nullptr ? main->MdiClient() : nullptr;
}

qvbb::IReportDocument* CQvbbDocTemplate::OpenReportDocument(const qvbb::ReportOpenRequest& request) {
  return OpenReportDocument(request.path, request.storage, request.number, request.subNumber, request.locked, true);
}

CQvbbDoc* CQvbbDocTemplate::OpenReportDocument(const std::string& path, qvbb::ReportStorage storage, int number,
                                               const std::string& subNumber, bool readOnly, bool visible) {
  // Until a frame or an entry takes it over, this pointer owns the document, so the early returns
  // below free it.
  auto document = std::make_unique<CQvbbDoc>();
  CQvbbDoc* doc = document.get();
  doc->number = number;
  doc->storage = storage;
  doc->subNumber = subNumber;
  doc->readOnly = readOnly;
  // The check before a save that changes sub-tables sees every open report window.
  doc->hooks.openDocuments = [this] {
    std::vector<const CQvbbDoc*> all;
    for (CQvbbDoc* d : Documents()) all.push_back(d);
    return all;
  };
  // std::function needs a copyable callable, which a captured unique_ptr would prevent. The shared
  // holder also lets copies of the hook switch the same wait box.
  doc->hooks.showWait = [box = std::make_shared<std::unique_ptr<CWaitBox>>()](bool on) {
    if (on) *box = std::make_unique<CWaitBox>();
    else box->reset();
  };
  // A database report exists from number 0 up and a file report when it has a path; number -1, for
  // example, starts a new report.
  const bool exists = storage == qvbb::ReportStorage::Database ? number >= 0 : !path.empty();
  if (exists) {
    CWaitBox wait;
    if (!doc->OnOpenDocument(path)) return nullptr;
  } else {
    if (!doc->OnNewDocument()) return nullptr;
    ++untitled_;
  }
  doc->SetPathName();

  Entry entry;
  entry.document = doc;
  QMdiArea* area = Area();
  if (area == nullptr) {
    entry.owned = std::move(document);
    entries_.push_back(std::move(entry));
    return doc;
  }
  auto* frame = new CQvbbChildFrm(*doc);
  // The window owns the document from here on. The entry keeps only a plain pointer, and its owned
  // member stays null.
  frame->AdoptDocument(std::move(document));
  // The hook lives in the document and may be called when the window is gone, hence the guarded
  // pointer.
  doc->hooks.showStatus = [f = QPointer<CQvbbChildFrm>(frame)](const std::string& text) {
    if (!f) return;
    f->SetStatusText(0, QString::fromStdString(text));
    // Painted at once, because long work would not return to the event loop to show the text.
    if (f->StatusBar() != nullptr) f->StatusBar()->repaint();
  };
  frame->onClosed = [this](CQvbbChildFrm* f) { Closed(f); };
  area->addSubWindow(frame);
  // In the main window the window's menus stand in its menu bar while it is current.
  CDocumentMenuBar* menus = MainMenus(area);
  if (menus != nullptr)
    menus->Watch(area);
  else
    frame->ShowOwnMenuBar();
  entry.frame = frame;
  entries_.push_back(std::move(entry));
  ShowMainBars(false);
  for (int i = 0; i < frame->Panes()->Count(); ++i) frame->Panes()->View(i)->OnInitialUpdate();
  frame->UpdateFrame();
  if (visible) {
    frame->ActivateFrame();
    frame->Panes()->View(0)->setFocus();
  }
  // Done after the activation, so that the menu bar takes up the window that is current now.
  if (menus != nullptr) menus->Follow(area);
  return doc;
}

void CQvbbDocTemplate::Closed(CQvbbChildFrm* frame) {
  // The entry goes first, so Documents and CountOpenDocuments no longer report the closing window;
  // its document is still alive until the frame is deleted.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [frame](const Entry& e) { return e.frame.data() == frame; }),
                 entries_.end());
  if (QMdiArea* area = Area()) {
    // Once the window is hidden the menu bar follows the window current then.
    if (CDocumentMenuBar* menus = MainMenus(area))
      QTimer::singleShot(0, menus, [menus, a = QPointer<QMdiArea>(area)] {
        if (a) menus->Follow(a);
      });
    bool others = false;
    // The closing frame may still be listed and visible, so it is left out. Any other visible
    // window of the area, report or not, keeps the bars hidden.
    for (QMdiSubWindow* w : area->subWindowList())
      if (w != frame && w->isVisible()) others = true;
    if (!others) {
      ShowMainBars(true);
      CQvMainFrm* main = GetMainFrame();
      if (main != nullptr && main->TemplateBox() != nullptr && main->TemplateBox()->CurrentTab() >= 0)
        main->TemplateBox()->SelectModule(main->TemplateBox()->CurrentTab());
    }
  }
  // This runs inside the frame's own callback, so deleting it directly would destroy an object
  // whose code is still running.
  frame->deleteLater();
}

int CQvbbDocTemplate::CountOpenDocuments() const { return static_cast<int>(entries_.size()); }

std::vector<CQvbbDoc*> CQvbbDocTemplate::Documents() const {
  std::vector<CQvbbDoc*> out;
  for (const Entry& e : entries_) out.push_back(e.document);
  return out;
}

// Null stands both for a document that is not listed and for one opened without a window.
CQvbbChildFrm* CQvbbDocTemplate::FrameOf(const CQvbbDoc* document) const {
  for (const Entry& e : entries_)
    if (e.document == document) return e.frame.data();
  return nullptr;
}

// Walks a copy of the list, since closing erases entries. A refusal does not stop the loop: if the
// second of three documents stays open, the third is still asked and the result is false.
bool CQvbbDocTemplate::CloseAllDocuments() {
  bool all = true;
  for (CQvbbDoc* doc : Documents()) {
    if (CQvbbChildFrm* frame = FrameOf(doc)) {
      if (!frame->close()) all = false;
      continue;
    }
    if (!doc->SaveModified()) {
      all = false;
      continue;
    }
    // Erasing the entry also frees the document, which it owns when there is no window.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [doc](const Entry& e) { return e.document == doc; }),
                   entries_.end());
  }
  return all;
}
