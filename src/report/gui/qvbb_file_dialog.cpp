/*
 * Asks for a report file to open, together with a read-only choice that is kept only when a file
 * is accepted.
 */
#include "report/gui/qvbb_file_dialog.h"

#include <QCheckBox>
#include <QGridLayout>

CQvbbFileDialog::CQvbbFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter)
    : QFileDialog(parent, caption, folder, filter) {
  // The check box goes below the standard controls, which only the program's own dialog allows.
  setOption(QFileDialog::DontUseNativeDialog, true);
  box_ = new QCheckBox(QStringLiteral("以只读方式打开"), this);
  box_->setObjectName(QStringLiteral("readOnlyBox"));
  box_->setChecked(readOnly_);
  // Row indices start at 0, so rowCount is the first free row: with rows 0 to 3 the box goes into
  // row 4, across all columns.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(box_, grid->rowCount(), 0, 1, grid->columnCount());
}

void CQvbbFileDialog::accept() {
  readOnly_ = box_->isChecked();
  QFileDialog::accept();
}

std::optional<std::string> CQvbbFileDialog::AskOpen(QWidget* parent, bool& readOnly) {
  CQvbbFileDialog dlg(parent, QStringLiteral("打开报表文件"), QString(), QStringLiteral("Quvane报表文件(*.QVN)"));
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setDefaultSuffix(QStringLiteral("QVN"));
  // On cancel the caller's readOnly keeps its value.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  readOnly = dlg.ReadOnlyChoice();
  return dlg.selectedFiles().front().toStdString();
}
