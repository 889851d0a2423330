/*
 * Shows the document's cards as rows of code and name, reports a single selected row to the owner,
 * and deletes the selected cards. The rows are a copy of the document's lists and are rebuilt from
 * them after each change. While they are rebuilt, a flag keeps selection signals from reaching the
 * owner.
 */
#include "doubleentry/gui/ast_card_list_view.h"

#include <algorithm>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include "doubleentry/ast_card_doc.h"
#include "foundation/lists/list_commands.h"
#include "ui/guarded.h"

namespace {
constexpr int kDeleteCommand = 43007;
constexpr int kCardIcon = 674;
}  // namespace

CAstCardListView::CAstCardListView(CAstCardDoc& document, QWidget* parent)
    : CQvListView(parent), document_(document) {
  setObjectName(QStringLiteral("CAstCardListView"));
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    // clear() and selecting a row by code also raise this signal; without the flag a refill would
    // load cards into the form.
    if (!filling_) qvui::Guarded([this] { OnSelectionChanged(); });
  });
}

void CAstCardListView::GetColumns(std::vector<int>& widths, std::vector<std::string>& headings) {
  widths = {100, 250};
  headings = {"代码", "名称"};
}

void CAstCardListView::LoadItems() { Reload(); }

void CAstCardListView::Reload() {
  filling_ = true;
  clear();
  const std::vector<std::string>& codes = document_.Codes();
  const std::vector<std::string>& names = document_.Names();
  // Codes and names run in parallel; a code without a name gets an empty text.
  for (std::size_t i = 0; i < codes.size(); ++i) AppendRow({codes[i], i < names.size() ? names[i] : ""}, 0);
  // Done while filling_ is still set, so marking the current card does not report it as a new
  // choice.
  if (!document_.Card().code.empty()) (void)SelectItemByText(document_.Card().code, false);
  filling_ = false;
}

void CAstCardListView::CustomizeContextMenu(QMenu* menu) {
  // actions() returns a list of its own, so removing entries from the menu does not disturb the
  // loop.
  for (QAction* a : menu->actions()) {
    switch (a->data().toInt()) {
      case 43004:
      case 43006:
      case 43005:
      case 57635:
      case 57634:
      case 57637:
        menu->removeAction(a);
        break;
      default:
        break;
    }
  }
}

void CAstCardListView::GetIconIds(std::vector<int>& ids) { ids = {kCardIcon}; }

bool CAstCardListView::IsCommandAllowed(int commandId) {
  if (commandId == kDeleteCommand) return qvde::CanEditAssetCards();
  return true;
}

void CAstCardListView::OnDelete() {
  std::vector<std::string> codes;
  GetSelectedTexts(codes);
  if (codes.empty() || !qvde::CanEditAssetCards()) return;
  // Read before the rows are cleared, because the position is lost with them.
  const int former = GetFirstSelected();
  if (!document_.DeleteCards(codes)) return;
  filling_ = true;
  clear();
  const std::vector<std::string>& all = document_.Codes();
  const std::vector<std::string>& names = document_.Names();
  for (std::size_t i = 0; i < all.size(); ++i) AppendRow({all[i], i < names.size() ? names[i] : ""}, 0);
  filling_ = false;
  if (codes.size() == 1 && topLevelItemCount() > 0) {
    // Deleting the last of five rows (index 4) leaves four, and min(4, 3) selects row 3. filling_
    // is off by now, so this selection is reported and the form shows that card. After deleting
    // several cards no row is selected.
    const int row = std::min(former, topLevelItemCount() - 1);
    SetRowSelected(row, true);
    ScrollToRow(row);
  }
}

void CAstCardListView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Delete && (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
    if (IsCommandEnabled(kDeleteCommand)) qvui::Guarded([this] { OnDelete(); });
    // The key is consumed even when deleting is not allowed; with Shift, Ctrl or Alt it goes to
    // the base class.
    e->accept();
    return;
  }
  CQvListView::keyPressEvent(e);
}

// With no row or several rows selected nothing is reported, and the form keeps its card.
void CAstCardListView::OnSelectionChanged() {
  std::vector<std::string> codes;
  GetSelectedTexts(codes);
  if (codes.size() == 1 && onCardSelected) onCardSelected(codes.front());
}
