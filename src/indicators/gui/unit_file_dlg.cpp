/*
 * Takes a unit code and a folder from the user and writes the unit's data file when the dialog is
 * accepted. The input lives in two strings, and DataExchange copies it between them and the edits;
 * each handler first pulls the edits into the strings, works there and then shows the result. The
 * unit name comes from the code, and the target path from that name, so the name must be set
 * before ShowTarget runs. SaveData looks the unit up again and does not rely on the name shown.
 */
#include "indicators/gui/unit_file_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "indicators/dept_budget_hooks.h"
#include "indicators/dept_budget_open.h"
#include "indicators/unit_budget_file.h"
#include "ui/folder_dlg.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

// The first character of the full code is dropped: "9101" is shown as "101", and a code of one
// character or none leaves the field empty. The year, the highest PY in SYSTAB, is read once and
// serves the path shown; SaveData does not pass it on.
CUnitFileDlg::CUnitFileDlg(CQvApp& app, CQvDatabase& db, const std::string& unitCode, QWidget* parent)
    : CQvDlg(kDialogId, parent),
      app_(app),
      db_(db),
      codeText_(unitCode.size() > 1 ? unitCode.substr(1) : std::string()),
      folderText_(qvind::ProposedUnitFileFolder(db)),
      year_(static_cast<int>(SqlLong(&db, "Select Max(PY) From SYSTAB"))) {
  setWindowTitle(QStringLiteral("生成单位数据文件"));
  code_ = new CValidEdit(this);
  code_->setObjectName(QStringLiteral("code"));
  pick_ = new QPushButton(QStringLiteral("…"), this);
  pick_->setAutoDefault(false);
  name_ = new QLineEdit(this);
  name_->setReadOnly(true);
  name_->setFocusPolicy(Qt::NoFocus);
  folder_ = new CValidEdit(this);
  folder_->setObjectName(QStringLiteral("folder"));
  browse_ = new QPushButton(QStringLiteral("&B"), this);
  browse_->setAutoDefault(false);
  // One line, the dialog as wide as it needs: a wrapped path would take a second line
  // the dialog's height does not follow, and be cut.
  target_ = new QLabel(this);

  auto* grid = new QGridLayout;
  auto* codeLabel = new QLabel(QStringLiteral("&D.单位代码："), this);
  codeLabel->setBuddy(code_);
  grid->addWidget(codeLabel, 0, 0);
  grid->addWidget(code_, 0, 1);
  grid->addWidget(pick_, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("  单位名称："), this), 1, 0);
  grid->addWidget(name_, 1, 1, 1, 2);
  auto* folderLabel = new QLabel(QStringLiteral("&F.存放位置："), this);
  folderLabel->setBuddy(folder_);
  grid->addWidget(folderLabel, 2, 0);
  grid->addWidget(folder_, 2, 1);
  grid->addWidget(browse_, 2, 2);
  grid->addWidget(target_, 3, 0, 1, 3);
  grid->setColumnMinimumWidth(1, 320);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  row.ok->setText(QStringLiteral("&O.生成"));
  row.ok->setDefault(true);
  layout->addLayout(row.layout);

  connect(pick_, &QPushButton::clicked, this, [this] { OnPickUnit(); });
  connect(browse_, &QPushButton::clicked, this, [this] { OnBrowseFolder(); });
  connect(code_, &QLineEdit::textEdited, this, [this] { OnChangeCode(); });
  connect(folder_, &QLineEdit::textEdited, this, [this] { ShowTarget(); });
}

void CUnitFileDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  code_->SetMask("STRING DIGIT", 15);
  folder_->SetMask("MDBSTRING", 260);
  DataExchange(false);
  // setText does not raise textEdited, so filling the edits alone would leave the name and the
  // target line blank.
  OnChangeCode();
}

bool CUnitFileDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    codeText_ = code_->text().trimmed().toStdString();
    folderText_ = folder_->text().trimmed().toStdString();
  } else {
    code_->setText(Q(codeText_));
    folder_->setText(Q(folderText_));
  }
  return true;
}

void CUnitFileDlg::OnChangeCode() {
  DataExchange(true);
  name_->setText(Q(qvind::UnitNameOf(db_, codeText_)));
  ShowTarget();
}

void CUnitFileDlg::ShowTarget() {
  DataExchange(true);
  const std::string name = name_->text().toStdString();
  // The path needs both the name and the folder; without either, just the caption is shown.
  if (name.empty() || folderText_.empty()) {
    target_->setText(QStringLiteral("将生成的文件："));
    return;
  }
  // The group digit goes back in front: "101" becomes "9101".
  const CCkKm unit("9" + codeText_, name);
  target_->setText(QStringLiteral("将生成的文件：") + Q(qvind::UnitFilePath(folderText_, unit, year_)));
}

void CUnitFileDlg::OnPickUnit() {
  // The typed code must be in codeText_ first, because the picker is handed that same string and
  // its choice is read back from it.
  DataExchange(true);
  if (!qvind::PickUnitCode(db_, codeText_)) return;
  code_->setText(Q(codeText_));
  OnChangeCode();
  code_->setFocus();
}

void CUnitFileDlg::OnBrowseFolder() {
  DataExchange(true);
  CFolderDlg dlg(folderText_, this);
  if (dlg.exec() != QDialog::Accepted) return;
  folderText_ = dlg.GetFolder();
  folder_->setText(Q(folderText_));
  ShowTarget();
}

bool CUnitFileDlg::SaveData() {
  DataExchange(true);
  CCkKm unit;
  if (codeText_.empty()) {
    ShowMessage("请输入单位代码！", MessageIcon::Error);
  } else if (qvind::AcceptUnitCode(db_, codeText_, unit)) {
    // The folder is checked only once the unit is accepted. This branch returns by itself, so the
    // focus goes to the folder; an empty or refused code falls through to the end, where the code
    // is selected for retyping.
    if (folderText_.empty()) {
      ShowMessage("请输入存放位置！", MessageIcon::Error);
      folder_->setFocus();
      return false;
    }
    return qvind::WriteUnitBudgetFile(app_, db_, unit, folderText_, &written_);
  }
  code_->setFocus();
  code_->selectAll();
  return false;
}
