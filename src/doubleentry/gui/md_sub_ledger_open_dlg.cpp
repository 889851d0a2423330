#include "doubleentry/gui/md_sub_ledger_open_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "doubleentry/gui/sub_account_structure_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

namespace {

int MonthIndex(const std::string& month) {
  const int m = TextToInt(month, 0);
  return m >= 1 && m <= 12 ? m - 1 : -1;
}

}  // namespace

CMdSubLedgerOpenDlg::CMdSubLedgerOpenDlg(qvde::SubLedgerConditions& conditions, CQvDatabase& db, QWidget* parent)
    : CQvDlg(kDialogId, parent), conditions_(conditions), logic_(db), db_(db) {
  setWindowTitle(QStringLiteral("打开"));
  account_ = new CValidEdit(this);
  account_->setObjectName(QStringLiteral("1017"));
  auto* pickAccount = new QPushButton(QStringLiteral("…"), this);
  pickAccount->setAutoDefault(false);
  accountName_ = new QLabel(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("&0.会计科目："), this), 0, 0);
  grid->addWidget(account_, 0, 1);
  grid->addWidget(pickAccount, 0, 2);
  grid->addWidget(accountName_, 0, 3);
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    labels_[d] = new QLabel(this);
    codes_[d] = new CValidEdit(this);
    codes_[d]->setObjectName(QString::number(1021 + 3 * i));
    picks_[d] = new QPushButton(QStringLiteral("…"), this);
    picks_[d]->setAutoDefault(false);
    names_[d] = new QLabel(this);
    grid->addWidget(labels_[d], 1 + i, 0);
    grid->addWidget(codes_[d], 1 + i, 1);
    grid->addWidget(picks_[d], 1 + i, 2);
    grid->addWidget(names_[d], 1 + i, 3);
    connect(codes_[d], &QLineEdit::textEdited, this, [this, d] {
      logic_.codeTexts[d] = S(codes_[d]->text());
      names_[d]->setText(Q(logic_.ItemName(static_cast<int>(d))));
    });
    connect(picks_[d], &QPushButton::clicked, this, [this, i] { qvui::Guarded([&] { PickItem(i); }); });
  }
  start_ = new QComboBox(this);
  end_ = new QComboBox(this);
  for (int m = 1; m <= 12; ++m) {
    start_->addItem(QString::asprintf("%02d", m));
    end_->addItem(QString::asprintf("%02d", m));
  }
  auto* months = new QHBoxLayout;
  months->addWidget(new QLabel(QStringLiteral("起始月："), this));
  months->addWidget(start_);
  months->addWidget(new QLabel(QStringLiteral("终止月："), this));
  months->addWidget(end_);
  months->addStretch();
  grid->addLayout(months, 6, 0, 1, 4);

  unreviewed_ = new QCheckBox(QStringLiteral("&5.包含未核凭证"), this);
  subPages_ = new QCheckBox(QStringLiteral("子目账页"), this);
  multiColumn_ = new QCheckBox(QStringLiteral("多栏账"), this);
  hideEmpty_ = new QCheckBox(QStringLiteral("隐藏空栏"), this);
  repeatText_ = new QCheckBox(QStringLiteral("栏多需分页时续页需要日期摘要栏"), this);
  columns_ = new QComboBox(this);
  columns_->setObjectName(QStringLiteral("1087"));
  firstColumns_ = new QSpinBox(this);
  firstColumns_->setRange(3, 50);
  auto* options = new QGridLayout;
  options->addWidget(unreviewed_, 0, 0);
  options->addWidget(subPages_, 0, 1);
  options->addWidget(multiColumn_, 1, 0);
  options->addWidget(hideEmpty_, 1, 1);
  options->addWidget(new QLabel(QStringLiteral("栏按："), this), 2, 0);
  options->addWidget(columns_, 2, 1);
  options->addWidget(new QLabel(QStringLiteral("首页金额栏数："), this), 3, 0);
  options->addWidget(firstColumns_, 3, 1);
  options->addWidget(repeatText_, 4, 0, 1, 2);

  connect(account_, &QLineEdit::textEdited, this, [this] { qvui::Guarded([this] { RefreshAccount(); }); });
  connect(pickAccount, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { PickAccount(); }); });
  connect(columns_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (!refreshing_) logic_.ChooseColumn(index);
  });
  connect(multiColumn_, &QCheckBox::toggled, this, [this](bool on) {
    columns_->setEnabled(on && logic_.UsesAnyDimension());
    hideEmpty_->setEnabled(on);
    firstColumns_->setEnabled(on);
    repeatText_->setEnabled(on);
  });
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setText(QStringLiteral("&O.打开"));
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(options);
  layout->addLayout(buttons.layout);
}

void CMdSubLedgerOpenDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  account_->SetMask("MDBSTRING", 25, -1);
  for (CValidEdit* code : codes_) code->SetMask("STRING DIGIT", 20, -1);
  logic_.accountCode = conditions_.account;
  logic_.multiColumn = conditions_.multiColumn;
  logic_.chosenDimension = conditions_.columnDimension;
  logic_.startMonth = MonthIndex(conditions_.startMonth);
  logic_.endMonth = MonthIndex(conditions_.endMonth);
  account_->setText(Q(conditions_.account));
  qvui::Guarded([this] {
    logic_.RefreshAccount();
    for (std::size_t d = 0; d < 5; ++d) {
      const std::string& code = conditions_.codes[d];
      if (logic_.CodeEnabled(static_cast<int>(d)) && code.size() > 1) logic_.codeTexts[d] = code.substr(1);
    }
    ShowDimensions();
  });
  start_->setCurrentIndex(logic_.startMonth);
  end_->setCurrentIndex(logic_.endMonth);
  unreviewed_->setChecked(conditions_.includeUnreviewed);
  subPages_->setChecked(conditions_.subPages);
  hideEmpty_->setChecked(conditions_.hideEmptyColumns);
  repeatText_->setChecked(conditions_.repeatTextColumns);
  firstColumns_->setValue(conditions_.firstPageColumns);
  multiColumn_->setChecked(!conditions_.multiColumn);  // fire the enabling once
  multiColumn_->setChecked(conditions_.multiColumn);
}

void CMdSubLedgerOpenDlg::RefreshAccount() {
  DataExchange(true);
  logic_.RefreshAccount();
  ShowDimensions();
}

void CMdSubLedgerOpenDlg::ShowDimensions() {
  refreshing_ = true;
  accountName_->setText(Q(logic_.AccountName()));
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    labels_[d]->setText(Q(logic_.DimensionLabel(i)));
    codes_[d]->setText(Q(logic_.codeTexts[d]));
    codes_[d]->setEnabled(logic_.CodeEnabled(i));
    picks_[d]->setEnabled(logic_.CodeEnabled(i));
    names_[d]->setText(Q(logic_.ItemName(i)));
  }
  columns_->clear();
  for (const std::string& entry : logic_.ColumnEntries()) columns_->addItem(Q(entry));
  if (logic_.ColumnIndex() < 0 && columns_->count() > 0) logic_.ChooseColumn(0);
  columns_->setCurrentIndex(logic_.ColumnIndex());
  columns_->setEnabled(multiColumn_ != nullptr && multiColumn_->isChecked() && logic_.UsesAnyDimension());
  refreshing_ = false;
}

bool CMdSubLedgerOpenDlg::DataExchange(bool toMembers) {
  if (!toMembers) return true;
  logic_.accountCode = S(account_->text());
  for (std::size_t d = 0; d < 5; ++d) logic_.codeTexts[d] = S(codes_[d]->text());
  logic_.multiColumn = multiColumn_->isChecked();
  logic_.startMonth = start_->currentIndex();
  logic_.endMonth = end_->currentIndex();
  return true;
}

void CMdSubLedgerOpenDlg::PickItem(int dimension) {
  DataExchange(true);
  const std::string mark = logic_.Account().K(dimension);
  if (mark.empty()) return;
  CSubAccountTableDlg table(db_, 1, mark + logic_.codeTexts[static_cast<std::size_t>(dimension)], true, false, this);
  if (table.exec() == QDialog::Accepted) {
    logic_.codeTexts[static_cast<std::size_t>(dimension)] = table.state.currentCode;
    ShowDimensions();
  }
  codes_[static_cast<std::size_t>(dimension)]->setFocus();
}

void CMdSubLedgerOpenDlg::PickAccount() {
  DataExchange(true);
  CSubAccountStructureDlg dlg(1, logic_.accountCode, db_, this);
  if (dlg.exec() == QDialog::Accepted) {
    logic_.accountCode = dlg.Account().KNO();
    account_->setText(Q(logic_.accountCode));
    logic_.RefreshAccount();
    ShowDimensions();
  }
  account_->setFocus();
}

bool CMdSubLedgerOpenDlg::SaveData() {
  DataExchange(true);
  if (!logic_.Save()) {
    switch (logic_.FocusField()) {
      case qvde::OpenField::Account: account_->setFocus(); break;
      case qvde::OpenField::Code: codes_[static_cast<std::size_t>(logic_.FocusDimension())]->setFocus(); break;
      case qvde::OpenField::ColumnMode: columns_->setFocus(); break;
      case qvde::OpenField::StartMonth: start_->setFocus(); break;
      case qvde::OpenField::EndMonth: end_->setFocus(); break;
      default: break;
    }
    return false;
  }
  conditions_.account = logic_.Account().KNO();
  conditions_.codes = logic_.Items();
  conditions_.startMonth = logic_.StartMonthText();
  conditions_.endMonth = logic_.EndMonthText();
  conditions_.includeUnreviewed = unreviewed_->isChecked();
  conditions_.subPages = subPages_->isChecked();
  conditions_.multiColumn = multiColumn_->isChecked();
  conditions_.columnDimension = logic_.chosenDimension < 0 ? 0 : logic_.chosenDimension;
  conditions_.hideEmptyColumns = hideEmpty_->isChecked();
  conditions_.repeatTextColumns = repeatText_->isChecked();
  conditions_.firstPageColumns = firstColumns_->value();
  return true;
}

void qvde::gui::InstallSubLedgerWindows() {
  qvde::InstallSubLedgerConditionsDialog([](CQvDatabase& db, qvde::SubLedgerConditions& conditions) {
    CMdSubLedgerOpenDlg dlg(conditions, db, QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
  });
}
