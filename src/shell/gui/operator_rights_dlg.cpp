/*
 * Ties the operators list, the tab bar and the rights list together. Choosing an operator or a tab
 * stores the choice in the rights list and then has it rebuild its rows. OnInitDialog prepares
 * both lists first, loads the operators and the right codes, and shows the first operator itself,
 * because signals are blocked meanwhile. The tab index doubles as the index of the right group, so
 * tabs and groups must keep the same order.
 */
#include "shell/gui/operator_rights_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "foundation/lists/list_commands.h"
#include "foundation/numbers.h"
#include "ui/guarded.h"
#include "shell/gui/operator_list.h"
#include "shell/gui/operator_rights_list.h"
#include "shell/qv_app.h"
#include "shell/qv_data_type.h"
#include "ui/qv_list_view.h"

using qvui::Q;

namespace {

// The caption over the rights list names its operator the same way whichever row shows
// (the first when the dialog opens, any other chosen later): number and name, as the
// operators list shows them, in quotes.
QString RightsCaption(const CQvOperator& op) { return Q("“" + op.m_sOpno + " " + op.m_sName + "”的操作权限："); }

}  // namespace

COperatorRightsDlg::COperatorRightsDlg(CQvApp& app, CQvDatabase& db, CQvEnvironment* signedIn, QWidget* parent)
    : CQvDlg(kDialogId, parent), app_(app), db_(db) {
  setWindowTitle(QStringLiteral("操作员及其操作权限表"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 10));
  SetEnterMovesFocus(false);
  tabs_ = new QTabBar(this);
  tabs_->setExpanding(false);
  rightsList_ = new COperatorRightsList(db_, this);
  operatorList_ = new COperatorList(app_, db_, signedIn, this);
  caption_ = new QLabel(this);
  auto* operatorsLabel = new QLabel(QStringLiteral("操作员："), this);
  auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
  // A push button in a QDialog is auto-default and could take Enter, which here belongs to the
  // modify command.
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &COperatorRightsDlg::reject);
  connect(tabs_, &QTabBar::currentChanged, this, [this] { OnTabChange(); });
  connect(operatorList_, &QTreeWidget::itemSelectionChanged, this, [this] { OnOperatorChanged(); });
  // A finished edit calls the handler too, so the caption is renewed from the reloaded record.
  operatorList_->changed = [this] { OnOperatorChanged(); };

  auto* left = new QVBoxLayout;
  left->addWidget(operatorsLabel);
  left->addWidget(operatorList_, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(caption_);
  right->addWidget(tabs_);
  right->addWidget(rightsList_, 1);
  auto* lists = new QHBoxLayout;
  lists->addLayout(left, 2);
  lists->addLayout(right, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
  resize(560, 380);
}

QString COperatorRightsDlg::Caption() const { return caption_->text(); }

void COperatorRightsDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // Tab 0 is the shared group "00"; each module then adds its tab and its code in the same pass,
  // so tab n always belongs to groups[n]. The rights list compares these codes with the first two
  // characters of a right code.
  std::vector<std::string> groups{"00"};
  // The first tab put into an empty QTabBar becomes current and emits currentChanged, which would
  // run OnTabChange before the rights list has its columns and groups.
  tabs_->blockSignals(true);
  tabs_->addTab(QStringLiteral("共享权限"));
  app_.Modules().ForEach([&](CQvDataType& m) {
    tabs_->addTab(Q(m.GetLabel()));
    groups.push_back(IntToFixedText(m.GetModuleId(), 2));
  });
  tabs_->blockSignals(false);

  operatorList_->Init();
  AddListExtendedStyle(operatorList_, kListGridLines | kListFullRowSelect);
  operatorList_->SetSingleSelection(true);
  operatorList_->InsertColumns({60, 100}, {"代码", "姓  名"});
  rightsList_->Init();
  rightsList_->SetCheckBoxes(true);
  AddListExtendedStyle(rightsList_, kListGridLines | kListFullRowSelect);
  rightsList_->InsertColumns({240}, {"操作权限"});

  // 101 holds the place until the operators are read; with an empty operators list its row is what
  // stays on show.
  rightsList_->SetOperator("101");
  rightsList_->SetGroups(groups);
  std::vector<std::string> codes, names;
  qvui::Guarded([&] {
    app_.ListRights(codes, names);
    // Selecting row 0 must not reach OnOperatorChanged yet, as the rights list receives its codes
    // only further down.
    operatorList_->blockSignals(true);
    operatorList_->LoadOperators();
    if (!operatorList_->Operators().empty()) operatorList_->Logic().SelectRow(0);
    operatorList_->blockSignals(false);
  });
  rightsList_->SetRights(std::move(codes), std::move(names));
  rightsList_->LoadRights();
  if (!operatorList_->Operators().empty()) {
    const CQvOperator& first = operatorList_->Operators().front();
    rightsList_->SetOperator(first.m_sOpno);
    rightsList_->LoadRights();
    caption_->setText(RightsCaption(first));
  }
  operatorList_->setFocus();
}

bool COperatorRightsDlg::SaveData() {
  operatorList_->OnCommand(qvlist::kCmdModify);
  return false;
}

void COperatorRightsDlg::OnTabChange() {
  rightsList_->SetTab(tabs_->currentIndex());
  rightsList_->LoadRights();
}

// No selection, as while the list is being refilled, leaves rights and caption alone. For an
// unchanged number the rights are not reread, but the caption is still set because the name may be
// new.
void COperatorRightsDlg::OnOperatorChanged() {
  const CQvOperator* op = operatorList_->SelectedOperator();
  if (op == nullptr) return;
  if (op->m_sOpno != rightsList_->Operator()) {
    rightsList_->SetOperator(op->m_sOpno);
    rightsList_->LoadRights();
  }
  caption_->setText(RightsCaption(*op));
}
