/*
 * Shows rows of text as a flat table on a tree widget and turns keys, clicks and menu choices into
 * numbered commands. The rules for clipboard, find and command enabling sit in logic_, which is
 * built with a reference to the list and works on its rows through CellText, IsRowSelected,
 * SetRowSelected and ScrollToRow. Keys, the right-click menu and a window frame's keys all end in
 * OnCommand, which runs one operation per id. The caller checks IsCommandEnabled before that,
 * because OnCommand does not. Init has to run before rows with pictures are added, since AppendRow
 * takes its icons from the set Init loads.
 */
#include "ui/qv_list_ctrl.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <memory>

#include "foundation/lists/list_commands.h"
#include "ui/list_hooks.h"
#include "ui/guarded.h"
#include "ui/list_menus.h"
#include "ui/program_icons.h"
#include "ui/qv_dlg.h"

using namespace qvlist;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Format 1 is right-aligned, 2 is centred, and every other number falls back to left. Headings and
// cells both use it, so a column and its heading line up.
Qt::Alignment ColumnAlignment(int format) {
  switch (format) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

// A menu closed without a choice gives a null action. That becomes 0, which the callers treat as
// "no command".
int MenuCommandId(const QAction* action) { return action ? action->data().toInt() : 0; }

void GetSelectedListItems(const CQvListCtrl& list, std::vector<int>& rows) {
  rows = list.Logic().SelectedRows();
}

CQvListCtrl::CQvListCtrl(QWidget* parent) : CQvListCtrl(ListLogic::Kind::Control, parent) {}

CQvListCtrl::CQvListCtrl(ListLogic::Kind kind, QWidget* parent)
    : QTreeWidget(parent), logic_(*this, kind), viewMode_(kCmdViewDetails) {
  Setup();
}

void CQvListCtrl::Setup() {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  header()->setStretchLastSection(false);
  setIconSize(QSize(16, 16));
}

void CQvListCtrl::Init() {
  logic_.Init(GetClipboardFormat(), GetDatabaseName());
  LoadIcons();
}

void CQvListCtrl::LoadIcons() {
  std::vector<int> ids;
  GetIconIds(ids);
  // With no ids the icons loaded before stay; they are cleared only when there are new ones to
  // take their place.
  if (ids.empty()) return;
  icons_.clear();
  for (int id : ids) icons_.push_back(IconOf(id));
}

QIcon CQvListCtrl::IconOf(int id) { return qvui::ProgramIcon(id); }

// The widths decide how many columns there are. With widths 80, 60, 40 and a single heading, the
// second and third columns get blank headings; headings beyond the widths are dropped.
void CQvListCtrl::InsertColumns(const std::vector<int>& widths, const std::vector<std::string>& headings) {
  setColumnCount(static_cast<int>(widths.size()));
  QStringList labels;
  for (std::size_t c = 0; c < widths.size(); ++c) labels << (c < headings.size() ? Q(headings[c]) : QString());
  setHeaderLabels(labels);
  for (std::size_t c = 0; c < widths.size(); ++c) {
    const int column = static_cast<int>(c);
    setColumnWidth(column, widths[c]);
    headerItem()->setTextAlignment(column, ColumnAlignment(GetColumnFormat(column)));
  }
}

void CQvListCtrl::AppendRow(const std::vector<std::string>& texts, int imageIndex) {
  // A row without texts is not added at all, so a caller that counts its own rows must not count
  // this one.
  if (texts.empty()) return;
  auto* item = new QTreeWidgetItem();
  for (std::size_t c = 0; c < texts.size(); ++c) {
    const int column = static_cast<int>(c);
    item->setText(column, Q(texts[c]));
    item->setTextAlignment(column, ColumnAlignment(GetColumnFormat(column)));
  }
  // An item shows a check box only once it has a check state, so the state is set even though it
  // is "unchecked".
  if (checkBoxes_) item->setCheckState(0, Qt::Unchecked);
  // An index outside the loaded icons, such as -1, leaves the row without a picture.
  if (imageIndex >= 0 && imageIndex < static_cast<int>(icons_.size()))
    item->setIcon(0, icons_[static_cast<std::size_t>(imageIndex)]);
  addTopLevelItem(item);
}

void CQvListCtrl::SetCheck(int row, bool checked) {
  // A row number outside the list is ignored. Setting the state also gives the row a box when
  // check boxes are switched off.
  if (QTreeWidgetItem* item = topLevelItem(row)) item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool CQvListCtrl::GetCheck(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item && item->checkState(0) == Qt::Checked;
}

void CQvListCtrl::SetSingleSelection(bool single) {
  setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

// Switching on keeps a state the row already has and gives the others an empty box. Switching off
// removes the state itself, so ticks are lost and a later switch on starts unchecked.
void CQvListCtrl::SetCheckBoxes(bool on) {
  checkBoxes_ = on;
  for (int r = 0; r < topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = topLevelItem(r);
    if (on)
      item->setCheckState(0, item->data(0, Qt::CheckStateRole).isValid() ? item->checkState(0) : Qt::Unchecked);
    else
      item->setData(0, Qt::CheckStateRole, QVariant());
  }
}

namespace {

// 大图标: each row a tile, its picture above its text, both centred.
class LargeIconTiles : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Only the first column carries the tile; the other columns keep their ordinary look.
    if (index.column() != 0) return;
    option->decorationPosition = QStyleOptionViewItem::Top;
    option->decorationAlignment = Qt::AlignCenter;
    option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
    option->features |= QStyleOptionViewItem::WrapText;
  }
};

}  // namespace

void CQvListCtrl::SetViewMode(int commandId) {
  viewMode_ = commandId;
  const bool large = commandId == kCmdViewLargeIcons;
  setIconSize(large ? QSize(32, 32) : QSize(16, 16));
  setHeaderHidden(commandId != kCmdViewDetails);
  // The tile delegate is made once, as a named child of the list, and found again by that name on
  // later switches.
  auto* tiles = findChild<QStyledItemDelegate*>(QStringLiteral("qvLargeIconTiles"), Qt::FindDirectChildrenOnly);
  // The second test matters when large icons are chosen twice: without it the tile delegate would
  // be saved as the plain one, and the ordinary look could not come back.
  if (large && (tiles == nullptr || itemDelegate() != tiles)) {
    // The delegate the list had before comes back with the other styles.
    setProperty("qvPlainDelegate", QVariant::fromValue<QObject*>(itemDelegate()));
    if (tiles == nullptr) {
      tiles = new LargeIconTiles(this);
      tiles->setObjectName(QStringLiteral("qvLargeIconTiles"));
    }
    // Uniform heights would give all rows the height of one, but a tile's height depends on its
    // wrapped text.
    setUniformRowHeights(false);
    setItemDelegate(tiles);
  } else if (!large && tiles != nullptr && itemDelegate() == tiles) {
    auto* plain = qobject_cast<QAbstractItemDelegate*>(property("qvPlainDelegate").value<QObject*>());
    // setItemDelegate neither owns nor deletes a delegate, so the plain one is still alive to be
    // put back here.
    setItemDelegate(plain);
    setUniformRowHeights(true);
  } else {
    // Moving between details, list and small icons changes neither the delegate nor the height
    // rule, so no new layout is forced.
    return;
  }
  doItemsLayout();  // the rows' new heights at once, for the next click
}

std::vector<int> CQvListCtrl::ColumnWidths() const {
  std::vector<int> widths;
  for (int c = 0; c < columnCount(); ++c) widths.push_back(columnWidth(c));
  return widths;
}

// --- Rows seen by the logic ------------------------------------------------------------

std::string CQvListCtrl::CellText(int row, int column) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item ? item->text(column).toStdString() : std::string();
}

bool CQvListCtrl::IsRowSelected(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item && item->isSelected();
}

void CQvListCtrl::SetRowSelected(int row, bool selected) {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item) return;
  // In single selection, making the item current also selects it and drops the row selected
  // before.
  if (selected && selectionMode() == QAbstractItemView::SingleSelection) {
    setCurrentItem(item);
    return;
  }
  item->setSelected(selected);
  // NoUpdate moves the current row without touching the selection. A plain change of the current
  // item would clear the other rows when several are being selected one after another.
  if (selected) selectionModel()->setCurrentIndex(indexFromItem(item), QItemSelectionModel::NoUpdate);
}

void CQvListCtrl::ScrollToRow(int row) {
  if (QTreeWidgetItem* item = topLevelItem(row)) scrollToItem(item);
}

bool CQvListCtrl::AllowsMultipleSelection() const {
  return selectionMode() != QAbstractItemView::SingleSelection && selectionMode() != QAbstractItemView::NoSelection;
}

// --- Operations ------------------------------------------------------------------------

int CQvListCtrl::GetSelectedTexts(std::vector<std::string>& texts) {
  texts = logic_.SelectedTexts();
  return static_cast<int>(texts.size());
}

void CQvListCtrl::CopyToClipboard(bool cut) {
  std::vector<std::string> texts;
  GetSelectedTexts(texts);
  logic_.CopyItemsToClipboard(cut, texts);
}

int CQvListCtrl::ReadClipboard(std::vector<std::string>& items, bool& cut) {
  return logic_.ReadClipboard(items, cut);
}

// A command must pass both the built-in rule and IsCommandAllowed. The print key is looked up only
// for print and page setup, as the other commands do not depend on it.
bool CQvListCtrl::IsCommandEnabled(int commandId) {
  const bool printRule = commandId == kCmdPrint || commandId == kCmdPageSetup;
  return logic_.BuiltInRule(commandId, printRule && HasPrintKey()) && IsCommandAllowed(commandId);
}

// Offers two candidates, the list's own key and that of the surrounding CQvDlg, and leaves the
// choice to the shared rule. On false, key is left unchanged.
bool CQvListCtrl::ResolvePrintKey(ListPrintKey& key) {
  std::optional<ListPrintKey> own;
  ListPrintKey k;
  if (GetPrintKey(k)) own = k;
  std::optional<ListPrintKey> dialog;
  // A list inside one of the framework's dialogs prints under the dialog's number and caption.
  if (auto* owner = qobject_cast<CQvDlg*>(window()))
    dialog = ListPrintKey{owner->DialogId(), owner->windowTitle().toStdString()};
  // The qvlist:: prefix is needed: inside the class the plain name would find this method instead
  // of the free function.
  const auto resolved = qvlist::ResolvePrintKey(logic_.DatabaseName(), own, dialog);
  if (!resolved) return false;
  key = *resolved;
  return true;
}

bool CQvListCtrl::HasPrintKey() {
  ListPrintKey key;
  return ResolvePrintKey(key);
}

// The request points back at this list for its rows, so it must not outlive the list. Widths are
// read now and so include what the user has dragged.
ListPrintRequest CQvListCtrl::PrintRequest(const ListPrintKey& key) {
  ListPrintRequest request;
  request.printKey = key;
  request.databaseName = logic_.DatabaseName();
  request.rows = this;
  for (int c = 0; c < columnCount(); ++c) {
    request.headings.push_back(headerItem()->text(c).toStdString());
    request.widths.push_back(columnWidth(c));
    request.alignments.push_back(GetColumnFormat(c));
  }
  return request;
}

// Does nothing when no print key can be found or no printer is set.
void CQvListCtrl::Print() {
  ListPrintKey key;
  if (!ResolvePrintKey(key)) return;
  if (ListPrinter* printer = GetListPrinter()) printer->Print(PrintRequest(key));
}

void CQvListCtrl::PageSetup() {
  ListPrintKey key;
  if (!ResolvePrintKey(key)) return;
  if (ListPrinter* printer = GetListPrinter()) printer->PageSetup(PrintRequest(key));
}

void CQvListCtrl::PrintSetup() {
  if (ListPrinter* printer = GetListPrinter()) printer->PrintSetup();
}

void CQvListCtrl::OnFind() {
  // -1 means no column was pointed at, as when find is started from the keyboard.
  int menuColumn = -1;
  if (logic_.FromContextMenu()) {
    // The column under the point where the menu was opened.
    QTreeWidgetItem* first = topLevelItem(0);
    // The first row's x turns negative when the list is scrolled sideways. Scrolled by 50, a click
    // at x 30 gives 30 - (-50) = 80, which lies in the second column for widths 60 and 100.
    const int rowX = first ? visualItemRect(first).x() : 0;
    const int offset = viewport()->mapFromGlobal(menuPoint_).x() - rowX;
    menuColumn = ListLogic::ColumnAtOffset(ColumnWidths(), offset);
  }
  const int column = logic_.BeginFind(menuColumn);
  std::string text;
  if (qvui::RunListFindPrompt(this, column, text)) logic_.FindText(text);
}

// True means the id is known, not that anything was done: printing without a key also returns
// true. A derived list can handle its own ids and pass the rest here.
bool CQvListCtrl::OnCommand(int commandId) {
  switch (commandId) {
    case kCmdNew: OnNew(); break;
    case kCmdOpen: OnOpen(); break;
    case kCmdModify: OnModify(); break;
    case kCmdDelete: OnDelete(); break;
    case kCmdCopy: Copy(); break;
    case kCmdCut: Cut(); break;
    case kCmdPaste: Paste(); break;
    case kCmdSelectAll: SelectAll(); break;
    case kCmdInvertSelection: InvertSelection(); break;
    case kCmdBack: GoBack(); break;
    case kCmdForward: GoForward(); break;
    case kCmdPrint: Print(); break;
    case kCmdPageSetup: PageSetup(); break;
    case kCmdPrintSetup: PrintSetup(); break;
    case kCmdFind: OnFind(); break;
    case kCmdFindNext: FindNext(); break;
    case kCmdViewLargeIcons:
    case kCmdViewSmallIcons:
    case kCmdViewList:
    case kCmdViewDetails: SetViewMode(commandId); break;
    case kCmdCalculator: qvui::RunListCalculator(this); break;
    case kCmdHelp: qvui::RunListHelp(this); break;
    default: return false;
  }
  return true;
}

QMenu* CQvListCtrl::CreateContextMenu() {
  QMenu* menu = qvui::CreateListMenu(this);
  // Customising comes before enabling, so that added entries are greyed by the same rule. The
  // caller has to delete the menu.
  CustomizeContextMenu(menu);
  qvui::EnableMenuCommands(menu, [this](int id) { return IsCommandEnabled(id); });
  return menu;
}

// The flag is true for a double click and false for Enter; here both open the row.
void CQvListCtrl::OnActivate(bool) { OnOpen(); }

// The right-click menu decides what the list answers. Greyed entries count too, so
// CQvChildFrm::RunKey stops at this list even when the command cannot run now. Entries inside
// submenus are not searched.
bool CQvListCtrl::TakesWindowCommand(int commandId) {
  const std::unique_ptr<QMenu> menu(CreateContextMenu());
  for (const QAction* a : menu->actions())
    if (!a->isSeparator() && a->menu() == nullptr && a->data().toInt() == commandId) return true;
  return false;
}

void CQvListCtrl::RunWindowCommand(int commandId) {
  qvui::Guarded([&] {
    // The calculator skips the check and can be opened whatever the state of the list.
    if (commandId == kCmdCalculator || IsCommandEnabled(commandId)) (void)OnCommand(commandId);
  });
}

// --- Events ----------------------------------------------------------------------------

bool CQvListCtrl::RunKeyCommand(QKeyEvent* e, int commandId) {
  (void)e;
  if (commandId == 0) return false;
  qvui::Guarded([&] {
    if (commandId == kCmdCalculator || IsCommandEnabled(commandId)) OnCommand(commandId);
  });
  // True as soon as the key has a command, even when that command was disabled and did not run.
  return true;
}

void CQvListCtrl::keyPressEvent(QKeyEvent* e) {
  logic_.OnKeyDown();
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const int key = e->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    qvui::Guarded([&] { OnActivate(false); });
    // Enter ends here. Passed on to a surrounding CQvDlg, it would move the focus or run OK.
    e->accept();
    return;
  }
  const int command = ListKeyCommand(qvui::ListKeyOf(key), ctrl, shift);
  // The command runs first; keys without Ctrl, apart from the calculator's, then still go to the
  // platform's handling below.
  RunKeyCommand(e, command);
  // Shortcuts with Ctrl are the list's own: the platform would copy a cell's text or
  // select on its own.
  if (command != 0 && ctrl && key != Qt::Key_Home) {
    e->accept();
    return;
  }
  const QString text = e->text();
  // Only a key without a command and without Ctrl counts as typing, so a command key never also
  // starts a search.
  if (command == 0 && !ctrl && !text.isEmpty()) logic_.TypeAhead(text.at(0).unicode());
  if (command == kCmdCalculator) {
    // CQvDlg answers F12 with a calculator of its own, so the event must not travel on to it.
    e->accept();
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

// Type-ahead goes through the pinyin initials, not the platform's text search.
void CQvListCtrl::keyboardSearch(const QString&) {}

void CQvListCtrl::mousePressEvent(QMouseEvent* e) {
  // Told before the platform handles the press, because that handling may already change the
  // selection.
  logic_.BeginClick(e->modifiers() & Qt::ControlModifier);
  QTreeWidget::mousePressEvent(e);
}

void CQvListCtrl::mouseReleaseEvent(QMouseEvent* e) {
  QTreeWidget::mouseReleaseEvent(e);
  const QModelIndex index = indexAt(e->position().toPoint());
  // The row is the one under the pointer at release, read after the platform has settled the
  // selection. Other buttons and empty space report no row, but EndClick still closes the click
  // begun at the press.
  if (e->button() == Qt::LeftButton && index.isValid())
    logic_.ClickedRow(index.row(), e->modifiers() & Qt::ControlModifier);
  logic_.EndClick();
}

void CQvListCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  QTreeWidget::mouseDoubleClickEvent(e);
  if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid())
    qvui::Guarded([&] { OnActivate(true); });
}

void CQvListCtrl::contextMenuEvent(QContextMenuEvent* e) {
  // Kept for OnFind, which works out the column from this point after the menu has closed.
  menuPoint_ = e->globalPos();
  logic_.OnContextMenu();
  PopUpMenu(e->globalPos());
}

void CQvListCtrl::PopUpMenu(const QPoint& globalPos) {
  QMenu* menu = CreateContextMenu();
  const int id = MenuCommandId(menu->exec(qvui::MenuPlaceAt(menu, globalPos)));
  // No enable check is needed here, since greyed entries cannot be chosen.
  if (id != 0) qvui::Guarded([&] { OnCommand(id); });
  delete menu;
}
