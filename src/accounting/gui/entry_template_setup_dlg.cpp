/*
 * Runs the set-up window for entry templates: the upper list holds the templates, the lower one
 * the lines of the single selected template, and the shared buttons act on the list that last had
 * the focus. The lists turn selected rows into numbers, hand the work to the set-up logic, then
 * reload and select again. A change of template goes through TemplateSelectionChanged, which
 * refills the lower list. The smaller dialogs at the end edit one template or one line, each over
 * its own logic object.
 */
#include "accounting/gui/entry_template_setup_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "accounting/gui/account_chart_dlg.h"
#include "foundation/db/qv_database.h"
#include "foundation/lists/list_commands.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"
#include "ui/qv_list_view.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

using namespace qvlist;
using qvui::Q;
using qvui::S;

namespace {

// actions() returns a list of its own, so removing an action does not disturb the loop. An action
// without a number in its data reads as 0.
void RemoveCommand(QMenu* menu, int commandId) {
  for (QAction* a : menu->actions())
    if (a->data().toInt() == commandId) menu->removeAction(a);
}

// Reload writes the number into the first cell of a row, and here the selected texts are turned
// back into numbers: "12" gives 12, a text that does not begin with a number gives 0.
std::vector<int> SelectedNumbers(CQvListCtrl& list) {
  std::vector<int> out;
  for (const std::string& t : list.Logic().SelectedTexts()) out.push_back(std::atoi(t.c_str()));
  return out;
}

}  // namespace

// --- template list ---------------------------------------------------------------------

CTemplateNameListCtrl::CTemplateNameListCtrl(CEntryTemplateSetupDlg& owner, QWidget* parent)
    : CQvListCtrl(parent), owner_(owner) {}

std::string CTemplateNameListCtrl::GetDatabaseName() { return owner_.Logic().Database().GetName(); }

// When picking, Open is renamed because OnOpen then accepts the dialog instead of editing the
// template. Cut is taken out in both modes.
void CTemplateNameListCtrl::CustomizeContextMenu(QMenu* menu) {
  if (owner_.Logic().Picking())
    for (QAction* a : menu->actions())
      if (a->data().toInt() == kCmdOpen) a->setText(QStringLiteral("利用模板生成凭证(&O)"));
  RemoveCommand(menu, kCmdCut);
}

// The logic decides by command and number of selected rows. The handlers below ask again before
// they act, since the buttons call them directly.
bool CTemplateNameListCtrl::IsCommandAllowed(int commandId) {
  return owner_.Logic().IsTemplateCommandAllowed(commandId, Logic().SelectedCount());
}

// Row i shows Templates()[i], and the other methods use the row as an index into that vector. Each
// ReloadTemplates must therefore be followed by Reload before a row is used again.
void CTemplateNameListCtrl::Reload() {
  clear();
  for (const CEntryTemplate& t : owner_.Logic().Templates()) AppendRow({std::to_string(t.N), t.NA, std::to_string(t.bz)});
}

// Adds templates one after another until the edit is cancelled. The first edit starts from the
// selected template, without a selection from the last one, and in an empty list from a blank one.
void CTemplateNameListCtrl::OnNew() {
  if (!IsCommandAllowed(kCmdNew)) return;
  qvui::Guarded([this] {
    auto& logic = owner_.Logic();
    const bool wasEmpty = logic.Templates().empty();
    CEntryTemplate start;
    const int row = Logic().FirstSelected();
    if (row >= 0) start = logic.Templates().at(static_cast<std::size_t>(row));
    else if (!logic.Templates().empty()) start = logic.Templates().back();
    for (;;) {
      qvacc::TemplateDirEditLogic edit(logic.Database(), start, true);
      CTemplateDirDlg dlg(edit, this);
      if (dlg.exec() != QDialog::Accepted) break;
      logic.ReloadTemplates();
      Reload();
      Logic().DeselectAll();
      Logic().SelectRow(qvacc::FindEntryTemplateIndex(edit.Saved().N, logic.Templates()));
      // The next round starts from what was just saved: after template 4 is stored, the following
      // edit begins with the values of 4.
      start = edit.Saved();
    }
    if (wasEmpty) owner_.UpdateButtons();
  });
}

// When picking, opening a row is the choice itself and ends the dialog; otherwise it is an edit.
void CTemplateNameListCtrl::OnOpen() {
  if (owner_.Logic().Picking())
    owner_.accept();
  else
    OnModify();
}

void CTemplateNameListCtrl::OnModify() {
  if (!IsCommandAllowed(kCmdModify)) return;
  qvui::Guarded([this] {
    auto& logic = owner_.Logic();
    // The check above has to guarantee a selected row: without one FirstSelected is negative and
    // at() would throw. The copy also serves to compare with the saved template afterwards.
    const CEntryTemplate shown = logic.Templates().at(static_cast<std::size_t>(Logic().FirstSelected()));
    qvacc::TemplateDirEditLogic edit(logic.Database(), shown, false);
    CTemplateDirDlg dlg(edit, this);
    // An accepted edit that changed nothing skips the reload, so the list and its selection stay
    // as they are.
    if (dlg.exec() != QDialog::Accepted || edit.Saved() == shown) return;
    logic.ReloadTemplates();
    Reload();
    // The number can be edited, so the template may now stand in another row and is looked up by
    // the number it was saved with.
    Logic().SelectRow(qvacc::FindEntryTemplateIndex(edit.Saved().N, logic.Templates()));
  });
}

void CTemplateNameListCtrl::OnDelete() {
  if (!IsCommandAllowed(kCmdDelete)) return;
  qvui::Guarded([this] {
    // The logic returns the row to select next, or a negative value when there is none.
    const int row = owner_.Logic().DeleteTemplates(SelectedNumbers(*this));
    Reload();
    if (row >= 0) Logic().SelectRow(row);
  });
  // Stands outside Guarded and is called explicitly, so the lines and buttons are brought up to
  // date even if the delete failed or no row is selected now. The same row may also show a
  // different template after the delete.
  owner_.TemplateSelectionChanged();
}

void CTemplateNameListCtrl::Copy() { owner_.Logic().CopyTemplates(SelectedNumbers(*this)); }

void CTemplateNameListCtrl::Paste() {
  if (!IsCommandAllowed(kCmdPaste)) return;
  qvui::Guarded([this] {
    const int row = owner_.Logic().PasteTemplates();
    Reload();
    if (row >= 0) Logic().SelectRow(row);
  });
  // As after a delete, the lower list must follow whatever the paste left selected.
  owner_.TemplateSelectionChanged();
}

// --- entry lines -----------------------------------------------------------------------

CEntryLineListCtrl::CEntryLineListCtrl(CEntryTemplateSetupDlg& owner, QWidget* parent)
    : CQvListCtrl(parent), owner_(owner) {}

std::string CEntryLineListCtrl::GetDatabaseName() { return owner_.Logic().Database().GetName(); }

void CEntryLineListCtrl::CustomizeContextMenu(QMenu* menu) { RemoveCommand(menu, kCmdCut); }

// Needs both counts, because lines belong to a template and the selection in the upper list
// matters as well.
bool CEntryLineListCtrl::IsCommandAllowed(int commandId) {
  return owner_.Logic().IsLineCommandAllowed(commandId, owner_.Templates()->Logic().SelectedCount(),
                                             Logic().SelectedCount());
}

void CEntryLineListCtrl::Reload() {
  clear();
  // Row order equals the order of Lines(), which OnNew and OnModify rely on. A direction of -1 is
  // shown as credit and every other value, 0 included, as debit.
  for (const CEntryTemplateLine& l : owner_.Logic().Lines())
    AppendRow({std::to_string(l.RN), l.MRY, l.KNO, l.F == -1 ? "贷" : "借", l.FML, l.FMLNU});
}

// Works like the loop for templates, but each edit is bound to CurrentNumber(), the template whose
// lines are shown.
void CEntryLineListCtrl::OnNew() {
  if (!IsCommandAllowed(kCmdNew)) return;
  qvui::Guarded([this] {
    auto& logic = owner_.Logic();
    CEntryTemplateLine start;
    const int row = Logic().FirstSelected();
    if (row >= 0) start = logic.Lines().at(static_cast<std::size_t>(row));
    else if (!logic.Lines().empty()) start = logic.Lines().back();
    for (;;) {
      qvacc::TemplateLineEditLogic edit(logic.Database(), logic.CurrentNumber(), start, true);
      CTemplateLineDlg dlg(edit, logic.Database(), this);
      if (dlg.exec() != QDialog::Accepted) break;
      logic.ReloadLines();
      Reload();
      Logic().DeselectAll();
      // The new line is found by its number, since it need not be the last row.
      Logic().SelectRow(qvacc::FindEntryTemplateLineIndex(edit.Saved().RN, logic.Lines()));
      start = edit.Saved();
    }
    owner_.UpdateButtons();
  });
}

void CEntryLineListCtrl::OnModify() {
  if (!IsCommandAllowed(kCmdModify)) return;
  qvui::Guarded([this] {
    auto& logic = owner_.Logic();
    // As with templates, the permission check has to ensure a selected row before at() is reached.
    const CEntryTemplateLine shown = logic.Lines().at(static_cast<std::size_t>(Logic().FirstSelected()));
    qvacc::TemplateLineEditLogic edit(logic.Database(), logic.CurrentNumber(), shown, false);
    CTemplateLineDlg dlg(edit, logic.Database(), this);
    if (dlg.exec() != QDialog::Accepted || edit.Saved() == shown) return;
    logic.ReloadLines();
    Reload();
    Logic().SelectRow(qvacc::FindEntryTemplateLineIndex(edit.Saved().RN, logic.Lines()));
  });
}

// No further refresh is called here, because no other list depends on the lines.
void CEntryLineListCtrl::OnDelete() {
  if (!IsCommandAllowed(kCmdDelete)) return;
  qvui::Guarded([this] {
    const int row = owner_.Logic().DeleteLines(SelectedNumbers(*this));
    Reload();
    if (row >= 0) Logic().SelectRow(row);
  });
}

void CEntryLineListCtrl::Copy() { owner_.Logic().CopyLines(SelectedNumbers(*this)); }

void CEntryLineListCtrl::Paste() {
  if (!IsCommandAllowed(kCmdPaste)) return;
  qvui::Guarded([this] {
    const int row = owner_.Logic().PasteLines();
    Reload();
    if (row >= 0) Logic().SelectRow(row);
  });
}

// --- the set-up dialog -------------------------------------------------------------------

CEntryTemplateSetupDlg::CEntryTemplateSetupDlg(CQvDatabase& yearDb, bool picking, QWidget* parent)
    : CQvDlg(kDialogId, parent), logic_(yearDb, picking) {
  SetEnterMovesFocus(false);
  setWindowTitle(QStringLiteral("模板及分录取数公式定义..."));
  templates_ = new CTemplateNameListCtrl(*this, this);
  lines_ = new CEntryLineListCtrl(*this, this);
  caption_ = new QLabel(this);
  // The picture that marks the active list stands beside it: an arrow at the list the
  // buttons act on, nothing at the other (the place is kept, so nothing moves).
  templateMark_ = new QLabel(this);
  lineMark_ = new QLabel(this);
  for (QLabel* mark : {templateMark_, lineMark_}) {
    // The marks have the size of the picture drawn by ActiveListArrow, so the arrow fits without
    // scaling.
    mark->setFixedSize(29, 29);
    mark->setAlignment(Qt::AlignCenter);
  }
  new_ = new QPushButton(QStringLiteral("&A.新增"), this);
  modify_ = new QPushButton(QStringLiteral("&M.修改"), this);
  delete_ = new QPushButton(QStringLiteral("&D.删除"), this);
  auto* open = new QPushButton(QStringLiteral("&O.打开"), this);
  auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
  // Open serves as the OK button; SaveData decides whether that means picking a template or
  // editing the selected row.
  SetOkButton(open);
  connect(close, &QPushButton::clicked, this, &CEntryTemplateSetupDlg::reject);
  // The list is chosen when the button is clicked, not when it is connected. The pointers name
  // base class methods, but the call is dispatched to the override of the list concerned.
  auto onActive = [this](void (CQvListCtrl::*templ)(), void (CQvListCtrl::*line)()) {
    return [this, templ, line] {
      if (templateListActive_)
        (templates_->*templ)();
      else
        (lines_->*line)();
    };
  };
  connect(new_, &QPushButton::clicked, this, onActive(&CQvListCtrl::OnNew, &CQvListCtrl::OnNew));
  connect(modify_, &QPushButton::clicked, this, onActive(&CQvListCtrl::OnModify, &CQvListCtrl::OnModify));
  connect(delete_, &QPushButton::clicked, this, onActive(&CQvListCtrl::OnDelete, &CQvListCtrl::OnDelete));
  connect(templates_, &QTreeWidget::itemSelectionChanged, this, &CEntryTemplateSetupDlg::TemplateSelectionChanged);
  connect(lines_, &QTreeWidget::itemSelectionChanged, this, &CEntryTemplateSetupDlg::UpdateButtons);
  // The filter sees each list receive the focus, which is how templateListActive_ is kept up to
  // date.
  templates_->installEventFilter(this);
  lines_->installEventFilter(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {new_, modify_, delete_, open, close}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  auto beside = [](QLabel* mark, QWidget* list) {
    auto* row = new QHBoxLayout;
    row->addWidget(mark, 0, Qt::AlignVCenter);
    row->addWidget(list, 1);
    return row;
  };
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(beside(templateMark_, templates_), 1);
  auto* captionRow = new QHBoxLayout;
  // Lines the caption up with the lists: 29 for the width of the mark and 6 for the gap after it,
  // 35 pixels in all.
  captionRow->addSpacing(29 + 6);
  captionRow->addWidget(caption_, 1);
  layout->addLayout(captionRow);
  layout->addLayout(beside(lineMark_, lines_), 2);
  layout->addLayout(buttons);
  resize(760, 480);
}

void CEntryTemplateSetupDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  for (CQvListCtrl* list : {static_cast<CQvListCtrl*>(templates_), static_cast<CQvListCtrl*>(lines_)}) {
    list->Init();
    AddListExtendedStyle(list, kListGridLines | kListFullRowSelect);
  }
  // The columns must keep the order of the cells in the two Reload methods, with the number first
  // because SelectedNumbers reads it back.
  templates_->InsertColumns({80, 280, 140}, {"模板序号", "模板名称", "取数标志"});
  lines_->InsertColumns({50, 150, 150, 50, 110, 120},
                        {"序号", "摘   要", "会计科目", "借/贷", "金额取数公式", "取数量外币数公式"});
  // A failed load does not close this window; the list then shows whatever templates the logic
  // holds.
  qvui::Guarded([this] { logic_.ReloadTemplates(); });
  templates_->Reload();
  if (!logic_.Templates().empty()) templates_->Logic().SelectRow(0);
  // Called explicitly because an empty list gives no selection signal, yet the caption, the lower
  // list and the buttons still have to be set.
  TemplateSelectionChanged();
  // Disabling them once is enough: without the right to modify, UpdateButtons returns before it
  // touches them.
  if (!logic_.MayModify())
    for (QPushButton* b : {new_, modify_, delete_}) b->setEnabled(false);
}

// Lines are shown for exactly one selected template. With none or several selected, row and number
// are both -1. If the second row holds template 7, row is 1 and number is 7, and the lines are
// reloaded only if 7 is not current already.
void CEntryTemplateSetupDlg::TemplateSelectionChanged() {
  const int selected = templates_->Logic().SelectedCount();
  const int row = selected == 1 ? templates_->Logic().FirstSelected() : -1;
  const int number = row >= 0 ? logic_.Templates().at(static_cast<std::size_t>(row)).N : -1;
  // The test on row is needed as well: with nothing selected the number can equal the current one,
  // and the lower list must still be refilled.
  if (number != logic_.CurrentNumber() || row < 0) {
    qvui::Guarded([&] { logic_.SelectTemplate(row); });
    lines_->Reload();
  }
  caption_->setText(Q(logic_.LineCaption()));
  UpdateButtons();
}

namespace {

// The picture beside the list the buttons act on: a solid arrow with a shaft, pointing at
// the list, in the colour of chosen rows (the style's own arrow is a bare ">" that says
// nothing).
QPixmap ActiveListArrow(const QPalette& palette) {
  QPixmap picture(29, 29);
  // A new QPixmap has undefined contents, so it is cleared before the arrow is drawn.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette.color(QPalette::Highlight));
  // The shaft runs from x 3 to 15 between y 11 and 18. The head spans y 4 to 25 and ends at (26,
  // 14.5), half the height of the 29 pixel picture.
  const QPointF arrow[] = {{3, 11}, {15, 11}, {15, 4}, {26, 14.5}, {15, 25}, {15, 18}, {3, 18}};
  painter.drawPolygon(arrow, 7);
  return picture;
}

}  // namespace

void CEntryTemplateSetupDlg::UpdateButtons() {
  const QPixmap arrow = ActiveListArrow(palette());
  templateMark_->setPixmap(templateListActive_ ? arrow : QPixmap());
  lineMark_->setPixmap(templateListActive_ ? QPixmap() : arrow);
  // The marks are set before this return, so the active list is shown even where nothing may be
  // modified.
  if (!logic_.MayModify()) return;
  CQvListCtrl* list = templateListActive_ ? static_cast<CQvListCtrl*>(templates_) : static_cast<CQvListCtrl*>(lines_);
  const int selected = list->Logic().SelectedCount();
  modify_->setEnabled(selected == 1);
  delete_->setEnabled(selected >= 1);
  // A new template needs no selection, but a new line needs exactly one selected template to
  // belong to.
  new_->setEnabled(templateListActive_ || templates_->Logic().SelectedCount() == 1);
}

bool CEntryTemplateSetupDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && (watched == templates_ || watched == lines_)) {
    // Changes only when one of the two lists gets the focus. A click on a button moves the focus
    // away but leaves the last list active, so the button knows where to act.
    templateListActive_ = watched == templates_;
    UpdateButtons();
  }
  return CQvDlg::eventFilter(watched, event);
}

// Returns true only when picking, with the template list active and one row selected. In every
// other case the window stays open, and with one row selected that row is edited.
bool CEntryTemplateSetupDlg::SaveData() {
  CQvListCtrl* list = templateListActive_ ? static_cast<CQvListCtrl*>(templates_) : static_cast<CQvListCtrl*>(lines_);
  if (list->Logic().SelectedCount() != 1) return false;
  if (logic_.Picking() && templateListActive_) {
    // The caller gets the template's number as text, not its row, which can change with each
    // reload.
    logic_.chosenTemplate = std::to_string(logic_.Templates().at(static_cast<std::size_t>(list->Logic().FirstSelected())).N);
    return true;
  }
  list->OnModify();
  return false;
}

// --- template and line edits --------------------------------------------------------------

CTemplateDirDlg::CTemplateDirDlg(qvacc::TemplateDirEditLogic& logic, QWidget* parent)
    : CPosDlg(kDialogId, parent), logic_(logic) {
  number_ = new CValidEdit(this);
  name_ = new CValidEdit(this);
  flag_ = new QComboBox(this);
  // The index equals the flag, 0 to 9, so DataExchange needs no conversion.
  for (int i = 0; i <= 9; ++i) flag_->addItem(QString::number(i));
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  auto* form = new QGridLayout;
  form->addWidget(new QLabel(QStringLiteral("模板序号："), this), 0, 0);
  form->addWidget(number_, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("模板名称："), this), 1, 0);
  form->addWidget(name_, 1, 1);
  form->addWidget(new QLabel(QStringLiteral("取数标志："), this), 2, 0);
  form->addWidget(flag_, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons.layout);
}

void CTemplateDirDlg::OnInitDialog() {
  CPosDlg::OnInitDialog();
  setWindowTitle(Q(logic_.Caption()));
  number_->SetMask("STRING DIGIT", 3);
  name_->SetMask("STRING NOT |[]'\"", 40);
  DataExchange(false);
}

bool CTemplateDirDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    logic_.numberText = S(number_->text());
    logic_.name = S(name_->text());
    logic_.flagIndex = flag_->currentIndex();
  } else {
    number_->setText(Q(logic_.numberText));
    name_->setText(Q(logic_.name));
    flag_->setCurrentIndex(logic_.flagIndex);
  }
  return true;
}

// Works on the fields that DataExchange(true) has filled. After a refusal the focus goes to the
// number or the name, whichever the logic names.
bool CTemplateDirDlg::SaveData() {
  if (logic_.Save()) return true;
  if (logic_.FocusControl() == qvacc::TemplateDirEditLogic::kEditNumber) number_->setFocus();
  if (logic_.FocusControl() == qvacc::TemplateDirEditLogic::kEditName) name_->setFocus();
  return false;
}

CTemplateLineDlg::CTemplateLineDlg(qvacc::TemplateLineEditLogic& logic, CQvDatabase& yearDb, QWidget* parent)
    : CPosDlg(kDialogId, parent), logic_(logic), db_(yearDb) {
  number_ = new CValidEdit(this);
  summary_ = new CValidEdit(this);
  account_ = new CValidEdit(this);
  amount_ = new CValidEdit(this);
  quantity_ = new CValidEdit(this);
  debit_ = new QRadioButton(QStringLiteral("借方"), this);
  credit_ = new QRadioButton(QStringLiteral("贷方"), this);
  auto* pick = new QPushButton(QStringLiteral("…"), this);
  connect(pick, &QPushButton::clicked, this, &CTemplateLineDlg::OnPickAccount);
  const char* names[5] = {"子目1", "子目2", "子目3", "子目4", "单位"};
  auto* dims = new QHBoxLayout;
  // names must have at least as many texts as used_ has elements, because the loop is bounded by
  // used_ alone.
  for (std::size_t i = 0; i < used_.size(); ++i) {
    used_[i] = new QCheckBox(Q(names[i]), this);
    dims->addWidget(used_[i]);
  }
  auto* form = new QGridLayout;
  int row = 0;
  // Places a label and its control in the current row and then advances row, which it holds by
  // reference.
  auto add = [&](const char* label, QWidget* w) {
    form->addWidget(new QLabel(Q(label), this), row, 0);
    form->addWidget(w, row++, 1);
  };
  add("&1.序号：", number_);
  add("&2.摘要：", summary_);
  add("&3.会计科目：", account_);
  // Three rows have been added, so row is 3 and the button goes into row 2, beside the account.
  form->addWidget(pick, row - 1, 2);
  form->addWidget(new QLabel(QStringLiteral("若此科目按多维子目核算，则仅取在使用子目吗？"), this), row++, 0, 1, 3);
  form->addLayout(dims, row++, 0, 1, 3);
  auto* directions = new QHBoxLayout;
  directions->addWidget(debit_);
  directions->addWidget(credit_);
  form->addWidget(new QLabel(QStringLiteral("&4.方向："), this), row, 0);
  form->addLayout(directions, row++, 1);
  add("金额取数公式：", amount_);
  add("数量外币取数公式：", quantity_);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons.layout);
}

void CTemplateLineDlg::OnInitDialog() {
  CPosDlg::OnInitDialog();
  setWindowTitle(Q(logic_.Caption()));
  number_->SetMask("STRING DIGIT", 3);
  summary_->SetMask("STRING NOT |[]'", 40);
  // The field takes more than a single code: separators, quotes and the wildcards * and ? are
  // allowed beside the digits.
  account_->SetMask("STRING 0123456789-\\;\"*?", 200);
  amount_->SetMask("STRING NOT |[]'", 250);
  quantity_->SetMask("STRING NOT |[]'", 250);
  DataExchange(false);
}

bool CTemplateLineDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    logic_.numberText = S(number_->text());
    logic_.summary = S(summary_->text());
    logic_.account = S(account_->text());
    logic_.amountFormula = S(amount_->text());
    logic_.quantityFormula = S(quantity_->text());
    logic_.debit = debit_->isChecked();
    for (std::size_t i = 0; i < used_.size(); ++i) logic_.used[i] = used_[i]->isChecked();
  } else {
    number_->setText(Q(logic_.numberText));
    summary_->setText(Q(logic_.summary));
    account_->setText(Q(logic_.account));
    amount_->setText(Q(logic_.amountFormula));
    quantity_->setText(Q(logic_.quantityFormula));
    debit_->setChecked(logic_.debit);
    // Qt ignores setChecked(false) on the checked radio button of a group. A credit line therefore
    // takes effect through this call, which checks one button and thereby clears the other.
    credit_->setChecked(!logic_.debit);
    for (std::size_t i = 0; i < used_.size(); ++i) used_[i]->setChecked(logic_.used[i]);
  }
  return true;
}

void CTemplateLineDlg::OnPickAccount() {
  // Every control is read first, because the exchange at the end writes all of them and would
  // otherwise undo text typed since the last one.
  DataExchange(true);
  qvacc::AccountChartSettings s;
  s.kind = 3;
  s.startCode = logic_.account;
  AccountChartResult result;
  // After a cancel the line keeps its account, and the controls are not written.
  if (!CAccountChartDlg::Pick(db_, s, false, std::string(), result, this)) return;
  logic_.account = result.pickedCode;
  DataExchange(false);
}

// After a refusal the focus moves to the field the logic names; an id without a case leaves it
// where it is.
bool CTemplateLineDlg::SaveData() {
  if (logic_.Save()) return true;
  switch (logic_.FocusControl()) {
    case qvacc::TemplateLineEditLogic::kEditNumber: number_->setFocus(); break;
    case qvacc::TemplateLineEditLogic::kEditSummary: summary_->setFocus(); break;
    case qvacc::TemplateLineEditLogic::kEditAccount: account_->setFocus(); break;
    case qvacc::TemplateLineEditLogic::kEditAmount: amount_->setFocus(); break;
    case qvacc::TemplateLineEditLogic::kEditQuantity: quantity_->setFocus(); break;
    default: break;
  }
  return false;
}
