/*
 * Builds the window around one open report and routes its commands. Tool bar buttons and menu
 * entries carry a command number in their action; both end in OnCommand, which wraps RunCommand
 * and then restores the keyboard focus. RunCommand handles the document and window commands itself
 * and offers the rest to the format commands, then the active pane, then the base class.
 * IsCommandEnabled asks in a similar order. The document calls back through viewHooks, which the
 * destructor clears, and UpdateFrame brings title, cell position and save button in line with the
 * document.
 */
#include "report/gui/qvbb_child_frm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <QMdiArea>
#include <QMenu>

#include "foundation/printing/print_job.h"
#include "report/format_commands.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/report_export_command.h"
#include "report/gui/report_format_commands.h"
#include "report/gui/report_page_setup_dlg.h"
#include "report/gui/report_tool_icons.h"
#include "report/qvbb_doc.h"
#include "report/qvbb_print_job.h"
#include "report/report_window_commands.h"
#include "shell/gui/command_action.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/qv_app.h"
#include "shell/exchange_folder.h"
#include "ui/guarded.h"
#include "ui/lock_key_reader.h"
#include "ui/menu_bar_keys.h"

namespace {

constexpr int kPreviewCommand = qvbb::kCmdPrintPreview;
constexpr int kPdfCommand = qvbb::kCmdPdfFile;
constexpr int kSplitCommand = qvbb::kCmdSplit;
constexpr int kPageSetupCommand = qvbb::kCmdPageSetup;
constexpr int kSaveCommand = qvbb::kCmdSave;

// One place on the format bar. Separators use just the width: their tip is null and their id of
// 1070 is a filler shared with the face combo, so an id alone does not identify an item.
struct FormatItem {
  int id;
  enum Kind { Separator, Check, Button, Combo } kind;
  int width;  // separators and combos
  const char* tip;
};

// The 28 items of the format bar in order.
const FormatItem kFormatItems[] = {
    {1070, FormatItem::Combo, 110, "字体"},      {1070, FormatItem::Separator, 10, nullptr},
    {1071, FormatItem::Combo, 47, "字号"},       {1070, FormatItem::Separator, 10, nullptr},
    {32787, FormatItem::Check, 0, "粗体"},       {43308, FormatItem::Check, 0, "斜体"},
    {43309, FormatItem::Check, 0, "下划线"},     {1070, FormatItem::Separator, 10, nullptr},
    {43310, FormatItem::Check, 0, "左对齐"},     {43311, FormatItem::Check, 0, "居中"},
    {43312, FormatItem::Check, 0, "右对齐"},     {43327, FormatItem::Check, 0, "分散对齐"},
    {1070, FormatItem::Separator, 10, nullptr},  {43328, FormatItem::Check, 0, "跨栏左对齐"},
    {43329, FormatItem::Check, 0, "跨栏居中"},   {43330, FormatItem::Check, 0, "跨栏右对齐"},
    {43331, FormatItem::Check, 0, "跨栏分散对齐"}, {1070, FormatItem::Separator, 10, nullptr},
    {43332, FormatItem::Check, 0, "跨行顶端对齐"}, {43334, FormatItem::Check, 0, "垂直居中"},
    {43333, FormatItem::Check, 0, "跨行底端对齐"}, {43335, FormatItem::Check, 0, "跨行居中"},
    {1070, FormatItem::Separator, 10, nullptr},  {43336, FormatItem::Button, 0, "框粗网细"},
    {43337, FormatItem::Button, 0, "框粗网无"},  {43338, FormatItem::Button, 0, "框网皆细"},
    {1070, FormatItem::Separator, 10, nullptr},  {1072, FormatItem::Combo, 55, "显示比例"},
};

// Sized in pixels to go with the fixed pixel widths of the combos. The style hint lets Qt fall
// back to a sans serif face where the named font is not installed.
QFont ComboFont() {
  QFont f(QStringLiteral("宋体"));
  f.setPixelSize(12);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

}  // namespace

CReportFormatBar::CReportFormatBar(QWidget* parent) : QToolBar(QStringLiteral("对话栏"), parent) {
  setObjectName(QStringLiteral("reportFormatBar"));
  setIconSize(QSize(16, 16));
  const QFont font = ComboFont();
  for (const FormatItem& item : kFormatItems) {
    QAction* action = nullptr;
    switch (item.kind) {
      case FormatItem::Separator: {
        auto* gap = new QWidget(this);
        gap->setFixedWidth(item.width);
        action = addWidget(gap);
        break;
      }
      case FormatItem::Combo: {
        auto* combo = new QComboBox(this);
        // The table width plus room for the drop-down part: 110 + 30 = 140 pixels for the face
        // combo, 47 + 12 = 59 for the size and 55 + 12 = 67 for the zoom.
        combo->setFixedWidth(item.width + (item.id == 1070 ? 30 : 12));
        combo->setFont(font);
        combo->setToolTip(QString::fromUtf8(item.tip));
        combo->setObjectName(QStringLiteral("combo%1").arg(item.id));
        if (item.id == 1070) {
          combo->setEditable(true);
          combo->setInsertPolicy(QComboBox::InsertAlphabetically);
          face_ = combo;
        } else if (item.id == 1071) {
          combo->setEditable(true);
          size_ = combo;
        } else {
          // Any combo id other than 1070 and 1071 ends here, so a further combo in the table would
          // replace zoom_ unless it gets a branch of its own.
          zoom_ = combo;
        }
        action = addWidget(combo);
        break;
      }
      case FormatItem::Check:
      case FormatItem::Button:
        action = addAction(qvbbgui::ReportToolIcon(item.id), QString::fromUtf8(item.tip));
        action->setCheckable(item.kind == FormatItem::Check);
        // Enabled and checked by the format commands (CReportFormatCommands).
        action->setEnabled(false);
        break;
    }
    // Set for every kind of item, gaps and combos included; ActionOf searches by this number.
    action->setData(item.id);
  }
  // The combos are filled by CReportFormatCommands::FillToolBarCombos.
}

// The icon test skips the actions that merely hold a widget. The face combo and the gaps all carry
// 1070, yet ActionOf(1070) gives null, as does 1072 for the zoom combo.
QAction* CReportFormatBar::ActionOf(int commandId) const {
  for (QAction* a : actions())
    if (a->data().toInt() == commandId && a->icon().isNull() == false) return a;
  return nullptr;
}

// The order of the steps matters. The format commands take the panes and the format bar by
// reference, so both must exist first, and BuildMenus comes after them because it asks
// IsCommandEnabled for each entry, which uses formatCommands_ and panes_.
CQvbbChildFrm::CQvbbChildFrm(CQvbbDoc& document, QWidget* parent) : CQvChildFrm(parent), document_(document) {
  setObjectName(QStringLiteral("reportFrame"));
  // A main window with the Qt::Widget flag behaves as an ordinary child widget, which gives the
  // report its own tool bar areas, status bar and menu bar inside the frame.
  inner_ = new QMainWindow(nullptr, Qt::Widget);
  panes_ = new CQvbbPaneGrid(document, inner_);
  inner_->setCentralWidget(panes_);
  BuildToolBar();
  BuildStatusBar();
  setWidget(inner_);
  formatCommands_ = new CReportFormatCommands(document_, *panes_, *formatBar_, this);
  // A cell chosen whole by a click takes a font as a block of that one cell would.
  formatCommands_->selection = [this] {
    CQvbbView* pane = panes_->ActiveView();
    return pane != nullptr ? pane->Editor().FormatSelection() : document_.report.Selection();
  };
  formatCommands_->FillToolBarCombos();
  BuildMenus();
  // The keys the menus show work wherever the focus is in the window (the format bar's
  // combos too); the report pane takes them itself while it has the focus.
  InstallMenuKeys();
  connect(formatCommands_, &CReportFormatCommands::Changed, this, [this] { UpdateFrame(); });
  // Moving to another cell changes both the position shown in the status bar and the font and
  // alignment the format bar has to reflect.
  connect(panes_, &CQvbbPaneGrid::CurrentCellChanged, this, [this] {
    UpdateFrame();
    formatCommands_->UpdateToolBarFromSelection();
  });
  formatCommands_->UpdateToolBarFromSelection();
  // Both hooks capture this window, so they must not outlive it; the destructor resets them.
  document_.viewHooks.refreshFormatBar = [this] { formatCommands_->UpdateToolBarFromSelection(); };
  document_.viewHooks.showResizeInfo = [this](const qvbb::ResizeInfo& info) { ShowResizeInfo(info); };
  resize(800, 560);
  UpdateFrame();
}

// An adopted document is still alive in this body, because owned_ is destroyed after the body has
// run; resetting its hooks through document_ is therefore valid in either case of ownership.
CQvbbChildFrm::~CQvbbChildFrm() {
  // The document may outlive its window (the template keeps it until it is told).
  document_.viewHooks = {};
}

// This changes the ownership alone: document_ still refers to the document given to the
// constructor, so the one handed over has to be that same document.
void CQvbbChildFrm::AdoptDocument(std::unique_ptr<CQvbbDoc> document) { owned_ = std::move(document); }

void CQvbbChildFrm::BuildToolBar() {
  toolBar_ = new QToolBar(QStringLiteral("报表工具栏"), inner_);
  toolBar_->setObjectName(QStringLiteral("reportToolBar"));
  toolBar_->setIconSize(QSize(16, 16));
  const struct {
    int id;
    const char* text;
  } tools[] = {{kSaveCommand, "保存"},        {57607, "打印"},           {kPreviewCommand, "打印预览"},
               {kPdfCommand, "输出PDF文件"}, {kPageSetupCommand, "打印页面设置"}, {kSplitCommand, "拆分窗口"}};
  for (const auto& t : tools) {
    QAction* a = toolBar_->addAction(qvbbgui::ReportToolIcon(t.id), QString::fromUtf8(t.text));
    a->setData(t.id);
    // Copied because t refers to a local array that is gone by the time a button is clicked; the
    // lambda keeps its own number.
    const int id = t.id;
    connect(a, &QAction::triggered, this, [this, id] { qvui::Guarded([&] { OnCommand(id); }); });
  }
  inner_->addToolBar(Qt::TopToolBarArea, toolBar_);
  formatBar_ = new CReportFormatBar(inner_);
  inner_->addToolBar(Qt::TopToolBarArea, formatBar_);
}

void CQvbbChildFrm::BuildStatusBar() {
  status_ = new QStatusBar(inner_);
  status_->setObjectName(QStringLiteral("reportStatusBar"));
  for (int i = 0; i < 5; ++i) {
    statusPanes_[i] = new QLabel(status_);
    statusPanes_[i]->setObjectName(QStringLiteral("reportStatusPane%1").arg(i));
  }
  // Both lock panes get the width of the caps text plus 8 pixels, fixed so that the bar does not
  // shift when a text appears or goes. The cell pane gets at least two and a half times that: a
  // lock width of 40 gives 100.
  const int lockWidth = statusPanes_[3]->fontMetrics().horizontalAdvance(QString::fromUtf8(qvui::kCapsLockText)) + 8;
  statusPanes_[3]->setFixedWidth(lockWidth);
  statusPanes_[4]->setFixedWidth(lockWidth);
  statusPanes_[2]->setMinimumWidth(lockWidth * 5 / 2);
  // Pane 0 takes all the spare width through its stretch factor; the other four are permanent
  // widgets, which Qt keeps at the right end and does not cover with temporary messages.
  status_->addWidget(statusPanes_[0], 1);
  status_->addPermanentWidget(statusPanes_[1]);
  status_->addPermanentWidget(statusPanes_[2]);
  status_->addPermanentWidget(statusPanes_[3]);
  status_->addPermanentWidget(statusPanes_[4]);
  inner_->setStatusBar(status_);
  // The lock panes name a lock only while it is on (the keys change in any window).
  ShowLockKeys();
  // The lock state is polled twice a second, since a key pressed in another window sends no event
  // here. A hidden window skips the reading.
  auto* lockTimer = new QTimer(this);
  connect(lockTimer, &QTimer::timeout, this, [this] {
    if (isVisible()) ShowLockKeys();
  });
  lockTimer->start(500);
}

void CQvbbChildFrm::ShowLockKeys() {
  const qvui::LockPaneTexts texts = qvui::LockPaneTextsOf(qvui::ReadLockKeys());
  statusPanes_[3]->setText(QString::fromStdString(texts.caps));
  statusPanes_[4]->setText(QString::fromStdString(texts.num));
}

// Gives null for an index outside 0 to 4, which SetStatusText relies on to ignore a wrong pane
// number.
QLabel* CQvbbChildFrm::StatusPane(int index) const { return index >= 0 && index < 5 ? statusPanes_[index] : nullptr; }

void CQvbbChildFrm::UpdateFrame() {
  document_.SetPathName();
  setWindowTitle(QString::fromStdString(document_.GetTitle()) + (document_.readOnly ? QStringLiteral(" [只读]") : QString()));
  ShowCellPosition();
  // The save button is found by its command number. Its enabled state is refreshed here, so code
  // that changes whether the document can be saved has to call UpdateFrame afterwards.
  for (QAction* a : toolBar_->actions())
    if (a->data().toInt() == kSaveCommand) a->setEnabled(document_.CanSave());
}

// With no rows or no columns the call does nothing and the pane keeps its previous text; it does
// not clear it.
void CQvbbChildFrm::SetStatusText(int pane, const QString& text) {
  const CQvbbData& r = document_.report;
  if (r.nColNum > 0 && r.nRowNum > 0 && StatusPane(pane) != nullptr) StatusPane(pane)->setText(text);
}

void CQvbbChildFrm::ShowCellPosition() {
  const CQvbbData& r = document_.report;
  if (r.nColNum > 0 && r.nRowNum > 0)
    statusPanes_[2]->setText(QString::fromStdString(qvbb::CellPositionText(r.ptCurrent.x, r.ptCurrent.y)));
  else
    statusPanes_[2]->clear();
}

// The clear request goes straight to the label rather than through SetStatusText, so a leftover
// size disappears even when the report has no rows or columns. Otherwise the dragged pixels are
// turned into millimetres using the zoom passed with them, and the row flag picks the wording.
void CQvbbChildFrm::ShowResizeInfo(const qvbb::ResizeInfo& info) {
  if (info.clear) {
    statusPanes_[0]->clear();
    return;
  }
  const double mm = qvbb::PixelsToMillimetres(info.pixels, info.zoom, qvbb::kScreenScale);
  SetStatusText(0, QString::fromStdString(info.row ? qvbb::RowResizeText(info.index, mm)
                                                   : qvbb::ColumnResizeText(info.index, mm)));
}

// Returns true on every path, including a cancelled file dialog or a report that refuses to print:
// the command counts as handled and is not offered elsewhere. A command that is neither preview
// nor PDF leaves the request at its default target.
bool CQvbbChildFrm::PrintTo(int commandId) {
  CQvbbPrintJob job(document_.report, document_.strips, document_.editState);
  qvprint::PrintRequest request;
  if (commandId == kPreviewCommand) {
    request.target = qvprint::PrintTarget::Preview;
  } else if (commandId == kPdfCommand) {
    // A report that cannot be printed says why before a file name is asked for.
    qvprint::PrintInfo probe;
    if (!job.OnPreparePrinting(probe)) return true;
    // A sub-table's title "(1)支出月报\1" names no folder: its "\" becomes "_".
    const QString proposed = QString::fromStdString(qvshell::SafeFileNamePart(document_.GetTitle())) + QStringLiteral(".pdf");
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("输出PDF文件"), proposed,
                                                      QStringLiteral("PDF文件(*.pdf)"));
    if (path.isEmpty()) return true;
    request.target = qvprint::PrintTarget::Pdf;
    request.pdfPath = path.toStdString();
  }
  (void)job.Print(request);
  return true;
}

void CQvbbChildFrm::BuildMenus() {
  for (const qvbb::MenuDef& def : qvbb::ReportWindowMenus()) {
    // The length is passed along with the pointer, so the title does not have to end in a zero
    // byte; the captions below are converted the same way.
    auto* menu = new QMenu(QString::fromUtf8(def.title.data(), static_cast<int>(def.title.size())), this);
    for (const qvbb::MenuEntry& entry : def.entries) {
      if (entry.id == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* a =
          AddCommand(menu, entry.id, QString::fromUtf8(entry.caption.data(), static_cast<int>(entry.caption.size())));
      a->setCheckable(entry.checkable);
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    // One connection per menu serves all its entries: the number is read from the triggered
    // action, and an action without one is ignored.
    connect(menu, &QMenu::triggered, this, [this](QAction* a) {
      if (const int id = CommandIdOf(a)) qvui::Guarded([&] { OnCommand(id); });
    });
    // Sets the states once at build time, so the entries are right before the menu has been opened
    // for the first time.
    UpdateMenu(menu);
    menus_.push_back(menu);
  }
}

void CQvbbChildFrm::UpdateMenu(QMenu* menu) const {
  for (QAction* a : menu->actions()) {
    const int id = CommandIdOf(a);
    if (id == 0) continue;
    // Changing the enabled or checked state makes an action emit changed and toggled; blocking
    // them keeps this refresh from looking like a user's action.
    const QSignalBlocker quiet(a);
    a->setEnabled(IsCommandEnabled(id));
    if (a->isCheckable()) a->setChecked(IsCommandChecked(id));
  }
}

std::vector<QAction*> CQvbbChildFrm::MenuBarActions() const {
  std::vector<QAction*> actions;
  for (QMenu* menu : menus_) actions.push_back(menu->menuAction());
  return actions;
}

// Adds the same QMenu objects that MenuBarActions hands out, so their entries, states and
// connections are shared and not built a second time.
void CQvbbChildFrm::ShowOwnMenuBar() {
  for (QMenu* menu : menus_) inner_->menuBar()->addMenu(menu);
  qvui::LetWindowKeysPassMenuBar(inner_->menuBar());
}

namespace {

// Commands that depend on neither the document's state nor the selection. RunCommand also uses
// this list to recognise commands it must check itself before running them.
bool AlwaysEnabled(int id) {
  switch (id) {
    case qvbb::kCmdClose:
    case qvbb::kCmdPrint:
    case qvbb::kCmdPrintPreview:
    case qvbb::kCmdPdfFile:
    case qvbb::kCmdFormatBar:
    case qvbb::kCmdToolBar:
    case qvbb::kCmdStatusBar:
    case qvbb::kCmdSplit:
    case qvbb::kCmdCascade:
    case qvbb::kCmdTile:
    case qvbb::kCmdArrange:
    case qvbb::kCmdHelpTopics:
    case qvbb::kCmdExitProgram:
      return true;
    default:
      return false;
  }
}

// Without an application object exporting counts as not allowed.
bool CanExport() { return HasApp() && GetApp().CanExportDocuments(); }

}  // namespace

// The first party that knows the command decides. A document command that is disabled now gives
// false at once and is not passed on to the format commands or the pane; without an active pane
// whatever is left is disabled.
bool CQvbbChildFrm::IsCommandEnabled(int commandId) const {
  if (const auto state = qvbb::DocumentCommandState(document_, commandId, CanExport())) return state->enabled;
  if (AlwaysEnabled(commandId)) return true;
  if (formatCommands_->IsFormatCommand(commandId)) return formatCommands_->IsEnabled(commandId);
  const CQvbbView* pane = panes_->ActiveView();
  return pane != nullptr && pane->IsCommandEnabled(commandId);
}

// The bars are tested with isHidden and not isVisible: a bar inside a window not yet shown is not
// visible, though it has not been hidden, and its entry should still be checked.
bool CQvbbChildFrm::IsCommandChecked(int commandId) const {
  if (const auto state = qvbb::DocumentCommandState(document_, commandId, CanExport())) return state->checked;
  switch (commandId) {
    case qvbb::kCmdFormatBar: return !formatBar_->isHidden();
    case qvbb::kCmdToolBar: return !toolBar_->isHidden();
    case qvbb::kCmdStatusBar: return !status_->isHidden();
    case qvbb::kCmdSplit: return panes_->Count() > 1;
    default: break;
  }
  return formatCommands_->IsFormatCommand(commandId) && formatCommands_->IsChecked(commandId);
}

void CQvbbChildFrm::SetStorage(qvbb::ReportStorage storage) {
  // Only the format and the title change; the next save writes in the new format.
  document_.storage = storage;
  UpdateFrame();
}

void CQvbbChildFrm::OnPageSetup() {
  CReportPageSetupDlg dlg(this);
  dlg.Load(document_.report);
  // Cancelling leaves here before Store, so the report keeps its settings and is not marked as
  // changed.
  if (dlg.exec() != QDialog::Accepted) return;
  // OK always counts as a settings change, edited or not.
  (void)dlg.Store(document_.report);
  document_.MarkSettingsChanged();
  panes_->RedrawAll();
}

bool CQvbbChildFrm::OnCommand(int commandId) {
  // The command may delete this window, closing it for one, so the guarded pointer is tested
  // before any member is used again. Whether the top-level window was active is noted beforehand,
  // since a dialog takes that state away; a command run from an inactive window must not pull it
  // to the front.
  QPointer<CQvbbChildFrm> self(this);
  const bool wasActive = window()->isActiveWindow();
  const bool handled = RunCommand(commandId);
  if (self && wasActive) self->TakeKeysBack();
  return handled;
}

// Does nothing while the window is hidden or already active, or while a dialog or popup is still
// open, which needs the keys itself.
void CQvbbChildFrm::TakeKeysBack() {
  QWidget* top = window();
  if (!isVisible() || top->isActiveWindow() || QApplication::activeModalWidget() != nullptr ||
      QApplication::activePopupWidget() != nullptr)
    return;
  // Without a window manager that does it, a closed dialog leaves no window taking keys
  // (Ctrl+F4 and the rest did nothing until the sheet was clicked).
  top->activateWindow();
  QWidget* focus = top->focusWidget();
  // A focus already inside this window stays where it is, for example in a combo of the format
  // bar; the pane gets it when nothing has it or it lies elsewhere.
  if (focus == nullptr || !isAncestorOf(focus))
    if (CQvbbView* pane = panes_->ActiveView()) pane->setFocus(Qt::ActiveWindowFocusReason);
}

bool CQvbbChildFrm::RunCommand(int commandId) {
  // The export flag can be false here because just the presence of a state matters; the real
  // permission is applied by IsCommandEnabled in the next step. A known but disabled command
  // returns true, so it is swallowed and not tried on the pane or the base class. Format and pane
  // commands skip this check and go to their own OnCommand.
  const bool known = qvbb::DocumentCommandState(document_, commandId, false).has_value() || AlwaysEnabled(commandId);
  if (known && !IsCommandEnabled(commandId)) return true;
  switch (commandId) {
    case kSaveCommand:
      document_.DoFileSave();
      UpdateFrame();
      return true;
    case qvbb::kCmdSaveAs:
      (void)qvbb::OnExportReport(document_.report, document_.editState, this);
      return true;
    case qvbb::kCmdFileFormat:
      SetStorage(qvbb::ReportStorage::File);
      return true;
    case qvbb::kCmdDatabaseFormat:
      SetStorage(qvbb::ReportStorage::Database);
      return true;
    case qvbb::kCmdClose:
      close();
      return true;
    case qvprint::kPrintCommand:
    case kPreviewCommand:
    case kPdfCommand:
      return PrintTo(commandId);
    case kPageSetupCommand:
      OnPageSetup();
      return true;
    case qvbb::kCmdFormatBar:
      // Showing a bar exactly when it is hidden makes this a toggle; the two cases below work
      // alike.
      formatBar_->setVisible(formatBar_->isHidden());
      return true;
    case qvbb::kCmdToolBar:
      toolBar_->setVisible(toolBar_->isHidden());
      return true;
    case qvbb::kCmdStatusBar:
      status_->setVisible(status_->isHidden());
      return true;
    case kSplitCommand:
      // Toggles between one pane and a two by two grid; any count above one goes back to a single
      // pane.
      if (panes_->Count() == 1)
        panes_->Split(2, 2);
      else
        panes_->Split(1, 1);
      return true;
    case qvbb::kCmdCascade:
    case qvbb::kCmdTile:
    case qvbb::kCmdArrange:
      // There is no area when the window stands outside the main window, and the command then
      // passes without effect. Arranging tiles the windows just as the tile command does.
      if (QMdiArea* area = mdiArea()) {
        if (commandId == qvbb::kCmdCascade)
          area->cascadeSubWindows();
        else
          area->tileSubWindows();
      }
      return true;
    case qvbb::kCmdHelpTopics:
      return CQvChildFrm::OnCommand(commandId);
    case qvbb::kCmdExitProgram:
      // The main window ends the program: every open document is asked about, this one
      // with what its cells show. It runs once this window's menu has returned: the end
      // deletes this window (and the menu) while other documents are saved.
      if (CQvMainFrm* main = GetMainFrame())
        QMetaObject::invokeMethod(main, [main] { main->RunCommand(kAppExitCommand); }, Qt::QueuedConnection);
      return true;
    default:
      // Format commands come before the pane's, so a number known to both is taken by the format
      // commands. After a pane command the frame is refreshed, as an edit can change the current
      // cell or whether saving is possible.
      if (formatCommands_->OnCommand(commandId)) return true;
      // The editing commands belong to the pane with the focus (the one that had it last
      // without).
      if (CQvbbView* pane = panes_->ActiveView()) {
        if (pane->OnCommand(commandId)) {
          UpdateFrame();
          return true;
        }
      }
      return CQvChildFrm::OnCommand(commandId);
  }
}

void CQvbbChildFrm::closeEvent(QCloseEvent* event) {
  // False means the document is to stay open, so the event is ignored and the window kept. The
  // frame is refreshed because a save may have been tried in the meantime.
  if (!document_.SaveModified()) {
    event->ignore();
    UpdateFrame();
    return;
  }
  event->accept();
  CQvChildFrm::closeEvent(event);
  // Called last, after the base class has handled the event, and no member is used after it.
  if (onClosed) onClosed(this);
}
