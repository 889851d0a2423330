/*
 * Lets the user choose an export file and keeps the typed name's extension in step with the type
 * list. ChooseExportFile hands qvexport a callback that runs one dialog and reports the picked
 * path. Inside the dialog, the event filter saves the name before a type change, and OnTypeChange
 * then builds the new name from that saved text.
 */
#include "shell/gui/qv_save_as_dlg.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>

#include "ui/ui_kit.h"

using qvui::Q;
using qvui::S;

CQvSaveAsDlg::CQvSaveAsDlg(const qvexport::SaveAsProposal& proposal, QWidget* parent)
    : QFileDialog(parent), type_(proposal.shown) {
  setWindowTitle(QStringLiteral("另存为"));
  // The platform's own dialog cannot tell us which name was typed before a type pick.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (qvexport::ExportType t : proposal.offered) filters << Q(qvexport::FilterEntryOf(t));
  setNameFilters(filters);
  selectNameFilter(Q(qvexport::FilterEntryOf(type_)));
  setDefaultSuffix(Q(qvexport::ExtensionOf(type_)));
  const QFileInfo proposed(Q(proposal.path));
  setDirectory(proposed.absolutePath());
  selectFile(proposed.fileName());
  // Qt's widget dialog gives these two children their object names, so the lookup relies on the
  // native dialog being off. Either pointer is null if its child is not found, and the later code
  // checks for that.
  nameEdit_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  typeCombo_ = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  if (typeCombo_ != nullptr) typeCombo_->installEventFilter(this);
  connect(this, &QFileDialog::filterSelected, this, &CQvSaveAsDlg::OnTypeChange);
}

bool CQvSaveAsDlg::eventFilter(QObject* watched, QEvent* event) {
  // Every pick in the type list begins with a key or a click on it: the name as the
  // user left it is taken before the list's own handling changes it.
  if (watched == typeCombo_ && nameEdit_ != nullptr &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress ||
       event->type() == QEvent::FocusIn || event->type() == QEvent::Wheel))
    nameBeforePick_ = nameEdit_->text();
  return QFileDialog::eventFilter(watched, event);
}

void CQvSaveAsDlg::OnTypeChange(const QString& entry) {
  const std::optional<qvexport::ExportType> type = qvexport::TypeOfFilterEntry(S(entry));
  if (!type) return;
  type_ = *type;
  setDefaultSuffix(Q(qvexport::ExtensionOf(type_)));
  if (nameEdit_ == nullptr) return;
  // isNull rather than isEmpty: a name the user has cleared still counts as saved. The field
  // itself is read only when no event has saved a name yet.
  const QString before = nameBeforePick_.isNull() ? nameEdit_->text() : nameBeforePick_;
  nameEdit_->setText(Q(qvexport::ChangeExportExtension(S(before), type_)));
  // The new name becomes the saved one, so another type change with no event in between starts
  // from it.
  nameBeforePick_ = nameEdit_->text();
}

std::optional<qvexport::ExportFileChoice> ChooseExportFile(const std::string& name,
                                                           const std::vector<qvexport::ExportType>& offered,
                                                           QWidget* parent) {
  return qvexport::ChooseExportFile(name, offered,
                                    [parent](const qvexport::SaveAsProposal& proposal, std::string& chosen) {
                                      CQvSaveAsDlg dlg(proposal, parent);
                                      // A cancelled dialog or an empty selection returns false and
                                      // leaves chosen untouched.
                                      if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
                                        return false;
                                      chosen = S(dlg.selectedFiles().first());
                                      return true;
                                    });
}
