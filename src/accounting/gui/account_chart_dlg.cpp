/*
 * Builds the chart-of-accounts window and joins it to the chart logic it inherits. The constructor
 * creates and connects the controls, OnInitDialog loads the data, and from then on clicks and list
 * events go to the logic's commands. The logic in turn reaches the window through the overrides
 * here, which fill the list, run the sub-dialogs, set the focus and end the dialog. What the user
 * enters comes back through DataExchange, and shown_ holds that back until the controls have been
 * filled once.
 */
#include "accounting/gui/account_chart_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "accounting/gui/account_edit_dlg.h"
#include "accounting/gui/account_properties_dlg.h"
#include "foundation/db/qv_database.h"
#include "foundation/lists/list_commands.h"
#include "foundation/text_helpers.h"
#include "ui/guarded.h"
#include "ui/list_menus.h"
#include "ui/qv_list_view.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

using namespace qvlist;
using qvui::Q;
using qvui::S;

CAccountListCtrl::CAccountListCtrl(CAccountChartDlg& owner, QWidget* parent)
    : CCodeLogicListCtrl(owner, parent), owner_(owner) {}

void CAccountListCtrl::CustomizeContextMenu(QMenu* menu) {
  // The base entries have to be in the menu first, because the properties entry is inserted with
  // the Delete entry as its reference point.
  CCodeLogicListCtrl::CustomizeContextMenu(menu);
  // These are the same two conditions that enable the properties button in UpdateButtons, so menu
  // and button offer the command together.
  if (owner_.MayModify() && owner_.PropertiesAvailable())
    qvui::InsertMenuCommand(menu, kCmdDelete, qvacc::kCmdAccountProperties, QStringLiteral("属性(&K)"));
}

CAccountChartDlg::CAccountChartDlg(CQvDatabase& yearDb, const qvacc::AccountChartSettings& settings, QWidget* parent)
    : CQvDlg(kDialogId, parent), AccountChartLogic(&yearDb, settings), db_(yearDb) {
  SetEnterMovesFocus(false);
  list_ = new CAccountListCtrl(*this, this);
  AttachCodeList(&list_->Logic());
  parent_ = new QLabel(this);
  currentCode_ = new CValidEdit(this);
  auto* top = new QHBoxLayout;
  top->addWidget(parent_, 1);
  top->addWidget(new QLabel(QStringLiteral("当前科目："), this));
  top->addWidget(currentCode_);

  // The period and the opening-balance totals share this row. OnInitDialog shows each box
  // according to the mode, while ApplyMultiColumnOptions hides or shows the row as a whole.
  middleRow_ = new QWidget(this);
  auto* middle = new QHBoxLayout(middleRow_);
  middle->setContentsMargins(0, 0, 0, 0);
  periodBox_ = new QWidget(middleRow_);
  auto* periodLayout = new QHBoxLayout(periodBox_);
  periodLayout->setContentsMargins(0, 0, 0, 0);
  period_ = new QLabel(periodBox_);
  startMonth_ = new CValidEdit(periodBox_);
  endMonth_ = new CValidEdit(periodBox_);
  optionA_ = new QCheckBox(QStringLiteral("&P.包含未复核凭证"), periodBox_);
  ownBook_ = new QCheckBox(QStringLiteral("本账"), periodBox_);
  counter_ = new QCheckBox(QStringLiteral("对方账户"), periodBox_);
  periodLayout->addWidget(period_);
  periodLayout->addWidget(startMonth_);
  periodLayout->addWidget(new QLabel(QStringLiteral("月至"), periodBox_));
  periodLayout->addWidget(endMonth_);
  periodLayout->addWidget(new QLabel(QStringLiteral("月"), periodBox_));
  periodLayout->addWidget(optionA_);
  periodLayout->addWidget(ownBook_);
  periodLayout->addWidget(counter_);
  totalsBox_ = new QWidget(middleRow_);
  auto* totalsLayout = new QHBoxLayout(totalsBox_);
  totalsLayout->setContentsMargins(0, 0, 0, 0);
  // The index ties caption, label and TotalText(i) in ShowRows together, so reordering the
  // captions alone would put a figure beside the wrong text.
  const char* captions[3] = {"借方合计：", "贷方合计：", "借贷差额："};
  for (int i = 0; i < 3; ++i) {
    totals_[i] = new QLabel(totalsBox_);
    totals_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The labels get the object names 1015, 1016 and 1017, by which findChild can reach them.
    totals_[i]->setObjectName(QString::number(1015 + i));
    totalsLayout->addWidget(new QLabel(Q(captions[i]), totalsBox_));
    totalsLayout->addWidget(totals_[i], 1);
  }
  middle->addWidget(periodBox_);
  middle->addWidget(totalsBox_);

  multiColumn_ = new QCheckBox(QStringLiteral("多栏账"), this);
  subPages_ = new QCheckBox(QStringLiteral("连同子目账页一同打开"), this);
  optionsRow_ = new QWidget(this);
  auto* options = new QHBoxLayout(optionsRow_);
  options->setContentsMargins(0, 0, 0, 0);
  hideEmpty_ = new QCheckBox(QStringLiteral("隐藏空栏"), optionsRow_);
  continuation_ = new QCheckBox(QStringLiteral("栏多需分页时续页需要日期摘要栏"), optionsRow_);
  columns_ = new QComboBox(optionsRow_);
  // Entry 0 stands for 3 columns and entry 47 for 50, so DataExchange converts with an offset of
  // 3: 10 columns is index 7. A different first value here needs both conversions changed with it.
  for (int n = 3; n <= 50; ++n) columns_->addItem(Q(FormatString("%2d栏", n)));
  options->addWidget(hideEmpty_);
  options->addWidget(continuation_);
  options->addWidget(new QLabel(QStringLiteral("首页金额栏数"), optionsRow_));
  options->addWidget(columns_);

  new_ = new QPushButton(QStringLiteral("&A.新增"), this);
  modify_ = new QPushButton(QStringLiteral("&M.修改"), this);
  delete_ = new QPushButton(QStringLiteral("&D.删除"), this);
  forward_ = new QPushButton(QStringLiteral("&I.进子目"), this);
  properties_ = new QPushButton(QStringLiteral("&P.属性"), this);
  close_ = new QPushButton(QStringLiteral("&X.关闭"), this);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {new_, modify_, delete_, forward_, properties_, close_}) {
    // Qt makes push buttons inside a dialog auto-default, and Enter could then press one of these
    // instead of reaching the list or the dialog.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  // Makes one click handler per command. The command is captured by value because the handler
  // lives on after this constructor has returned.
  auto run = [this](int command) {
    return [this, command] { qvui::Guarded([&] { RunCommand(command); }); };
  };
  connect(new_, &QPushButton::clicked, this, run(kCmdNew));
  // UpdateButtons enables this button by MayModify alone, so the click asks once more whether the
  // command is enabled at this moment.
  connect(modify_, &QPushButton::clicked, this, [this] {
    qvui::Guarded([this] {
      if (IsCodeListCommandEnabled(kCmdModify)) RunCommand(kCmdModify);
    });
  });
  connect(delete_, &QPushButton::clicked, this, run(kCmdDelete));
  connect(forward_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { Forward(); }); });
  connect(properties_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { RunProperties(); }); });
  connect(close_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { BackOrClose(); }); });
  // The clicked signal comes from the user and not from setChecked, so filling the box in
  // DataExchange does not start this handler.
  connect(multiColumn_, &QCheckBox::clicked, this, [this] { ApplyMultiColumnOptions(); });
  // For the same reason this is textEdited and not textChanged: ApplyMultiColumnOptions sets the
  // text itself and would otherwise call itself again.
  connect(currentCode_, &QLineEdit::textEdited, this, [this] { ApplyMultiColumnOptions(); });
  // This can already fire during the first load. ApplyMultiColumnOptions then returns at once,
  // while UpdateButtons does its work.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    ApplyMultiColumnOptions();
    UpdateButtons();
  });

  auto* body = new QHBoxLayout;
  body->addWidget(list_, 1);
  body->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(body, 1);
  layout->addWidget(middleRow_);
  auto* last = new QHBoxLayout;
  last->addWidget(multiColumn_);
  last->addWidget(subPages_);
  last->addStretch(1);
  layout->addLayout(last);
  layout->addWidget(optionsRow_);
  resize(640, 420);
}

// The order matters: the list is set up and the masks are set before Initialise loads the data,
// visibility follows from the loaded mode, and only then are the controls filled and read back.
void CAccountChartDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  setWindowTitle(Q(Caption()));
  list_->Init();
  AddListExtendedStyle(list_, kListGridLines | kListFullRowSelect);
  currentCode_->SetMask("STRING 0123456789-;*?", -1, 200);
  startMonth_->SetMask("STRING DIGIT", 2);
  endMonth_->SetMask("STRING DIGIT", 2);
  // A failed load is reported as Rejected, the outcome on which Pick returns false and leaves the
  // caller's result untouched.
  bool ok = qvui::Guarded([this] { Initialise(); });
  if (!ok) {
    done(QDialog::Rejected);
    return;
  }
  subPages_->setVisible(picking);
  // Outside query mode with kind 3 the edit only displays a code. The picker of a template line
  // (CTemplateLineDlg::OnPickAccount) asks for kind 3.
  currentCode_->setEnabled(Mode() == qvacc::ChartMode::Query && Kind() == 3);
  periodBox_->setVisible(Mode() == qvacc::ChartMode::Query);
  totalsBox_->setVisible(Mode() == qvacc::ChartMode::OpeningBalances);
  // Two sets of options share the period box: a nonzero flag shows the box for unreviewed
  // vouchers, zero shows the own-book and counter-account boxes.
  const bool accounts = ChartFlag() != 0;
  optionA_->setVisible(accounts);
  ownBook_->setVisible(!accounts);
  counter_->setVisible(!accounts);
  period_->setText(Q(PeriodLabel()));
  DataExchange(false);
  // May be set only after DataExchange(false). ApplyMultiColumnOptions starts by reading the
  // controls, and unfilled ones would overwrite the months and ledger options the members hold.
  shown_ = true;
  ApplyMultiColumnOptions();
  UpdateButtons();
  list_->setFocus();
}

// Moves values only and checks nothing, so it returns true in both directions.
bool CAccountChartDlg::DataExchange(bool toMembers) {
  qvacc::AccountChartSettings& s = Settings();
  if (toMembers) {
    currentCodeText = S(currentCode_->text());
    startMonth = S(startMonth_->text());
    endMonth = S(endMonth_->text());
    s.optionA = optionA_->isChecked();
    s.ownBook = ownBook_->isChecked();
    s.counterAccount = counter_->isChecked();
    s.multiColumn = multiColumn_->isChecked();
    s.hideEmptyColumns = hideEmpty_->isChecked();
    s.continuationColumns = continuation_->isChecked();
    s.openSubPages = subPages_->isChecked();
    s.amountColumns = columns_->currentIndex() + 3;
  } else {
    currentCode_->setText(Q(currentCodeText));
    startMonth_->setText(Q(startMonth));
    endMonth_->setText(Q(endMonth));
    optionA_->setChecked(s.optionA != 0);
    ownBook_->setChecked(s.ownBook != 0);
    counter_->setChecked(s.counterAccount != 0);
    multiColumn_->setChecked(s.multiColumn != 0);
    hideEmpty_->setChecked(s.hideEmptyColumns != 0);
    continuation_->setChecked(s.continuationColumns != 0);
    subPages_->setChecked(s.openSubPages != 0);
    // A setting of 2 gives index -1, which leaves the combo box without a chosen entry and is read
    // back as 2 again.
    columns_->setCurrentIndex(s.amountColumns - 3);
  }
  return true;
}

// Reads the controls, lets the logic work out the multi-column state and shows or hides the rows
// by it. If the refresh fails, the defaults of MultiColumnState decide what is visible.
void CAccountChartDlg::ApplyMultiColumnOptions() {
  if (!shown_) return;  // the selection of the first load, before the controls were filled
  DataExchange(true);
  MultiColumnState state;
  qvui::Guarded([&] { state = RefreshMultiColumnOptions(); });
  // Written back because the refresh works on currentCodeText, and the edit has to show what the
  // member holds afterwards.
  currentCode_->setText(Q(currentCodeText));
  multiColumn_->setVisible(state.showMultiColumnBox);
  optionsRow_->setVisible(state.showOptions);
  middleRow_->setVisible(state.height != qvacc::ChartHeight::Short);
}

// Follows what the logic permits, not the number of selected rows; the commands check the
// selection themselves where they need one.
void CAccountChartDlg::UpdateButtons() {
  new_->setEnabled(IsCodeListCommandAllowed(kCmdNew));
  modify_->setEnabled(MayModify());
  delete_->setEnabled(MayModify());
  properties_->setEnabled(MayModify() && PropertiesAvailable());
}

void CAccountChartDlg::SetupColumns() {
  std::vector<std::string> headings;
  std::vector<int> widths;
  ColumnLayout(headings, widths);
  list_->InsertColumns(widths, headings);
  // The list is wide enough for every column, the amounts at the right end included.
  int total = 2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width();
  // Widths of 80, 200 and 120, for example, add 400 to the allowance for frame and scroll bar.
  for (int w : widths) total += w;
  list_->setMinimumWidth(total);
}

// Refreshes everything that depends on the level shown. The caption of the close button belongs to
// it because that button runs BackOrClose, which can go back as well as close.
void CAccountChartDlg::ShowRows() {
  list_->clear();
  for (const auto& row : LevelRows()) list_->AppendRow(row);
  parent_->setText(Q(ParentText()));
  close_->setText(Q(CloseButtonText()));
  for (int i = 0; i < 3; ++i) totals_[i]->setText(Q(TotalText(i)));
}

// Does not close the window itself: closing happens through EndDialog, so the dialog stays open
// until the logic asks for that.
void CAccountChartDlg::accept() {
  qvui::Guarded([this] {
    DataExchange(true);
    OnOk();
  });
}

// QDialog sends Escape here too, so the key does the same as the close button.
void CAccountChartDlg::reject() {
  qvui::Guarded([this] { BackOrClose(); });
}

// Uses done and not accept or reject, since both of those are overridden above to enter the logic
// and would lead back here.
void CAccountChartDlg::EndDialog(bool ok) {
  // CloseOk took the controls' values before it checked the months.
  done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void CAccountChartDlg::TakeControlValues() {
  if (shown_) DataExchange(true);
}

// An id other than the two months leaves the focus where it is.
void CAccountChartDlg::FocusControl(int controlId) {
  if (controlId == qvacc::kChartStartMonth) startMonth_->setFocus();
  if (controlId == qvacc::kChartEndMonth) endMonth_->setFocus();
}

// The edit object belongs to the caller and outlives this modal dialog, as CAccountEditDlg
// requires; what was entered is found in it afterwards.
bool CAccountChartDlg::RunEditDialog(qvacc::AccountEditLogic& edit) {
  CAccountEditDlg dlg(edit, this);
  return dlg.exec() == QDialog::Accepted;
}

bool CAccountChartDlg::RunPropertiesDialog(qvacc::AccountPropertiesLogic& properties) {
  CAccountPropertiesDlg dlg(properties, this);
  return dlg.exec() == QDialog::Accepted;
}

// pickedCode and currentCode have different sources, CurrentCode() and the text of the code edit,
// so a caller must choose the one it means.
AccountChartResult CAccountChartDlg::Result() const {
  AccountChartResult r;
  r.pickedCode = CurrentCode();
  r.currentCode = currentCodeText;
  r.selectedCodes = selectedCodes;
  r.startMonth = startMonth;
  r.endMonth = endMonth;
  r.options = Settings();
  return r;
}

void CAccountChartDlg::RunSetup(CQvDatabase& yearDb, bool openingBalances, QWidget* parent) {
  CAccountChartDlg dlg(yearDb, qvacc::AccountChartSettings::ForCommand(openingBalances), parent);
  dlg.exec();
}

bool CAccountChartDlg::Pick(CQvDatabase& yearDb, const qvacc::AccountChartSettings& settings, bool picking,
                            const std::string& periodText, AccountChartResult& result, QWidget* parent) {
  CAccountChartDlg dlg(yearDb, settings, parent);
  // Both members have to be set before exec, because OnInitDialog loads the chart and decides by
  // picking whether the sub-page box is visible.
  dlg.picking = picking;
  dlg.periodText = periodText;
  if (dlg.exec() != QDialog::Accepted) return false;
  result = dlg.Result();
  return true;
}
