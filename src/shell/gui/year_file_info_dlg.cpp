/*
 * Shows and changes settings kept in three places: the unit's texts in the year file, the switch
 * of the operation log, and the backup settings under a key of the application. LoadValues reads
 * the texts and backup settings into members, and DataExchange moves them to the fields and back.
 * The log switch has no member: OnInitDialog sets its buttons from the log, and SaveData reads
 * them directly. SaveData checks the texts before it writes to any of the three places.
 */
#include "shell/gui/year_file_info_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/interface_services.h"
#include "shell/backup_settings.h"
#include "shell/engine_check.h"
#include "ui/guarded.h"
#include "shell/operation_log.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/year_file_info.h"
#include "ui/folder_dlg.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

namespace {

// LoadValues and SaveData both go through this key; settings written under another one would not
// be found at the next opening. Without an application object the key is still formed, with
// product number 0.
std::string ProductKey() {
  if (!HasApp()) return EngineCheckKey(0, std::string());
  return EngineCheckKey(GetApp().GetProductNumber(), GetApp().GetVersionName());
}

}  // namespace

CYearFileInfoDlg::CYearFileInfoDlg(CQvEnvironment& env, QWidget* parent) : CQvDlg(kDialogId, parent), env_(env) {
  setWindowTitle(QStringLiteral("年度文件信息"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 10));
  fileText_ = new QLabel(this);
  fileText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  fileText_->setWordWrap(true);
  yearText_ = new QLabel(this);
  unitEdit_ = new CValidEdit(this);
  legalEdit_ = new CValidEdit(this);
  supervisorEdit_ = new CValidEdit(this);
  codeEdit_ = new CValidEdit(this);
  logOn_ = new QRadioButton(QStringLiteral("开"), this);
  logOff_ = new QRadioButton(QStringLiteral("关"), this);
  // Radio buttons exclude each other only among siblings or within a group. The group ties this
  // pair together explicitly, whatever parent the layouts give them; the two backup buttons are
  // siblings in their box.
  auto* logGroup = new QButtonGroup(this);
  logGroup->addButton(logOn_);
  logGroup->addButton(logOff_);
  auto* backup = new QGroupBox(QStringLiteral("数据备份"), this);
  automatic_ = new QRadioButton(QStringLiteral("自动"), backup);
  manual_ = new QRadioButton(QStringLiteral("手动"), backup);
  frequencyList_ = new QComboBox(backup);
  folderEdit_ = new CValidEdit(backup);
  browse_ = new QPushButton(QStringLiteral("…"), backup);
  // Keeps Enter on the confirm button even when the focus is on this one.
  browse_->setAutoDefault(false);
  browse_->setFixedWidth(32);
  auto* ok = new QPushButton(QStringLiteral("&S.确认"), this);
  auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
  ok->setDefault(true);
  SetOkButton(ok);
  connect(cancel, &QPushButton::clicked, this, &CYearFileInfoDlg::reject);
  // One connection is enough: the two buttons exclude each other, so choosing manual also toggles
  // this one.
  connect(automatic_, &QRadioButton::toggled, this, [this] { OnBackupModeChanged(); });
  connect(browse_, &QPushButton::clicked, this, [this] { OnBrowseBackupFolder(); });

  auto* grid = new QGridLayout;
  int row = 0;
  // Each call fills one row. The row number advances only with the field, after the label was
  // placed beside it.
  auto addRow = [&](const QString& label, QWidget* field) {
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(field, row++, 1);
  };
  addRow(QStringLiteral("文    件:"), fileText_);
  addRow(QStringLiteral("年    度:"), yearText_);
  addRow(QStringLiteral("单位名称:"), unitEdit_);
  addRow(QStringLiteral("法人代表:"), legalEdit_);
  addRow(QStringLiteral("业务主管:"), supervisorEdit_);
  addRow(QStringLiteral("标 识 码:"), codeEdit_);
  auto* logRow = new QWidget(this);
  auto* logLayout = new QHBoxLayout(logRow);
  logLayout->setContentsMargins(0, 0, 0, 0);
  logLayout->addWidget(logOn_);
  logLayout->addWidget(logOff_);
  logLayout->addStretch(1);
  addRow(QStringLiteral("日志开关:"), logRow);

  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(automatic_);
  modeRow->addWidget(manual_);
  modeRow->addWidget(frequencyList_, 1);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel(QStringLiteral("位置："), backup));
  folderRow->addWidget(folderEdit_, 1);
  folderRow->addWidget(browse_);
  auto* backupLayout = new QVBoxLayout(backup);
  backupLayout->addLayout(modeRow);
  backupLayout->addLayout(folderRow);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(backup);
  layout->addLayout(buttons);
  resize(460, 360);
}

void CYearFileInfoDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // The column widths of SYSTAB bound what the fields take.
  unitEdit_->SetMask("MDBSTRING", qvinfo::kUnitNameBytes);
  legalEdit_->SetMask("MDBSTRING", qvinfo::kPersonBytes);
  supervisorEdit_->SetMask("MDBSTRING", qvinfo::kPersonBytes);
  codeEdit_->SetMask("MDBSTRING", qvinfo::kIdentificationBytes);
  LoadValues();
  // Without an installed log the switch shows as on, and SaveData then leaves it out.
  const CQvOperationLog* log = GetOperationLog();
  const bool on = log == nullptr || log->IsOn();
  logOn_->setChecked(on);
  logOff_->setChecked(!on);
  unitEdit_->setFocus();
}

void CYearFileInfoDlg::LoadValues() {
  // The mask reads STRING NOT *?"<>| and names characters that Windows does not allow in file
  // names. The colon and the slashes are not among them, because a folder path needs them.
  folderEdit_->SetMask(std::string("STRING NOT *?") + '"' + "<>|", 260);
  const qvbackup::BackupSettings settings = qvbackup::ReadBackupSettings(ProductKey());
  automatic_flag_ = settings.automatic;
  frequency_ = settings.frequency;
  folder_ = settings.folder;
  // Emptied first, so a second call does not double the entries. Their order gives frequency_ its
  // meaning: 0 is daily, 1 weekly, 2 monthly, and this number is what gets stored.
  frequencyList_->clear();
  frequencyList_->addItems({QStringLiteral("每天一次"), QStringLiteral("每周一次"), QStringLiteral("每月一次")});
  year_ = std::to_string(env_.GetYear());
  supervisor_ = env_.GetSupervisorName();
  unitName_ = env_.GetUnitName();
  code_ = env_.GetIdentificationCode();
  legal_ = env_.GetLegalRepresentative();
  file_ = env_.GetDataFilePath();
  DataExchange(false);
  // Called directly because toggled fires only on a change: with manual settings in a new dialog
  // the automatic button was unchecked and stays so, no signal comes, and the backup fields would
  // remain enabled.
  OnBackupModeChanged();
}

bool CYearFileInfoDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    unitName_ = S(unitEdit_->text());
    legal_ = S(legalEdit_->text());
    supervisor_ = S(supervisorEdit_->text());
    code_ = S(codeEdit_->text());
    automatic_flag_ = automatic_->isChecked();
    frequency_ = frequencyList_->currentIndex();
    folder_ = S(folderEdit_->text());
    return true;
  }
  // File and year are only shown; the branch above never reads them back.
  fileText_->setText(Q(file_));
  yearText_->setText(Q(year_));
  unitEdit_->setText(Q(unitName_));
  legalEdit_->setText(Q(legal_));
  supervisorEdit_->setText(Q(supervisor_));
  codeEdit_->setText(Q(code_));
  automatic_->setChecked(automatic_flag_);
  manual_->setChecked(!automatic_flag_);
  // A stored number outside 0 to 2, such as 3, selects no entry.
  frequencyList_->setCurrentIndex(frequency_ >= 0 && frequency_ < 3 ? frequency_ : -1);
  folderEdit_->setText(Q(folder_));
  return true;
}

// The fields are only disabled in manual mode; their contents stay and are still saved.
void CYearFileInfoDlg::OnBackupModeChanged() {
  const bool automatic = automatic_->isChecked();
  frequencyList_->setEnabled(automatic);
  folderEdit_->setEnabled(automatic);
  browse_->setEnabled(automatic);
}

void CYearFileInfoDlg::OnBrowseBackupFolder() {
  // Takes over a folder typed by hand, so the folder dialog is given that one and not the folder
  // loaded earlier.
  DataExchange(true);
  CFolderDlg dlg(folder_, this);
  if (dlg.exec() != QDialog::Accepted) return;
  folder_ = dlg.GetFolder();
  folderEdit_->setText(Q(folder_));
}

bool CYearFileInfoDlg::SaveData() {
  // The texts come from the members, so DataExchange(true) must have run before. Their order here
  // follows the fields of YearFileTexts.
  const qvinfo::YearFileTexts texts{unitName_, legal_, supervisor_, code_};
  if (std::optional<qvinfo::InfoRefusal> refusal = qvinfo::CheckYearFileTexts(texts)) {
    ShowMessage(refusal->message, MessageIcon::Error);
    // Indexed by the refused field, so the order must follow that enum: value 2 puts the focus on
    // the supervisor's edit.
    CValidEdit* edits[] = {unitEdit_, legalEdit_, supervisorEdit_, codeEdit_};
    CValidEdit* edit = edits[static_cast<int>(refusal->field)];
    edit->setFocus();
    edit->selectAll();
    return false;
  }
  // An exception skips the steps after it: if saving the texts throws, neither the log switch nor
  // the backup settings are touched. A log that cannot be opened only brings a warning, and the
  // backup settings are still written.
  return qvui::Guarded([&] {
    qvinfo::SaveYearFileTexts(env_, texts);
    if (CQvOperationLog* log = GetOperationLog()) {
      if (!qvinfo::SetLogSwitch(*log, GetParameterDatabase(), logOn_->isChecked()))
        ShowMessage("无法打开日志文件，日志没有开始。", MessageIcon::Warning);
    }
    qvbackup::WriteBackupSettings(ProductKey(), {automatic_flag_, frequency_, folder_});
  });
}
