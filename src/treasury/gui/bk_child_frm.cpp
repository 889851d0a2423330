/*
 * Puts a list of slip numbers above the grid of a slip sheet, with a month box in the tool bar,
 * and fills grid cells from picker dialogs. The document holds the month and the current slip, and
 * list and grid both work on it: a selection in the list is passed on by Follow, which has the
 * document take up the slip and the view show it. A slip with unsaved changes is asked about
 * before the selection may move. List commands, a new month and a save end in Refill, which reads
 * the numbers again, selects the wanted ones and follows them.
 */
#include "treasury/gui/bk_child_frm.h"

#include <QComboBox>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <algorithm>

#include "docframe/gui/form_frame_host.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "treasury/gui/bank_accounts_dlg.h"
#include "treasury/gui/budget_subt_structure_dlg.h"
#include "foundation/numbers.h"
#include "treasury/bk_doc.h"
#include "treasury/bk_view.h"
#include "treasury/gui/slip_voucher_dlg.h"
#include "treasury/gui/slip_selection_guard.h"
#include "treasury/slip_list_presenter.h"
#include "treasury/slip_print.h"
#include "ui/list_menus.h"
#include "ui/program_icons.h"
#include "ui/ui_kit.h"

using qvtreasury::SelectionVerdict;
using qvtreasury::SlipListPresenter;

namespace {
// The question the document words for the user is dropped; only the yes or no is needed here.
bool HasChanges(CBkDoc& doc) {
  std::string question;
  return doc.HasChangesToSave(question);
}
}  // namespace

// ---- the list ---------------------------------------------------------------------------

CBkListView::CBkListView(CBkDoc& document, CBkView& view, QWidget* parent)
    : CQvListView(parent), doc_(document), view_(view) {
  setObjectName(QStringLiteral("CBkListView"));
  // After a save the list is read again and the saved slip (or a new one) selected.
  doc_.SetAfterSave([this] {
    Refill({doc_.ExistingSlip() ? doc_.Head().DH : std::string(qvtreasury::kNewSlipEntry)});
  });
}

void CBkListView::GetColumns(std::vector<int>& widths, std::vector<std::string>& headings) {
  widths = {80};
  headings = {"单号"};
}

std::vector<std::string> CBkListView::SelectedTexts() {
  std::vector<std::string> texts;
  (void)GetSelectedTexts(texts);
  return texts;
}

std::vector<std::string> CBkListView::Texts() const {
  std::vector<std::string> texts;
  for (int row = 0; row < topLevelItemCount(); ++row) texts.push_back(topLevelItem(row)->text(0).toStdString());
  return texts;
}

void CBkListView::LoadItems() {
  // Without a database there is nothing to read, and the rows already shown stay.
  if (doc_.GetDatabase() == nullptr) return;
  const SlipListPresenter presenter(doc_.SheetKind(), *doc_.GetDatabase());
  const std::vector<qvtreasury::SlipListEntry> entries = presenter.Entries(doc_.Month());
  // Taken before clear() below, which would lose it.
  const std::vector<std::string> keep = AcceptedSelection();
  FillRows([&] {
    clear();
    for (const qvtreasury::SlipListEntry& e : entries) {
      AppendRow({e.text});
      QTreeWidgetItem* item = topLevelItem(topLevelItemCount() - 1);
      // `image` is a pair of bits: 1 gives "√" and the icon, 2 gives "印" and the blue text, 3
      // gives both, and 0 leaves the row plain.
      static const char* const kMarks[] = {"", "√", "印", "√印"};
      // The range test keeps the index inside the four marks.
      if (e.image > 0 && e.image < 4) item->setToolTip(0, QString::fromUtf8(kMarks[e.image]));
      item->setData(0, Qt::UserRole, e.image);
      if (e.image & 2) item->setForeground(0, QColor(0, 0, 160));
      if (e.image & 1) item->setIcon(0, qvui::CommandIcon(44403));
    }
    (void)SelectItemsByTexts(keep);
  });
}

// Replaces the selection by the rows whose text matches exactly. Numbers that are not in the list
// are passed over, so the result can be smaller than asked for, or empty.
void CBkListView::Select(const std::vector<std::string>& texts) {
  FillRows([&] {
    clearSelection();
    QTreeWidgetItem* last = nullptr;
    for (int row = 0; row < topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = topLevelItem(row);
      if (std::find(texts.begin(), texts.end(), item->text(0).toStdString()) == texts.end()) continue;
      item->setSelected(true);
      last = item;
    }
    if (last != nullptr) {
      // NoUpdate makes the last match the current row without touching the selection; a plain
      // setCurrentItem could reduce several selected rows to this one.
      setCurrentItem(last, 0, QItemSelectionModel::NoUpdate);
      scrollToItem(last);
    }
  });
}

// LoadItems restores the old selection, Select then replaces it by the wanted one, and only after
// that does Follow change the slip. An empty `select` therefore leaves no row selected.
void CBkListView::Refill(const std::vector<std::string>& select) {
  if (doc_.GetDatabase() == nullptr) return;
  LoadItems();
  Select(select);
  Follow();
}

void CBkListView::SelectLast() {
  // An empty list is read once before giving up; if it is still empty, the sheet is left as it is.
  if (topLevelItemCount() == 0) Refill({});
  if (topLevelItemCount() == 0) return;
  Select({topLevelItem(topLevelItemCount() - 1)->text(0).toStdString()});
  Follow();
}

void CBkListView::Follow() {
  if (doc_.GetDatabase() == nullptr) return;
  // Works on the accepted selection, so a change that AllowSelectionChange is still deciding is
  // not followed early.
  const bool newSlip = SlipListPresenter::FollowSelection(doc_, AcceptedSelection(), *doc_.GetDatabase());
  view_.ReloadSlip(newSlip);
}

// Without unsaved changes any step is allowed and nothing is asked. Otherwise the guard gets the
// number the slip was loaded under, not the one now in the head, and a way to save the slip.
bool CBkListView::AllowSelectionChange(const std::vector<SelectionStep>& steps) {
  if (!HasChanges(doc_)) return true;
  const qvtreasury::SlipSheetState state{doc_.ExistingSlip(), doc_.LoadedHead().DH, true};
  return qvtreasury::AllowSlipSelectionChange(*this, steps, state, false, [this] { return doc_.SaveModified(); });
}

void CBkListView::OnMonthChosen(int index) {
  const std::string month = SlipListPresenter::MonthOfIndex(index);
  // Choosing the month already shown neither reads the list again nor reloads the slip.
  if (month == doc_.Month()) return;
  // Set before the refill, since LoadItems asks for the entries of the document's month. A
  // selected slip that is not in the new month simply finds no row.
  doc_.SetMonth(month);
  Refill(AcceptedSelection());
}

void CBkListView::CustomizeContextMenu(QMenu* menu) {
  // The commands are inserted in front of "cut", so that entry must still be in the menu here; it
  // is removed only afterwards. An id of 0 stands for a separator.
  for (const auto& [id, text] : SlipListPresenter::ContextCommands(doc_.SheetKind())) {
    if (id == 0)
      qvui::InsertMenuSeparator(menu, qvlist::kCmdCut);
    else
      qvui::InsertMenuCommand(menu, qvlist::kCmdCut, id, QString::fromStdString(text));
  }
  qvui::RemoveMenuCommands(menu, {qvlist::kCmdNew, qvlist::kCmdOpen, qvlist::kCmdModify, qvlist::kCmdCut,
                                  qvlist::kCmdCopy, qvlist::kCmdPaste});
}

bool CBkListView::IsCommandAllowed(int command) {
  if (doc_.GetDatabase() == nullptr) return false;
  const SlipListPresenter presenter(doc_.SheetKind(), *doc_.GetDatabase());
  // The answer depends on how many rows are selected and on unsaved changes, so it can differ from
  // one moment to the next.
  return presenter.IsCommandAllowed(command, static_cast<int>(SelectedTexts().size()), HasChanges(doc_));
}

bool CBkListView::OnCommand(int commandId) {
  switch (commandId) {
    case qvtreasury::kCmdPrintDirectSlip:
    case qvtreasury::kCmdPrintUnitBankSlip:
    case qvtreasury::kCmdPrintPayerBankSlip:
    case qvtreasury::kCmdReviewSlips:
    case qvtreasury::kCmdCancelReviewSlips:
    case qvtreasury::kCmdSlipVouchers: RunCommand(commandId); return true;
    // Delete is not among the cases above; it reaches RunCommand through OnDelete.
    default: return CQvListView::OnCommand(commandId);
  }
}

void CBkListView::OnDelete() { RunCommand(qvtreasury::kCmdSlipDelete); }

void CBkListView::RunCommand(int command) {
  // Each command is asked again here: a menu opened before the sheet was changed may
  // still show it.
  if (!IsCommandEnabled(command)) return;
  CQvDatabase& db = *doc_.GetDatabase();
  SlipListPresenter presenter(doc_.SheetKind(), db);
  // A copy of the numbers, because the refills below rebuild the rows they came from.
  const std::vector<std::string> selected = SelectedTexts();
  switch (command) {
    case qvtreasury::kCmdPrintDirectSlip:
      // The result of a print is not looked at, so one slip that fails does not stop the others.
      // The refill then shows the marks as they now stand.
      for (const std::string& dh : selected) (void)qvtreasury::PrintDirectSlip(dh, db);
      Refill(selected);
      break;
    case qvtreasury::kCmdPrintUnitBankSlip:
    case qvtreasury::kCmdPrintPayerBankSlip:
      for (const std::string& dh : selected)
        (void)qvtreasury::PrintQuotaSlip(command == qvtreasury::kCmdPrintUnitBankSlip ? 0 : 1, dh, db);
      Refill(selected);
      break;
    case qvtreasury::kCmdReviewSlips:
    case qvtreasury::kCmdCancelReviewSlips:
      // Review and its cancellation share one call, told apart by the flag. The numbers it returns
      // are the ones selected afterwards.
      Refill(presenter.Review(selected, command == qvtreasury::kCmdCancelReviewSlips));
      break;
    case qvtreasury::kCmdSlipVouchers: {
      CSlipVoucherDlg dlg(db, doc_.Month(), doc_.SlipKind(), this);
      // The dialog starts from the selected numbers, and after OK its own list, which may differ,
      // becomes the selection.
      dlg.Numbers() = selected;
      if (dlg.exec() == QDialog::Accepted) Refill(dlg.Numbers());
      break;
    }
    case qvtreasury::kCmdSlipDelete: {
      int deleted = 0;
      const std::vector<std::string> kept = presenter.Delete(selected, deleted);
      // If nothing was deleted the rows still hold, so only the selection is set, without reading
      // the list or loading a slip again.
      if (deleted > 0)
        Refill(kept);
      else
        Select(kept);
      break;
    }
    default: break;
  }
}

// ---- the frame ----------------------------------------------------------------------------

CBkChildFrm::CBkChildFrm(CBkDoc& document, CBkView* view) : CFormChildFrm(document, view) {
  list_ = new CBkListView(document, *view);
  list_->OnInitialUpdate();
  list_->SetViewMode(qvlist::kCmdViewList);
  SetSecondPane(list_, Qt::Vertical);
  // The list stands above the grid.
  if (auto* splitter = qobject_cast<QSplitter*>(list_->parentWidget())) {
    // The list is already in the splitter, so this moves it to the top. The stretch factors go by
    // position and therefore have to follow the move.
    splitter->insertWidget(0, list_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 300});
  }
  // The month box after the context-help button, or at the end of the tool bar.
  if (QToolBar* bar = ToolBar()) {
    QAction* before = nullptr;
    const QList<QAction*> actions = bar->actions();
    // `before` stays null if the help button is missing or stands last; the box is then added at
    // the end.
    for (int i = 0; i < actions.size(); ++i)
      if (actions[i]->data().toInt() == qvui::kCmdContextHelp && i + 1 < actions.size()) before = actions[i + 1];
    month_ = new QComboBox(bar);
    month_->setObjectName(QString::number(kMonthBoxId));
    month_->setFixedWidth(60);
    // The first entry lists the slips of every month; it says so rather than stand blank.
    month_->addItem(QStringLiteral("全年"));
    // 100 + m without its first digit pads the month to two places: 3 gives 103 and then "03".
    // With the whole year at index 0, the index of each later entry is its month number.
    for (int m = 1; m <= 12; ++m) month_->addItem(QString::fromStdString(std::to_string(100 + m).substr(1)) + "月");
    // Clamped so that a month text outside 0 to 12 still selects an existing entry.
    month_->setCurrentIndex(std::clamp(TextToInt(document.Month()), 0, 12));
    QAction* gap = before != nullptr ? bar->insertSeparator(before) : bar->addSeparator();
    (void)gap;
    if (before != nullptr)
      bar->insertWidget(before, month_);
    else
      bar->addWidget(month_);
    // activated is not emitted by setCurrentIndex, so only a choice by the user reads the list
    // again.
    connect(month_, qOverload<int>(&QComboBox::activated), list_, &CBkListView::OnMonthChosen);
  }
  view->onOtherPick = [this, view, &document] { PickFor(document, *view); };
  // The list is first read when the view is first shown, not while the frame is being built. The
  // newest selection is then the last slip in the list.
  view->onFirstShow = [this] {
    list_->Refill({});
    list_->SelectLast();
  };
}

void CBkChildFrm::PickFor(CBkDoc& doc, CBkView& view) {
  CQvDatabase* db = doc.GetDatabase();
  // No picker opens for a cell that could not take the choice.
  if (db == nullptr || !view.CanEditCell(view.CurrentRow(), view.CurrentCol(), view.CurrentRegion())) return;
  const docframe::RegionName region = view.CurrentRegion();
  // Outside the table body a cell is known by its note, inside it by the code of its column.
  if (region != docframe::RegionName::TEXT) {
    const std::string name = view.NoteAt(view.CurrentRow(), view.CurrentCol(), region);
    doc.NotifyAllNotes(false);
    if (name == "单位") {
      const std::string& unit = doc.Head().KNOs[4];
      // The head keeps the unit with its group digit, so it can be the start as it is; without a
      // code behind the digit the picker starts at "9". The digit is cut off again before the view
      // takes the choice.
      CSubAccountTableDlg dlg(*db, 1, unit.size() > 1 ? unit : std::string("9"), false, false, this);
      if (dlg.exec() == QDialog::Accepted) view.TakeChoice(dlg.PickedCode().substr(1));
    } else if (name == "付款" || name == "收款") {
      const bool payer = name == "付款";
      // Opens the account list in pick mode at the payer's or the receiver's present account, with
      // no limit to one unit.
      CBankAccountsDlg dlg(1, doc.Head().MNO[payer ? 0 : 1], "", payer ? 2 : 4310, *db, this);
      if (dlg.exec() == QDialog::Accepted) view.TakeChoice(dlg.Picked().KNO);
    }
    return;
  }
  const int row = view.CurrentRow();
  const int code = view.CodeAt(view.CurrentCol());
  std::string prefix;
  switch (code) {
    case CBkDoc::kAccount: {
      CBudgetSubtStructureDlg dlg(1, doc.CellText(row, view.CurrentCol()), *db, this);
      if (dlg.exec() == QDialog::Accepted) view.TakeChoice(dlg.PickedCode());
      return;
    }
    case CBkDoc::kUnit: prefix = "9"; break;
    case CBkDoc::kDepartment: prefix = "8"; break;
    case CBkDoc::kCategory: prefix = "7"; break;
    case CBkDoc::kBudget: {
      // The cell shows the budget account without its group digit, so the digit is taken from the
      // row's hidden full code; a row without one starts in group "3".
      const std::string whole = doc.HiddenText(row, CBkDoc::kBudgetCode);
      prefix = whole.empty() ? "3" : whole.substr(0, 1);
      break;
    }
    default: return;
  }
  // The digit chosen above and the cell's text make up the full code: 05 in the department column
  // opens the picker at 805.
  CSubAccountTableDlg dlg(*db, 1, prefix + doc.CellText(row, view.CurrentCol()), code == CBkDoc::kBudget, false, this);
  if (dlg.exec() != QDialog::Accepted) return;
  // A budget pick of 3105 is handed on as 3-105, while a department pick of 805 loses its digit
  // and becomes 05.
  const std::string picked = dlg.PickedCode();
  // A budget account keeps the group digit chosen: "d-code" carries it into the row.
  view.TakeChoice(code == CBkDoc::kBudget ? picked.substr(0, 1) + "-" + picked.substr(1) : picked.substr(1));
}

void qvtreasury::gui::InstallSlipSheetWindows() {
  CFormFrameHost::InstallFrameClass("CBkChildFrm", [](CQvDoc& document, CForthView* view) -> CFormChildFrm* {
    auto* doc = dynamic_cast<CBkDoc*>(&document);
    auto* grid = dynamic_cast<CBkView*>(view);
    // The slip frame needs both its own document and its own view; with any other pair the plain
    // form frame is made instead.
    if (doc == nullptr || grid == nullptr) return new CFormChildFrm(document, view);
    return new CBkChildFrm(*doc, grid);
  });
}
