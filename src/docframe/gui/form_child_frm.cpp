#include "docframe/gui/form_child_frm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "docframe/card_view.h"
#include "docframe/gui/card_view_widget.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/view_exchange.h"
#include "foundation/interface_services.h"
#include "foundation/regular_file.h"
#include "foundation/system_error_text.h"
#include "shell/app_session.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_save_as_dlg.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "ui/guarded.h"
#include "ui/lock_key_reader.h"
#include "ui/logic/lock_keys.h"
#include "ui/menu_keys.h"
#include "ui/program_icons.h"

namespace {

constexpr int kNewCommand = 57600;
constexpr int kOpenCommand = 57601;
constexpr int kCloseCommand = 57602;
constexpr int kSaveCommand = 57603;
constexpr int kSaveAsCommand = 57604;
constexpr int kPageSetupCommand = 57605;
constexpr int kPrintCommand = 57607;
constexpr int kPreviewCommand = 57609;
constexpr int kOverlayPrintCommand = 43400;
constexpr int kOverlayPreviewCommand = 43408;
constexpr int kPropertiesCommand = 43405;
constexpr int kLoadTextCommand = 43414;
constexpr int kReloadCommand = 43112;
constexpr int kPickCommand = 43201;
constexpr int kNextPaneCommand = 57680;  // F6, 窗口切换
constexpr int kToolBarToggle = 59392;
constexpr int kStatusBarToggle = 59393;
constexpr int kCascadeCommand = 57650;
constexpr int kTileCommand = 57651;
constexpr int kArrangeCommand = 57649;
constexpr int kHelpTopicsCommand = 57670;
constexpr int kContextHelpCommand = 57669;  // "what's this"
constexpr int kExitProgramCommand = 57665;
constexpr int kAccountChartCommand = 43502;
constexpr int kEntryTemplatesCommand = 43505;
constexpr int kUndoCommand = 57643;
constexpr int kRedoCommand = 57644;

// The grid's editing commands: their states follow the grid's rules and the module
// view's answer, as in the grid's right-click menu.
bool IsGridEditCommand(int id) {
  switch (id) {
    case kNewCommand:
    case kUndoCommand:
    case kRedoCommand:
    case 57634:
    case 57635:
    case 57637:
    case 43007:
    case 43401:
    case 43402:
    case 43403:
    case 43404:
    case 57636:
    case 57640:
    case 57641:
    case 57642: return true;
    default: return false;
  }
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The commands whose effect belongs to the document or the view itself.
bool IsViewCommand(int id) {
  switch (id) {
    case kNewCommand:
    case kOpenCommand:
    case kSaveAsCommand:
    case kLoadTextCommand:
    case kReloadCommand:
    case kPickCommand:
    case kPageSetupCommand:
      return true;
    default:
      return false;
  }
}

}  // namespace

CFormChildFrm::SaveAsPrompt CFormChildFrm::saveAsPrompt_;
CFormChildFrm::OpenTextPrompt CFormChildFrm::openTextPrompt_;

CFormChildFrm::CFormChildFrm(CQvDoc& document, CForthView* view, QWidget* parent)
    : CQvChildFrm(parent), document_(&document) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toolBar_ = new QToolBar(QStringLiteral("工具栏"), body);
  toolBar_->setObjectName(QString::number(kToolBarToggle));
  layout->addWidget(toolBar_);
  splitter_ = new QSplitter(Qt::Vertical, body);
  splitter_->setChildrenCollapsible(false);
  // A card view shows its card page; every other view its grid.
  if (auto* card = dynamic_cast<CQvCardView*>(view)) grid_ = new CCardViewWidget(card, splitter_);
  else grid_ = new CGridWidget(view, splitter_);
  splitter_->addWidget(grid_);
  layout->addWidget(splitter_, 1);
  status_ = new QStatusBar(body);
  status_->setObjectName(QString::number(kStatusBarToggle));
  operatorPane_ = new QLabel(status_);
  capsPane_ = new QLabel(status_);
  numPane_ = new QLabel(status_);
  status_->addWidget(operatorPane_, 1);
  // A table opened read-only (a unit with sub-units, an operator without the right to
  // change it) says so, and typing into it is answered in the status bar.
  readOnlyPane_ = new QLabel(QStringLiteral("只读"), status_);
  readOnlyPane_->setToolTip(QStringLiteral("本表只能查看，不能修改"));
  status_->addPermanentWidget(readOnlyPane_);
  for (QLabel* pane : {capsPane_, numPane_}) {
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromUtf8(qvui::kCapsLockText)) + 8);
    pane->setAlignment(Qt::AlignCenter);
    status_->addPermanentWidget(pane);
  }
  layout->addWidget(status_);
  setWidget(body);
  setWindowTitle(QString::fromStdString(document.GetTitle()));

  BuildToolBar();
  BuildMenus();
  BuildAccelerators();
  connect(grid_, &CGridWidget::commandSent, this, [this](int id) { OnCommand(id); });
  grid_->SetCommandTaker([this](int id) { return TakesCommand(id); });
  connect(grid_, &CGridWidget::typingRefused, this,
          [this] { status_->showMessage(QStringLiteral("本表只能查看，不能修改。"), 4000); });

  UpdatePanes();
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this] {
    if (!isVisible()) return;
    UpdatePanes();
  });
  timer->start(500);
}

CFormChildFrm::~CFormChildFrm() = default;

void CFormChildFrm::BuildToolBar() {
  const struct {
    int id;
    const char* text;
  } buttons[] = {{kNewCommand, "新建"},          {kOpenCommand, "打开"},       {kSaveCommand, "保存"},
                 {kSaveAsCommand, "另存为"},      {0, nullptr},                 {kPrintCommand, "打印"},
                 {kPreviewCommand, "打印预览"},   {kOverlayPreviewCommand, "套打预览"}, {0, nullptr},
                 {kReloadCommand, "重新读取"},    {0, nullptr},                 {kAccountChartCommand, "会计科目"},
                 {kEntryTemplatesCommand, "分录模板"}, {0, nullptr},            {kContextHelpCommand, "这是什么"}};
  for (const auto& b : buttons) {
    if (b.text == nullptr) {
      toolBar_->addSeparator();
      continue;
    }
    QAction* a = toolBar_->addAction(qvui::CommandIcon(b.id), QString::fromUtf8(b.text));
    a->setData(b.id);
  }
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(toolBar_, &QToolBar::actionTriggered, this, [this](QAction* a) {
    const int id = a->data().toInt();
    if (id == 0) return;
    // The chart of accounts and the entry templates are the main window's: the accounting
    // module answers them.
    if (id == kAccountChartCommand || id == kEntryTemplatesCommand) {
      if (CQvMainFrm* main = GetMainFrame()) main->RunCommand(id);
      return;
    }
    OnCommand(id);
  });
}

void CFormChildFrm::UpdateToolBar() {
  CQvMainFrm* main = GetMainFrame();
  for (QAction* a : toolBar_->actions()) {
    const int id = a->data().toInt();
    if (id == 0) continue;
    const bool application = id == kAccountChartCommand || id == kEntryTemplatesCommand;
    a->setEnabled(application ? main != nullptr && main->IsCommandEnabled(id) : IsCommandEnabled(id));
  }
}

QAction* CFormChildFrm::AddCommand(QMenu* menu, int id, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setData(id);
  return a;
}

void CFormChildFrm::BuildMenus() {
  fileMenu_ = new QMenu(QStringLiteral("文件(&F)"), this);
  AddCommand(fileMenu_, kNewCommand, QStringLiteral("新建(&N)\tCtrl+N"));
  AddCommand(fileMenu_, kOpenCommand, QStringLiteral("打开(&O)...\tCtrl+O"));
  AddCommand(fileMenu_, kCloseCommand, QStringLiteral("关闭(&C)\tCtrl+F4"));
  AddCommand(fileMenu_, kSaveCommand, QStringLiteral("保存(&S)\tCtrl+S"));
  AddCommand(fileMenu_, kSaveAsCommand, QStringLiteral("另存为(&L)"));
  AddCommand(fileMenu_, kLoadTextCommand, QStringLiteral("从文本文档中载入 ..."));
  fileMenu_->addSeparator();
  AddCommand(fileMenu_, kPropertiesCommand, QStringLiteral("文档属性(&B)..."));
  fileMenu_->addSeparator();
  AddCommand(fileMenu_, kPageSetupCommand, QStringLiteral("页面设置(&U)..."));
  AddCommand(fileMenu_, kPrintCommand, QStringLiteral("打印(&P)...\tCtrl+P"));
  AddCommand(fileMenu_, kPreviewCommand, QStringLiteral("打印预览(&V)"));
  AddCommand(fileMenu_, kOverlayPrintCommand, QStringLiteral("套打(&T)\tCtrl+T"));
  AddCommand(fileMenu_, kOverlayPreviewCommand, QStringLiteral("套打预览"));
  // Checked while the grid prints only those pages, as on its right-click menu.
  AddCommand(fileMenu_, 43412, QStringLiteral("打印奇数页"))->setCheckable(true);
  AddCommand(fileMenu_, 43413, QStringLiteral("打印偶数页"))->setCheckable(true);
  fileMenu_->addSeparator();
  AddCommand(fileMenu_, kExitProgramCommand, QStringLiteral("退出(&X)"));

  editMenu_ = new QMenu(QStringLiteral("编辑(&E)"), this);
  AddCommand(editMenu_, kUndoCommand, QStringLiteral("撤消(&U)\tCtrl+Z"));
  AddCommand(editMenu_, kRedoCommand, QStringLiteral("恢复撤消(&R)\tCtrl+Y"));
  editMenu_->addSeparator();
  AddCommand(editMenu_, 57635, QStringLiteral("剪切(&T)\tCtrl+X"));
  AddCommand(editMenu_, 57634, QStringLiteral("复制(&C)\tCtrl+C"));
  AddCommand(editMenu_, 57637, QStringLiteral("粘贴(&P)\tCtrl+V"));
  AddCommand(editMenu_, 43401, QStringLiteral("在多个单元格内粘贴(&B)\tCtrl+B"));
  AddCommand(editMenu_, 43402, QStringLiteral("将此单元格内容在整栏粘贴\tCtrl+L"));
  AddCommand(editMenu_, 43403, QStringLiteral("在当前行处加一空行\tShift+Enter"));
  AddCommand(editMenu_, 43404, QStringLiteral("在当前行后加一空行\tCtrl+Enter"));
  AddCommand(editMenu_, 43007, QStringLiteral("删除(D)\tDelete"));
  AddCommand(editMenu_, 57642, QStringLiteral("全选(&L)\tCtrl+A"));
  editMenu_->addSeparator();
  AddCommand(editMenu_, 57636, QStringLiteral("查找(&F)...\tCtrl+F"));
  AddCommand(editMenu_, 57640, QStringLiteral("查找下一个(&I)\tF3"));
  AddCommand(editMenu_, 57641, QStringLiteral("替换(&E)\tCtrl+H"));
  editMenu_->addSeparator();
  AddCommand(editMenu_, kPickCommand, QStringLiteral("选择输入\tF2"));
  AddCommand(editMenu_, kReloadCommand, QStringLiteral("重新读取\tF5"));

  viewMenu_ = new QMenu(QStringLiteral("查看(&V)"), this);
  for (auto [id, text, bar] : {std::tuple{kToolBarToggle, "工具栏(&T)", static_cast<QWidget*>(toolBar_)},
                               std::tuple{kStatusBarToggle, "状态栏(&S)", static_cast<QWidget*>(status_)}}) {
    QAction* a = viewMenu_->addAction(QString::fromUtf8(text));
    a->setCheckable(true);
    a->setChecked(true);
    a->setData(id);
    QWidget* target = bar;
    connect(a, &QAction::toggled, target, &QWidget::setVisible);
  }
  // The main window's template box, from which another document is opened beside this
  // one: the main window's own entry (one Alt+2 for all windows).
  if (CQvMainFrm* main = GetMainFrame(); main != nullptr && main->TemplateBoxAction() != nullptr)
    viewMenu_->addAction(main->TemplateBoxAction());

  windowMenu_ = new QMenu(QStringLiteral("窗口(&W)"), this);
  AddCommand(windowMenu_, kCascadeCommand, QStringLiteral("层叠(&C)"));
  AddCommand(windowMenu_, kTileCommand, QStringLiteral("平铺(&T)"));
  AddCommand(windowMenu_, kArrangeCommand, QStringLiteral("排列图标(&A)"));

  helpMenu_ = new QMenu(QStringLiteral("帮助(&H)"), this);
  AddCommand(helpMenu_, kHelpTopicsCommand, QStringLiteral("帮助主题(&H)\tF1"));

  for (QMenu* menu : {fileMenu_, editMenu_, windowMenu_, helpMenu_}) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      for (QAction* a : menu->actions())
        if (int id = a->data().toInt()) a->setEnabled(IsCommandEnabled(id));
      if (menu != fileMenu_) return;
      const CForthView* view = grid_->View();
      const int mode = view != nullptr ? view->GetOddEvenMode() : 0;
      for (QAction* a : menu->actions()) {
        const int id = a->data().toInt();
        if (id == 43412 || id == 43413) {
          const QSignalBlocker quiet(a);
          a->setChecked(mode == (id == 43412 ? 1 : 2));
        }
      }
    });
    connect(menu, &QMenu::triggered, this, [this](QAction* a) {
      if (int id = a->data().toInt()) OnCommand(id);
    });
  }
  connect(viewMenu_, &QMenu::aboutToShow, this, [this] {
    for (QAction* a : viewMenu_->actions()) {
      const int id = a->data().toInt();
      if (id != kToolBarToggle && id != kStatusBarToggle) continue;
      const QSignalBlocker quiet(a);
      a->setChecked(id == kToolBarToggle ? !toolBar_->isHidden() : !status_->isHidden());
    }
  });
}

void CFormChildFrm::BuildAccelerators() {
  // The keys the menus show (Ctrl+S, Ctrl+N, F2, F5, ...) work wherever the focus is in
  // the window; F6, shown on the module views' menus, moves between the panes.
  InstallMenuKeys();
  (void)AddKey(kNextPaneCommand, {QKeySequence(Qt::Key_F6)});
}

std::vector<QAction*> CFormChildFrm::MenuBarActions() const {
  if (document_ == nullptr) return {};
  std::vector<QAction*> actions{fileMenu_->menuAction(), editMenu_->menuAction()};
  if (moduleMenu_) actions.push_back(moduleMenu_->menuAction());
  for (QMenu* menu : {viewMenu_, windowMenu_, helpMenu_}) actions.push_back(menu->menuAction());
  return actions;
}

void CFormChildFrm::SetModuleMenu(QMenu* menu) {
  if (menu != nullptr) menu->setTitle(QStringLiteral("设置(&S)"));
  moduleMenu_ = menu;
}

void CFormChildFrm::SetSecondPane(QWidget* pane, Qt::Orientation orientation) {
  if (secondPane_ && secondPane_ != pane) delete secondPane_;
  secondPane_ = pane;
  splitter_->setOrientation(orientation);
  if (pane != nullptr) splitter_->addWidget(pane);
}

void CFormChildFrm::SwitchPane() {
  if (!secondPane_) return;
  QWidget* focus = QApplication::focusWidget();
  const bool inPane = focus != nullptr && (focus == secondPane_ || secondPane_->isAncestorOf(focus));
  if (inPane) grid_->setFocus(Qt::OtherFocusReason);
  else secondPane_->setFocus(Qt::OtherFocusReason);
}

void CFormChildFrm::UpdatePanes() {
  QString op = QStringLiteral("操作：");
  if (CQvSession* session = GetSession(); session != nullptr && session->Environment().IsOpen())
    op += QString::fromStdString(session->Environment().GetOperatorNo()) + QStringLiteral(",") +
          QString::fromStdString(session->Environment().GetOperatorName());
  operatorPane_->setText(op);
  const qvui::LockPaneTexts texts = qvui::LockPaneTextsOf(qvui::ReadLockKeys());
  capsPane_->setText(QString::fromStdString(texts.caps));
  numPane_->setText(QString::fromStdString(texts.num));
  // A card is edited in its form's controls, which follow the document's read-only
  // flag as each record is shown; a grid says what it takes itself.
  const CForthView* view = grid_->View();
  const bool card = qobject_cast<CCardViewWidget*>(grid_) != nullptr;
  readOnlyPane_->setVisible(card ? document_ != nullptr && document_->IsReadOnlyFlag()
                                 : view != nullptr && !view->IsEditable());
  UpdateToolBar();
}

bool CFormChildFrm::IsCommandEnabled(int commandId) const {
  if (document_ == nullptr) return false;
  CForthView* view = grid_->View();
  switch (commandId) {
    case kSaveAsCommand:
      // A document may refuse the export (a card); otherwise the export right decides.
      return document_->GetCommandState(commandId) != 0 && HasApp() && GetApp().CanExportDocuments();
    case kLoadTextCommand:
      return view != nullptr && view->IsEditable();
    case kNextPaneCommand:
      return secondPane_ != nullptr;
    case kExitProgramCommand:
    case kHelpTopicsCommand:
      return GetMainFrame() != nullptr;
    default: {
      const int state = document_->GetCommandState(commandId);
      if (state >= 0) return state != 0;
      if (view != nullptr && IsGridEditCommand(commandId))
        return docframe::CommandEnabled(commandId, view->Editor().Context()) &&
               view->UpdateContextMenuCommands(commandId);
      return true;
    }
  }
}

void CFormChildFrm::SetSaveAsPrompt(SaveAsPrompt prompt) { saveAsPrompt_ = std::move(prompt); }

void CFormChildFrm::SetOpenTextPrompt(OpenTextPrompt prompt) { openTextPrompt_ = std::move(prompt); }

void CFormChildFrm::OnLoadText() {
  CForthView* view = grid_->View();
  if (view == nullptr || !view->IsEditable()) return;
  CQvDatabase* db = document_->GetDatabase();
  const std::string folder = docframe::LoadTextImportFolder(db);
  std::string chosen;
  if (openTextPrompt_) {
    if (!openTextPrompt_(folder, chosen)) return;
  } else {
    const QString file = QFileDialog::getOpenFileName(this, QString(), Q(folder), QStringLiteral("文本文档(*.TXT *.txt)"));
    if (file.isEmpty()) return;
    chosen = file.toStdString();
  }
  docframe::StoreTextImportFolder(db, QFileInfo(Q(chosen)).absolutePath().toStdString());
  // Never waited for: a name that is a pipe or a device is refused with its name.
  std::string bytes;
  qvfiles::FileRefusal why;
  if (!qvfiles::ReadRegularFile(chosen, bytes, &why)) {
    ShowMessage(why.error != 0 ? "不能读文件“" + chosen + "”：" + qvfiles::SystemErrorText(why.error) : why.Message(chosen),
                MessageIcon::Error);
    return;
  }
  const docframe::TextImportResult result = docframe::LoadBodyText(*view, bytes, chosen);
  if (!result.message.empty()) ShowMessage(result.message, MessageIcon::Error);
}

bool CFormChildFrm::TakesCommand(int commandId) const {
  if (document_ == nullptr) return false;
  if (IsViewCommand(commandId)) return grid_->View() != nullptr;
  if (qobject_cast<CCardViewWidget*>(grid_) != nullptr && CCardViewWidget::TakesCardCommand(commandId)) return true;
  switch (commandId) {
    // OnCommand's own (besides the view's, above).
    case kCloseCommand:
    case kSaveCommand:
    case kPropertiesCommand:
    case kNextPaneCommand:
    case kCascadeCommand:
    case kTileCommand:
    case kArrangeCommand:
    case kExitProgramCommand:
    case kHelpTopicsCommand:
    // The entries that switch their bars themselves, and those the main window runs.
    case kToolBarToggle:
    case kStatusBarToggle:
    case kAccountChartCommand:
    case kEntryTemplatesCommand: return true;
    default: break;
  }
  if (const CQvMainFrm* main = GetMainFrame();
      main != nullptr && main->TemplateBoxAction() != nullptr && main->TemplateBoxAction()->data().toInt() == commandId)
    return true;
  return grid_->TakesOwnCommand(commandId) || CQvChildFrm::TakesCommand(commandId);
}

bool CFormChildFrm::OnCommand(int commandId) {
  if (document_ == nullptr) return false;
  CForthView* view = grid_->View();
  if (IsViewCommand(commandId) && view == nullptr) return false;
  if (auto* card = qobject_cast<CCardViewWidget*>(grid_); card != nullptr && card->RunCardCommand(commandId))
    return true;
  switch (commandId) {
    case kCloseCommand: {
      // The document may end (and release this window) inside the call.
      CQvDoc* document = document_;
      qvui::Guarded([document] { (void)document->OnFileClose(); });
      return true;
    }
    case kSaveCommand: {
      CQvDoc* document = document_;
      qvui::Guarded([document] { (void)document->DoFileSave(); });
      return true;
    }
    case kPropertiesCommand: {
      CQvDoc* document = document_;
      if (!IsCommandEnabled(commandId)) return true;
      qvui::Guarded([document, commandId] { (void)document->OnCommand(commandId); });
      return true;
    }
    case kNewCommand:
    case kOpenCommand: {
      if (!IsCommandEnabled(commandId)) return true;
      // A module view may give the command a meaning of its own (the bank account
      // table's new account); one that failed (its message shown) ends the command too.
      bool taken = false;
      if (!qvui::Guarded([view, commandId, &taken] { taken = view->RunModuleCommand(commandId); }) || taken)
        return true;
      // The view and this window go with the document; the reopening runs afterwards.
      const bool open = commandId == kOpenCommand;
      qvui::Guarded([view, open] { view->ReopenSameKind(open); });
      return true;
    }
    case kSaveAsCommand: {
      if (!IsCommandEnabled(commandId)) return true;
      qvexport::SaveAsPrompt prompt = saveAsPrompt_;
      if (!prompt)
        prompt = [this](const qvexport::SaveAsProposal& proposal, std::string& chosen) {
          CQvSaveAsDlg dlg(proposal, this);
          if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
          chosen = dlg.selectedFiles().first().toStdString();
          return true;
        };
      qvui::Guarded([view, &prompt] { (void)docframe::OnSaveViewAs(*view, prompt); });
      return true;
    }
    case kLoadTextCommand:
      qvui::Guarded([this] { OnLoadText(); });
      return true;
    case kReloadCommand: {
      // Reading the stored rows again drops what the screen shows: unsaved changes, the
      // value in the open cell editor too, are asked about first as closing asks them
      // (是 saves, 否 reads the stored rows, 取消 keeps everything on the screen).
      if (view->ReloadReadsStoredRows()) {
        CQvDoc* document = document_;
        bool go = false;
        qvui::Guarded([document, &go] { go = document->SaveModified(); });
        if (!go) {
          grid_->viewport()->update();
          return true;
        }
      }
      // A module view may give F5 a meaning of its own (the department budget table's 刷新,
      // which sums what the screen shows instead of reading the stored rows again). One
      // that failed (its message shown, a wait for another program that the person
      // stopped) ends the command: the rows are not read a second time.
      bool taken = false;
      if (qvui::Guarded([view, &taken] { taken = view->RunModuleCommand(kReloadCommand); }) && !taken)
        qvui::Guarded([view] { view->OnReload(); });
      grid_->viewport()->update();
      return true;
    }
    case kPickCommand:
      qvui::Guarded([view] { view->EditCell(); });
      return true;
    case kPageSetupCommand:
      qvui::Guarded([view] { (void)view->OnPageSetup(); });
      return true;
    case kNextPaneCommand:
      SwitchPane();
      return true;
    case kCascadeCommand:
    case kTileCommand:
    case kArrangeCommand:
      if (QMdiArea* area = mdiArea()) {
        if (commandId == kCascadeCommand) area->cascadeSubWindows();
        else area->tileSubWindows();
      }
      return true;
    case kExitProgramCommand:
    case kHelpTopicsCommand:
      if (CQvMainFrm* main = GetMainFrame()) main->RunCommand(commandId == kExitProgramCommand ? kAppExitCommand : commandId);
      return true;
    default: {
      if (grid_->RunCommand(commandId)) return true;
      // The grid's commands (the 编辑 menu's, find, replace) as its right-click menu runs them;
      // one that failed (its message shown) ends the command too.
      bool handled = false;
      if (view != nullptr && !qvui::Guarded([view, commandId, &handled] { handled = view->RunViewCommand(commandId); }))
        handled = true;
      if (handled) {
        grid_->viewport()->update();
        return true;
      }
      return CQvChildFrm::OnCommand(commandId);
    }
  }
}

void CFormChildFrm::InstallContextKeys() {
  if (contextKeys_ || document_ == nullptr || grid_->View() == nullptr) return;
  const docframe::CommandList menu = grid_->View()->ContextMenuNow();
  // A window shown before its view was laid out has no menu yet: its host calls again.
  if (menu.Items().empty()) return;
  contextKeys_ = true;
  for (const docframe::CommandItem& item : menu.Items()) {
    if (item.separator || item.id == 0) continue;
    const int id = item.id;
    (void)AddKey(id, qvui::KeysOfEntryText(QString::fromStdString(item.text)), [this, id] { RunGridMenuKey(id); });
  }
}

void CFormChildFrm::showEvent(QShowEvent* event) {
  // The keys of the grid's right-click menu work from every focus too.
  InstallContextKeys();
  CQvChildFrm::showEvent(event);
}

void CFormChildFrm::RunGridMenuKey(int id) {
  CForthView* view = grid_->View();
  if (view == nullptr || document_ == nullptr) return;
  const docframe::CommandList menu = view->ContextMenuNow();
  for (const docframe::CommandItem& item : menu.Items())
    if (item.id == id && item.enabled) {
      grid_->RunMenuCommand(id);
      return;
    }
}

void CFormChildFrm::Release() {
  document_ = nullptr;
  hide();
  deleteLater();
}

void CFormChildFrm::closeEvent(QCloseEvent* event) {
  // The window goes only with its document: closing asks the document, whose end
  // releases the window.
  event->ignore();
  if (document_ != nullptr) OnCommand(kCloseCommand);
}
