/*
 * Collects two code lists, units and indicator categories, that limit a generation run. lists_
 * starts as a copy of the caller's lists; DataExchange moves it to and from the two edits as plain
 * text, with no check of the codes. ChooseCodes serves both "…" buttons and adds one picked code
 * at a time.
 */
#include "indicators/gui/generate_from_budget_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "indicators/dept_budget_hooks.h"
#include "indicators/yszb_kinds.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

CGenerateFromDeptBudgetDlg::CGenerateFromDeptBudgetDlg(CQvDatabase& db, const qvind::GenerationLists& lists,
                                                       QWidget* parent)
    : CQvDlg(kDialogId, parent), db_(db), lists_(lists) {
  setWindowTitle(QStringLiteral("从部门预算数中生成指标文书"));
  units_ = new CValidEdit(this);
  units_->setObjectName(QStringLiteral("1066"));
  categories_ = new CValidEdit(this);
  categories_->setObjectName(QStringLiteral("1063"));
  auto* pickUnits = new QPushButton(QStringLiteral("…"), this);
  pickUnits->setObjectName(QStringLiteral("1067"));
  // Qt would otherwise make this button the default while it has the focus; the default stays with
  // OK.
  pickUnits->setAutoDefault(false);
  auto* pickCategories = new QPushButton(QStringLiteral("…"), this);
  pickCategories->setObjectName(QStringLiteral("1065"));
  pickCategories->setAutoDefault(false);
  auto* grid = new QGridLayout;
  auto* unitsLabel = new QLabel(QStringLiteral("&D.单    位："), this);
  unitsLabel->setBuddy(units_);
  auto* categoriesLabel = new QLabel(QStringLiteral("&B.指标类别："), this);
  categoriesLabel->setBuddy(categories_);
  grid->addWidget(unitsLabel, 0, 0);
  grid->addWidget(units_, 0, 1);
  grid->addWidget(pickUnits, 0, 2);
  grid->addWidget(categoriesLabel, 1, 0);
  grid->addWidget(categories_, 1, 1);
  grid->addWidget(pickCategories, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  row.ok->setText(QStringLiteral("&O.打开"));
  row.ok->setDefault(true);
  layout->addLayout(row.layout);
  resize(420, 120);
  connect(pickUnits, &QPushButton::clicked, this, [this] { ChooseCodes(true); });
  connect(pickCategories, &QPushButton::clicked, this, [this] { ChooseCodes(false); });
}

void CGenerateFromDeptBudgetDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  units_->SetMask("STRING 1234567890;", 1000);
  categories_->SetMask("STRING 1234567890;", 1000);
  DataExchange(false);
}

bool CGenerateFromDeptBudgetDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    lists_.units = units_->text().toStdString();
    lists_.categories = categories_->text().toStdString();
  } else {
    units_->setText(Q(lists_.units));
    categories_->setText(Q(lists_.categories));
  }
  return true;
}

void CGenerateFromDeptBudgetDlg::ChooseCodes(bool units) {
  // Codes typed since the last exchange exist only in the edits; without this the
  // DataExchange(false) below would overwrite them with the old lists.
  DataExchange(true);
  std::string& list = units ? lists_.units : lists_.categories;
  const char digit = units ? '9' : '6';
  std::string picked;
  // The picked code starts with the group digit, so one of fewer than two characters names no
  // item. Without a pick both lists stay as typed.
  if (!qvind::PickSubAccountItem(db_, 2, std::string(1, digit), picked) || picked.size() < 2) return;
  // The lists hold codes without the group digit: for units a picked "9012" is added as "012".
  list = qvind::AppendCodes(list, {picked.substr(1)});
  DataExchange(false);
  (units ? units_ : categories_)->setFocus();
}
