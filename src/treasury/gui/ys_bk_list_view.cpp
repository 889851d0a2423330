/*
 * Shows the slips of the chosen month as rows and keeps the card in step with whichever row is
 * selected. A change of selection first passes AllowSelectionChange; once accepted,
 * LoadSelectedSlip sets the document's open flag and slip, then has the form show them. Commands
 * work on the rows' texts rather than their positions, because LoadItems rebuilds the rows.
 * Printing, reviewing, voucher making and deleting end in Reload, which refills the list, selects
 * by text and loads the card again. Month and filters come from the document's parameters, which
 * list and form share.
 */
#include "treasury/gui/ys_bk_list_view.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "foundation/interface_services.h"
#include "shell/qv_app.h"
#include "treasury/bk_doc.h"
#include "treasury/gui/slip_voucher_dlg.h"
#include "treasury/gui/ys_bk_frm_view.h"
#include "treasury/gui/slip_selection_guard.h"
#include "treasury/slip_list_presenter.h"
#include "treasury/slip_print.h"
#include "treasury/slip_record.h"
#include "treasury/ys_bk_doc.h"
#include "treasury/zys_data_type.h"
#include "ui/list_menus.h"

using qvtreasury::SelectionVerdict;
using qvtreasury::SlipListPresenter;

namespace {

// The direct-payment family: the card's list works on kind 0.
constexpr int kCardKind = 0;

bool Right(const char* code) { return HasModuleRight(CZysDataType::kModuleId, code); }

// What the row images look like: plain, booked, printed, printed and booked.
const char* const kImageThemes[] = {"x-office-document", "dialog-ok-apply", "document-print", "mail-mark-read"};
// Same index as kImageThemes: booked counts 1 and printed 2, so a slip that is both uses 3.
const char* const kImageTips[] = {"", "已生成记账凭证", "已套打", "已套打、已生成记账凭证"};

}  // namespace

CYsBkListView::CYsBkListView(CYsBkDoc& document, QWidget* parent) : CQvListView(parent), doc_(document) {
  setObjectName(QStringLiteral("CYsBkListView"));
}

void CYsBkListView::GetColumns(std::vector<int>& widths, std::vector<std::string>& headings) {
  widths = {80, 40, 40, 150};  // the number beside its icon
  headings = {"单号", "制作", "复核", "会计凭证"};
}

std::vector<std::string> CYsBkListView::Texts() const {
  std::vector<std::string> texts;
  for (int row = 0; row < topLevelItemCount(); ++row) texts.push_back(topLevelItem(row)->text(0).toStdString());
  return texts;
}

std::vector<std::string> CYsBkListView::Selected() {
  std::vector<std::string> texts;
  (void)GetSelectedTexts(texts);
  return texts;
}

// An index outside the list gives a null item, reported as -1 so that it differs from the plain
// image 0.
int CYsBkListView::RowImage(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item != nullptr ? item->data(0, Qt::UserRole).toInt() : -1;
}

void CYsBkListView::LoadItems() {
  CQvDatabase* db = doc_.GetDatabase();
  if (db == nullptr) return;
  std::vector<std::string>& p = doc_.Parameters();
  // The indexes 0, 4 and 5 read below need the full set; with another size the rows stay as they
  // are.
  if (p.size() != 8) return;
  // Taken before clear() destroys the items. Texts outlive the rebuild, item pointers and row
  // numbers do not.
  const std::vector<std::string> keep = AcceptedSelection();
  std::vector<CSlipRecord> heads;
  // The heads for the other columns: the presenter's where-text and order.
  const SlipListPresenter presenter(kCardKind, *db);
  const std::vector<qvtreasury::SlipListEntry> entries = presenter.CardEntries(p[0], p[5] == "1", p[4], doc_.UnitFilter());
  FillRows([&] {
    clear();
    for (const qvtreasury::SlipListEntry& e : entries) {
      std::vector<std::string> texts{e.text, "", "", ""};
      // "新单" has no stored record to look up, so its other three columns stay blank. They also
      // stay blank for a number whose record cannot be loaded.
      if (e.text != qvtreasury::kNewSlipEntry) {
        CSlipRecord head;
        if (head.LoadTotal(e.text, nullptr, *db) > 0) {
          texts[1] = head.OPNO[0];
          texts[2] = head.OPNO[1];
          // A slip with KTT "03" and Cer "12" shows "03_12"; an empty KTT leaves the cell blank
          // instead of showing a lone underscore.
          if (!head.KTT.empty()) texts[3] = head.KTT + "_" + head.Cer;
        }
      }
      AppendRow(texts);
      QTreeWidgetItem* item = topLevelItem(topLevelItemCount() - 1);
      // Keeps the index inside the two arrays of four: 5 becomes 3 and -1 becomes 0. The clamped
      // value is stored on the item, where RowImage reads it.
      const int image = std::clamp(e.image, 0, 3);
      item->setData(0, Qt::UserRole, image);
      item->setIcon(0, QIcon::fromTheme(QString::fromLatin1(kImageThemes[image])));
      if (image > 0) item->setToolTip(0, QString::fromUtf8(kImageTips[image]));
    }
    (void)SelectItemsByTexts(keep);
  });
}

void CYsBkListView::Reload(const std::vector<std::string>& select) {
  LoadItems();
  FillRows([&] {
    // LoadItems has just restored the former selection. It is dropped first, otherwise those rows
    // would stay selected beside the requested ones.
    clearSelection();
    (void)SelectItemsByTexts(select);
    for (int row = 0; row < topLevelItemCount(); ++row)
      if (topLevelItem(row)->isSelected()) {
        // NoUpdate moves the current row without touching the selection; a plain setCurrentItem
        // could reduce several selected rows to this one.
        setCurrentItem(topLevelItem(row), 0, QItemSelectionModel::NoUpdate);
        scrollToItem(topLevelItem(row));
        break;
      }
  });
  // Runs even when the same row is selected again, so the card picks up what a command has just
  // stored. If none of the texts is listed any longer, the card is emptied.
  LoadSelectedSlip();
}

void CYsBkListView::CustomizeContextMenu(QMenu* menu) {
  const std::pair<int, const char*> own[] = {{qvtreasury::kCmdPrintDirectSlip, "套打凭证"},
                                             {qvtreasury::kCmdReviewSlips, "复核"},
                                             {qvtreasury::kCmdCancelReviewSlips, "取消复核"},
                                             {qvtreasury::kCmdSlipVouchers, "生成记账凭证"},
                                             {qvtreasury::kCmdPrintOnSave, "存盘时套打凭证"}};
  // Each command goes before the same anchor, so the menu keeps the order of the array. The anchor
  // has to be present for this, hence the removal of the cut command comes afterwards.
  for (const auto& [id, text] : own) qvui::InsertMenuCommand(menu, 57635, id, QString::fromUtf8(text));
  qvui::InsertMenuSeparator(menu, 57635);
  qvui::RemoveMenuCommands(menu, {qvlist::kCmdNew, qvlist::kCmdModify, qvlist::kCmdOpen, qvlist::kCmdCut,
                                  qvlist::kCmdCopy, qvlist::kCmdPaste});
  for (QAction* a : menu->actions())
    if (a->data().toInt() == qvtreasury::kCmdPrintOnSave) {
      a->setCheckable(true);
      a->setChecked(doc_.PrintOnSave());
    }
}

bool CYsBkListView::HasChanges() {
  std::string question;
  // The document also composes a question; it is dropped here because the callers need just the
  // yes or no.
  return doc_.HasChangesToSave(question);
}

bool CYsBkListView::IsCommandAllowed(int commandId) {
  const int selected = static_cast<int>(Selected().size());
  switch (commandId) {
    // "新单" counts as a row here too; OnDelete turns it away itself.
    case qvtreasury::kCmdSlipDelete: return Right(qvtreasury::kSlipEditRight) && selected == 1;
    case qvtreasury::kCmdPrintDirectSlip:
    case qvtreasury::kCmdReviewSlips:
    case qvtreasury::kCmdCancelReviewSlips:
    case qvtreasury::kCmdSlipVouchers: {
      if (doc_.GetDatabase() == nullptr) return false;
      const SlipListPresenter presenter(kCardKind, *doc_.GetDatabase());
      // Unsaved edits are looked up when something is selected; with an empty selection the
      // presenter is told there are none.
      return presenter.IsCommandAllowed(commandId, selected, selected > 0 && HasChanges());
    }
    default: return true;
  }
}

// A slip command that is not allowed still returns true, so it ends here and does not reach the
// base list. Review and its cancelling are checked inside ReviewSelected instead.
bool CYsBkListView::OnCommand(int commandId) {
  switch (commandId) {
    case qvtreasury::kCmdPrintDirectSlip:
      if (IsCommandAllowed(commandId)) OverlayPrint();
      return true;
    case qvtreasury::kCmdReviewSlips:
    case qvtreasury::kCmdCancelReviewSlips:
      ReviewSelected(commandId == qvtreasury::kCmdCancelReviewSlips);
      return true;
    case qvtreasury::kCmdSlipVouchers:
      if (IsCommandAllowed(commandId)) MakeVouchers();
      return true;
    case qvtreasury::kCmdPrintOnSave: doc_.TogglePrintOnSave(); return true;
    case qvtreasury::kCmdSlipDelete:
      if (IsCommandAllowed(commandId)) OnDelete();
      return true;
    default: return CQvListView::OnCommand(commandId);
  }
}

void CYsBkListView::OverlayPrint() {
  CQvDatabase* db = doc_.GetDatabase();
  if (db == nullptr) return;
  std::vector<std::string> numbers = Selected();
  // "新单" is no slip yet.
  std::erase(numbers, std::string(qvtreasury::kNewSlipEntry));
  // A second copy that still holds "新单": the print run must not get it, but the selection restored
  // afterwards should include it.
  const std::vector<std::string> selected = Selected();
  (void)qvtreasury::PrintDirectSlips(numbers, *db, printRequest);
  Reload(selected);
}

void CYsBkListView::ReviewSelected(bool cancel) {
  const int command = cancel ? qvtreasury::kCmdCancelReviewSlips : qvtreasury::kCmdReviewSlips;
  if (!IsCommandAllowed(command) || doc_.GetDatabase() == nullptr) return;
  SlipListPresenter presenter(kCardKind, *doc_.GetDatabase());
  // The presenter returns the texts to select after the review, which need not be those selected
  // before.
  Reload(presenter.Review(Selected(), cancel));
}

void CYsBkListView::MakeVouchers() {
  CQvDatabase* db = doc_.GetDatabase();
  if (db == nullptr) return;
  CSlipVoucherDlg dlg(*db, doc_.Parameters()[0], kCardKind, this);
  // The dialog works on its own list of numbers, which is read back after acceptance to decide the
  // selection. Cancelling leaves list and card untouched.
  dlg.Numbers() = Selected();
  if (dlg.exec() == QDialog::Accepted) Reload(dlg.Numbers());
}

void CYsBkListView::OnDelete() {
  const std::vector<std::string> selected = Selected();
  CQvDatabase* db = doc_.GetDatabase();
  if (selected.size() != 1 || db == nullptr || !Right(qvtreasury::kSlipEditRight)) return;
  const std::string& dh = selected.front();
  if (dh == qvtreasury::kNewSlipEntry) return;
  if (!AskYesNo(SlipListPresenter::CardDeleteQuestion(doc_.Parameters()[0], dh))) return;
  // Remembered before the deletion, since the row is gone after LoadItems. With five rows,
  // deleting index 4 leaves four and selects min(4, 3) = 3; deleting index 1 selects the row that
  // moved up to 1. An empty list gives an empty selection and so an empty card.
  const int former = GetFirstSelected();
  if (!CSlipRecord::Delete(kCardKind, dh, *db)) return;
  // Loaded here as well as in Reload, because the neighbour's text has to be read from the
  // refreshed rows.
  LoadItems();
  const int count = topLevelItemCount();
  std::vector<std::string> select;
  if (count > 0) select.push_back(topLevelItem(std::min(former, count - 1))->text(0).toStdString());
  Reload(select);
  setFocus();
}

bool CYsBkListView::AllowSelectionChange(const std::vector<SelectionStep>& steps) {
  if (!HasChanges()) return true;
  // The number comes from the loaded copy, not from the slip being edited, whose number may have
  // been retyped and no longer match its row.
  const qvtreasury::SlipSheetState state{doc_.IsOpened(), doc_.LoadedSlip().DH, true};
  // A row losing its selection asks to save; one becoming selected goes through the guard
  // (only the slip shown may be selected again without a question).
  return qvtreasury::AllowSlipSelectionChange(*this, steps, state, true, [this] { return doc_.SaveModified(); });
}

void CYsBkListView::OnSelectionAccepted() { LoadSelectedSlip(); }

// An open flag of false goes with a new slip. True with a cleared slip is the empty card, reached
// with no row, with several rows, or when the chosen slip cannot be loaded. The form is told last,
// after flag and slip agree.
void CYsBkListView::LoadSelectedSlip() {
  const std::vector<std::string> selected = Selected();
  if (selected.size() == 1) {
    const std::string& text = selected.front();
    if (text == qvtreasury::kNewSlipEntry) {
      doc_.SetOpenFlag(false);
      doc_.Slip().Clear();
      doc_.NewSlip();
    } else {
      doc_.SetOpenFlag(true);
      if (!doc_.LoadSlip(text)) doc_.ClearSlip();
    }
  } else {
    doc_.SetOpenFlag(true);
    doc_.ClearSlip();
  }
  if (form_ != nullptr) form_->ShowSlip();
}

void CYsBkListView::keyPressEvent(QKeyEvent* e) {
  // Shift, Ctrl and Alt combinations go to the base list. The keypad modifier is not tested, so
  // the keypad's Delete works too. The key is consumed even when deleting is disabled.
  if (e->key() == Qt::Key_Delete && (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
    if (IsCommandEnabled(qvtreasury::kCmdSlipDelete)) OnDelete();
    e->accept();
    return;
  }
  CQvListView::keyPressEvent(e);
}
