/*
 * Connects the report module with its windows: it registers the report window template, creates
 * the catalogue tree and passes the New, Open and refresh commands on to that tree. The tree is
 * held in a guarded pointer, so the commands do nothing before the window is made or after it is
 * gone. Report files take another way: a file dialog gives the paths, and each becomes an open
 * request to CBbDataType.
 */
#include "report/gui/bb_data_type_gui.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QWidget>

#include "foundation/lists/list_commands.h"
#include "report/gui/qvbb_tree.h"
#include "ui/guarded.h"
#include "report/gui/qvbb_doc_template.h"
#include "report/gui/qvbb_file_dialog.h"
#include "report/gui/report_exchange_dlg.h"
#include "report/qvbb_doc.h"
#include "shell/qv_app.h"

void CBbDataTypeGui::RegisterTemplates() {
  CBbDataType::RegisterTemplates();
  GetApp().AddDocTemplate(std::make_unique<CQvbbDocTemplate>());
  // Commands 43352 and 43353 of the catalogue: the upward-report exchange.
  CQvbbTree::SetExchangeDialog([](int mode, CQvDatabase& db, QWidget* parent) {
    CReportExchangeDlg dlg(mode, db, parent);
    // The dialog can already be stopped while it is being constructed; it is then destroyed
    // without being shown.
    if (!dlg.StoppedWhileMade()) dlg.exec();
  });
}

bool CBbDataTypeGui::CreateModuleWindow(QWidget* templateBox) {
  tree_ = new CQvbbTree(templateBox);
  tree_->Create();
  window_ = tree_;
  window_->setObjectName(QStringLiteral("module3"));
  // A report saved into the year file shows in the catalogue, selected.
  QvbbDocHooks& hooks = CQvbbDoc::DefaultHooks();
  // The hooks are shared defaults, so a handler that is already set is kept.
  if (!hooks.catalogueChanged)
    hooks.catalogueChanged = [tree = QPointer<CQvbbTree>(tree_)](int number, const std::string& subNumber) {
      // The hook can outlive the tree. The captured QPointer turns null when the tree is deleted,
      // and the notice is then ignored.
      if (!tree) return;
      // The path has to be set before the refill, so that FillTree can select the saved report
      // while it builds the rows.
      tree->SetRememberedPath(number, subNumber);
      tree->FillTree();
    };
  return true;
}

CQvbbTree* CBbDataTypeGui::Tree() const { return tree_; }

void CBbDataTypeGui::RefreshWindow() {
  if (tree_) tree_->FillTree();
}

void CBbDataTypeGui::NewDocument() {
  // The catalogue's own check is asked again here, so a call from the main menu cannot get past a
  // refusal; TakesNewDocument uses the same test.
  if (tree_ && tree_->IsCommandEnabled(qvlist::kCmdNew)) tree_->OnNew();
}

void CBbDataTypeGui::OpenDocument() {
  // As the catalogue's own 打开: the administrator opens no report from the main menu
  // either; the root chosen, the person is told why nothing opens.
  if (tree_) tree_->OpenChosen();
}

bool CBbDataTypeGui::TakesNewDocument() const { return tree_ && tree_->IsCommandEnabled(qvlist::kCmdNew); }

// The check box handed out is the dialog's own, so the pointer is of use only while the dialog
// exists.
QFileDialog* CBbDataTypeGui::CreateReportFilesDialog(QWidget* parent, QCheckBox*& readOnly) {
  auto* dialog = new CQvbbFileDialog(parent, QStringLiteral("打开报表文件"), QString(), QString());
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setDefaultSuffix(QStringLiteral("BSJ"));
  dialog->setNameFilters({QStringLiteral("Quvane报表文件(*.BSJ *.QVN)"), QStringLiteral("Quvane报表子表文件(*.BSJ)"),
                          QStringLiteral("Quvane报表文件(*.QVN)")});
  readOnly = dialog->ReadOnlyBox();
  return dialog;
}

void CBbDataTypeGui::OpenReportFiles(QWidget* parent) {
  QCheckBox* readOnly = nullptr;
  QFileDialog* dialog = CreateReportFilesDialog(parent, readOnly);
  const bool chosen = dialog->exec() == QDialog::Accepted;
  // Files and tick are read before the dialog is deleted. After a cancel the list is empty and the
  // loop below does nothing.
  const QStringList files = chosen ? dialog->selectedFiles() : QStringList();
  const bool locked = readOnly->isChecked();
  delete dialog;
  // A file that fails to open does not keep the next ones from being tried, as long as a report
  // template is registered.
  for (const QString& file : files) {
    qvbb::ReportOpenRequest request;
    request.path = file.toStdString();
    request.storage = qvbb::ReportStorage::File;
    request.locked = locked;
    // Without a report window the person is told once.
    if (CBbDataType::OpenReport(request) == nullptr && CBbDataType::FindReportTemplate() == nullptr) break;
  }
}
