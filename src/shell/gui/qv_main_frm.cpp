#include "shell/gui/qv_main_frm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <optional>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"
#include "foundation/regular_file.h"
#include "foundation/text_helpers.h"
#include "shell/app_startup.h"
#include "shell/gui/command_action.h"
#include "shell/gui/data_safety_commands.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_app_windows.h"
#include "shell/gui/qv_data_type_windows.h"
#include "shell/gui/qv_template_box.h"
#include "shell/app_session.h"
#include "shell/gui/business_month_dlg.h"
#include "shell/gui/new_year_file_dlg.h"
#include "shell/gui/operator_rights_dlg.h"
#include "shell/gui/password_dlg.h"
#include "shell/gui/interface_export_command.h"
#include "shell/gui/special_print_dlg.h"
#include "shell/gui/system_command_actions.h"
#include "shell/gui/sql_maintenance_dlg.h"
#include "shell/gui/year_file_info_dlg.h"
#include "shell/program_files.h"
#include "shell/qv_app.h"
#include "foundation/printing/print_batch.h"
#include "ui/calc_dlg.h"
#include "ui/logic/bitmap_file.h"
#include "ui/guarded.h"
#include "ui/ui_kit.h"
#include "ui/lock_key_reader.h"
#include "ui/menu_bar_keys.h"
#include "ui/program_icons.h"

namespace {
QPointer<CQvMainFrm> g_mainFrame;
}

CQvMainFrm* GetMainFrame() { return g_mainFrame.data(); }

bool IsTemplateBoxVisible() {
  CQvMainFrm* frame = GetMainFrame();
  return frame != nullptr && frame->TemplateBox() != nullptr && frame->TemplateBox()->isVisible();
}

void ShowTemplateBox(bool show) {
  CQvMainFrm* frame = GetMainFrame();
  if (frame != nullptr && frame->TemplateBox() != nullptr) frame->SetTemplateBoxVisible(show);
}

std::string DefaultFrameTitle(const CQvApp& app) {
  return FormatString("%s(%s版)", app.GetTitle().c_str(), app.GetVersionName().c_str());
}

CQvMainFrm::CQvMainFrm(CQvApp& app, CQvAppWindows& windows, CQvAppStartup& startup)
    : app_(app), windows_(windows), startup_(startup) {
  setObjectName(QStringLiteral("CQvMainFrm"));
  g_mainFrame = this;
}

bool CQvMainFrm::Create() {
  setWindowTitle(QString::fromStdString(DefaultFrameTitle(app_)));
  client_ = new CMdiClient(this);
  client_->setObjectName(QStringLiteral("CMdiClient"));
  setCentralWidget(client_);
  std::string picture = BackgroundPicturePath(startup_.ProgramPath());
  if (!picture.empty() && QFile::exists(QString::fromStdString(picture)))
    client_->SetPicture(QString::fromStdString(picture));
  CreateBars();

  box_ = new CQvTemplateBox(app_.Modules(), this);
  box_->Create(this, kTemplateBoxId, QStringLiteral("文档模板目录"), 250, 200);
  if (!box_->CreateTabs()) return false;
  windows_.RemoveLastTab(*box_);
  addDockWidget(Qt::LeftDockWidgetArea, box_);
  resizeDocks({box_}, {250}, Qt::Horizontal);
  connect(box_, &CQvTemplateBox::moduleSelected, this, &CQvMainFrm::OnModuleSelected);
  CreateMenus();
  return true;
}

void CQvMainFrm::HoldTemplateBox() {
  boxHeld_ = true;
  box_->hide();
}

void CQvMainFrm::SetTemplateBoxVisible(bool show) {
  boxHeld_ = false;
  box_->setVisible(show);
}

void CQvMainFrm::ShowHeldTemplateBox() {
  if (!boxHeld_) return;
  boxHeld_ = false;
  box_->show();
}

void CQvMainFrm::CreateBars() {
  QStatusBar* status = statusBar();
  status->setObjectName(QString::number(kStatusBarId));
  capsPane_ = new QLabel(status);
  numPane_ = new QLabel(status);
  operatorPane_ = new QLabel(status);
  // The lock panes keep the width of their text, so the bar does not jump.
  const int lockWidth = QFontMetrics(status->font()).horizontalAdvance(QString::fromUtf8(qvui::kCapsLockText)) + 8;
  capsPane_->setMinimumWidth(lockWidth);
  numPane_->setMinimumWidth(lockWidth);
  operatorPane_->setMinimumWidth(5 * lockWidth);
  status->addPermanentWidget(operatorPane_);
  status->addPermanentWidget(capsPane_);
  status->addPermanentWidget(numPane_);
  status->showMessage(QStringLiteral("就绪"));
  UpdateLockPanes();
  // The locks change with keys pressed in any window, or in another program.
  qApp->installEventFilter(this);
  auto* lockTimer = new QTimer(this);
  connect(lockTimer, &QTimer::timeout, this, [this] {
    if (!isActiveWindow()) return;
    UpdateLockPanes();
    UpdateToolBar();
  });
  lockTimer->start(500);

}

void CQvMainFrm::CreateToolBar() {
  if (toolBar_ != nullptr) return;
  toolBar_ = new QToolBar(QStringLiteral("工具栏"), this);
  toolBar_->setObjectName(QString::number(kToolBarId));
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  QAction* create = toolBar_->addAction(qvui::CommandIcon(kFileNewCommand), QStringLiteral("新建"));
  create->setData(kFileNewCommand);
  QAction* open = toolBar_->addAction(qvui::CommandIcon(kFileOpenCommand), QStringLiteral("打开"));
  open->setData(kFileOpenCommand);
  connect(toolBar_, &QToolBar::actionTriggered, this, [this](QAction* a) { RunCommand(CommandIdOf(a)); });
  // The menu entry "工具栏(&T)" was made before the bar: the two follow each other.
  toolBar_->setVisible(toolBarAction_->isChecked());
  connect(toolBar_, &QToolBar::visibilityChanged, toolBarAction_, &QAction::setChecked);
  connect(toolBarAction_, &QAction::toggled, toolBar_, &QWidget::setVisible);
  addToolBar(Qt::TopToolBarArea, toolBar_);
}

void CQvMainFrm::CreateMenus() {
  QMenuBar* bar = menuBar();
  // A menu closed with Escape leaves the bar holding the keyboard; the keys the menus show
  // (the main menus' and a document window's standing in the bar) still work then.
  qvui::LetWindowKeysPassMenuBar(bar);
  fileMenu_ = bar->addMenu(QStringLiteral("文件(&F)"));
  AddCommands(fileMenu_, qvcmd::FileMenuCommands());
  QMenu* system = bar->addMenu(QStringLiteral("系统(&X)"));
  secondMenu_ = system->menuAction();
  AddCommands(system, qvcmd::SystemMenuCommands());

  // The bars' own show actions keep their check marks in step with the bars.
  toolBarAction_ = new QAction(QStringLiteral("工具栏(&T)"), this);
  toolBarAction_->setCheckable(true);
  toolBarAction_->setChecked(true);
  statusBarAction_ = new QAction(QStringLiteral("状态栏(&S)"), this);
  statusBarAction_->setCheckable(true);
  statusBarAction_->setChecked(true);
  connect(statusBarAction_, &QAction::toggled, statusBar(), &QWidget::setVisible);
  boxAction_ = box_->toggleViewAction();
  boxAction_->setText(QStringLiteral("模板框(&G)\tAlt+2"));
  boxAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_2));
  // The three carry their command numbers like every other entry.
  toolBarAction_->setData(kToolBarId);
  statusBarAction_->setData(kStatusBarId);
  boxAction_->setData(kTemplateBoxId);
  QMenu* view = bar->addMenu(QStringLiteral("查看(&V)"));
  view->addAction(toolBarAction_);
  view->addAction(statusBarAction_);
  view->addAction(boxAction_);

  QMenu* help = bar->addMenu(QStringLiteral("帮助(&H)"));
  AddCommand(help, kHelpCommand, QStringLiteral("帮助主题(&H)\tF1"))->setShortcut(QKeySequence(Qt::Key_F1));

  // The frame's own context menu.
  viewContextMenu_ = new QMenu(QStringLiteral("查看(&V)"), this);
  AddCommand(viewContextMenu_, kReloginCommand, QStringLiteral("操作环境注册 ..."));
  viewContextMenu_->addSeparator();
  viewContextMenu_->addAction(toolBarAction_);
  viewContextMenu_->addAction(statusBarAction_);
  viewContextMenu_->addAction(boxAction_);
  viewContextMenu_->addSeparator();
  AddCommand(viewContextMenu_, kHelpCommand, QStringLiteral("帮助"));
  AddCommand(viewContextMenu_, kCalculatorCommand, QStringLiteral("计算器"));
  AddCommand(viewContextMenu_, kChangeBackgroundCommand, QStringLiteral("改变框架背景图案..."));

  for (QMenu* m : {fileMenu_, system, view, help, viewContextMenu_}) RouteCommands(m);
}

void CQvMainFrm::AddCommands(QMenu* menu, const std::vector<qvcmd::SystemCommand>& commands) {
  for (const qvcmd::SystemCommand& c : commands) {
    if (c.separatorBefore) menu->addSeparator();
    QAction* a = AddCommand(menu, c.id, QString::fromUtf8(c.text.data(), static_cast<int>(c.text.size())));
    if (!c.shortcut.empty())
      a->setShortcut(QKeySequence(QString::fromUtf8(c.shortcut.data(), static_cast<int>(c.shortcut.size()))));
  }
}

void CQvMainFrm::RouteCommands(QMenu* menu) {
  // A module gives the same menu each time: connect it once.
  if (menu->property("qvRouted").toBool()) return;
  menu->setProperty("qvRouted", true);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateCommands(menu); });
  connect(menu, &QMenu::triggered, this, [this](QAction* a) {
    if (int id = CommandIdOf(a)) RunCommand(id);
  });
}

void CQvMainFrm::contextMenuEvent(QContextMenuEvent* event) {
  // Over the document area only; the bars have their own.
  if (!centralWidget()->geometry().contains(event->pos())) {
    QMainWindow::contextMenuEvent(event);
    return;
  }
  statusBarAction_->setChecked(statusBar()->isVisible());
  viewContextMenu_->popup(event->globalPos());
}

void CQvMainFrm::OnModuleSelected(int) {
  // While a document window is current its menus stand in the bar (the module's 设置 among
  // them may be this very menu); the main menus come back when the last window closes,
  // and that selects the tab again.
  if (IsDocumentWindowActive()) return;
  // At most one module menu: the one inserted before goes first.
  if (moduleMenuAction_ != nullptr) {
    menuBar()->removeAction(moduleMenuAction_);
    moduleMenuAction_ = nullptr;
  }
  moduleMenu_ = nullptr;
  CQvDataType* module = GetCurrentDataType(app_.Modules(), box_->CurrentTab());
  CQvDataTypeWindows* w = module ? WindowsOf(*module) : nullptr;
  QMenu* menu = w ? w->LoadModuleMenu() : nullptr;
  if (menu == nullptr || secondMenu_ == nullptr) return;
  menu->setTitle(QStringLiteral("设置(&S)"));
  moduleMenu_ = menu;
  moduleMenuAction_ = menuBar()->insertMenu(secondMenu_, menu);
  RouteCommands(menu);
}

void CQvMainFrm::UpdateCommands(QMenu* menu) {
  qvui::Guarded([&] {
    for (QAction* a : menu->actions()) {
      int id = CommandIdOf(a);
      if (id != 0) a->setEnabled(IsCommandEnabled(id));
    }
  });
}

void CQvMainFrm::UpdateToolBar() {
  // The tool bar's 新建 and 打开 grey as their menu entries do (新建 without a chosen
  // entry or on one that is only opened).
  if (toolBar_ == nullptr || !toolBar_->isVisible()) return;
  qvui::Guarded([&] {
    for (QAction* a : toolBar_->actions())
      if (const int id = CommandIdOf(a)) a->setEnabled(IsCommandEnabled(id));
  });
}

void CQvMainFrm::UpdateLockPanes() {
  const qvui::LockPaneTexts texts = qvui::LockPaneTextsOf(qvui::ReadLockKeys());
  capsPane_->setText(QString::fromStdString(texts.caps));
  numPane_->setText(QString::fromStdString(texts.num));
}

bool CQvMainFrm::eventFilter(QObject* watched, QEvent* event) {
  bool lockKey = false;
  if (event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    lockKey = key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
  }
  // After the key (the indicator has changed by then), or when the window comes back.
  if (lockKey || (watched == this && event->type() == QEvent::WindowActivate))
    QTimer::singleShot(0, this, &CQvMainFrm::UpdateLockPanes);
  // An entry chosen in the template box by a click or a key: the tool bar follows at once,
  // so that its 新建 is there the moment the entry is.
  const QEvent::Type type = event->type();
  if ((type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) && box_ != nullptr)
    if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr && box_->isAncestorOf(widget))
      QTimer::singleShot(0, this, &CQvMainFrm::UpdateToolBar);
  return QMainWindow::eventFilter(watched, event);
}

bool CQvMainFrm::IsCommandEnabled(int id) {
  // 新建 on the template box greys where it would make nothing (no entry chosen, or an
  // open-only one); with the box hidden it brings the box back.
  if (id == kFileNewCommand && box_->isVisible()) {
    CQvDataType* module = GetCurrentDataType(app_.Modules(), box_->CurrentTab());
    if (CQvDataTypeWindows* w = module != nullptr ? WindowsOf(*module) : nullptr; w != nullptr && !w->TakesNewDocument())
      return false;
  }
  int state = windows_.CommandState(id);
  if (state >= 0) return state == 1;
  if (std::optional<bool> system = qvcmd::IsSystemCommandEnabled(id, CommandContext())) return *system;
  // The frame's own commands; every other one waits for the application to take it.
  switch (id) {
    case kChangeBackgroundCommand:
    case kRenameModuleCommand:
    case kHelpCommand:
    case kToolBarId:
    case kStatusBarId:
    case kTemplateBoxId: return true;
    default: return false;
  }
}

void CQvMainFrm::RunCommand(int id) {
  // A command that fails with an exception ends with its message; the program goes on.
  qvui::Guarded([&] { DispatchCommand(id); });
}

void CQvMainFrm::DispatchCommand(int id) {
  // The bars' show commands toggle their bars themselves.
  if (id == kToolBarId || id == kStatusBarId || id == kTemplateBoxId) return;
  if (!IsCommandEnabled(id)) return;
  if (windows_.OnCommand(id)) return;
  switch (id) {
    case kFileNewCommand:
    case kFileOpenCommand: {
      // With the template box hidden the command only brings it back.
      if (!box_->isVisible()) {
        SetTemplateBoxVisible(true);
        return;
      }
      CQvDataType* module = GetCurrentDataType(app_.Modules(), box_->CurrentTab());
      CQvDataTypeWindows* w = module ? WindowsOf(*module) : nullptr;
      if (w == nullptr) return;
      if (id == kFileNewCommand) w->NewDocument();
      else w->OpenDocument();
      return;
    }
    case kAppExitCommand: close(); return;
    case kTemplateBoxId: return;  // the entry shows or hides the box itself
    case kChangeBackgroundCommand: OnChangeBackground(); return;
    case kHelpCommand: qvui::OpenProgramHelp(); return;
    case kCalculatorCommand: {
      CCalcDlg calculator(false, std::string(), this);
      calculator.exec();
      return;
    }
    case kRenameModuleCommand: box_->OnRenameModule(); return;
    case kReloginCommand:
      // Documents belong to the present operator and year file: they close before
      // another sign-in, and a document kept at its save question cancels it.
      if (!app_.CloseAllDocuments()) return;
      windows_.LoginAndOpen(std::string());
      return;
    case kPrinterSetupCommand: qvprint::Runner().PrinterSetup(); return;
    case CSpecialPrintDlg::kCommand: {
      if (app_.GetYearDatabase() == nullptr) return;
      CSpecialPrintDlg dlg(app_, *app_.GetYearDatabase(), this);
      dlg.exec();
      return;
    }
    default: RunSystemCommand(id); return;
  }
}

qvcmd::CommandContext CQvMainFrm::CommandContext() const {
  qvcmd::CommandContext context;
  CQvSession* session = GetSession();
  if (session != nullptr && session->Environment().IsOpen()) context.operatorNo = session->Environment().GetOperatorNo();
  context.rights = app_.GetRightsText();
  context.documentWindowOpen = HasDocumentWindows();
  return context;
}

void CQvMainFrm::RunSystemCommand(int id) {
  CQvSession* session = GetSession();
  CQvDatabase* yearDb = app_.GetYearDatabase();
  if (session == nullptr || yearDb == nullptr || !session->Environment().IsOpen()) return;
  CQvEnvironment& env = session->Environment();
  switch (id) {
    case qvcmd::kPassword: {
      CPasswordDlg dlg(*yearDb, env, this);
      dlg.exec();
      return;
    }
    case qvcmd::kOperators: {
      COperatorRightsDlg dlg(app_, *yearDb, &env, this);
      dlg.exec();
      // The administrator may have renamed himself.
      UpdateFrameTitle(env.GetUnitName(), env.GetDataFilePath(), session->OperatorText());
      return;
    }
    case qvcmd::kYearFileInfo: {
      CYearFileInfoDlg dlg(env, this);
      dlg.exec();
      UpdateFrameTitle(env.GetUnitName(), env.GetDataFilePath(), session->OperatorText());
      return;
    }
    case qvcmd::kBusinessMonths: {
      CBusinessMonthDlg dlg(app_, *yearDb, env.GetYear(), this);
      dlg.exec();
      return;
    }
    case qvcmd::kNewYearFile: {
      CNewYearFileDlg dlg(app_, this);
      dlg.SetFolder(env.GetFolder());
      dlg.exec();
      return;
    }
    case qvcmd::kSqlMaintenance: {
      CSqlMaintenanceDlg dlg(*yearDb, this);
      dlg.exec();
      return;
    }
    case qvcmd::kExportInterface: qvshell::OnExportInterface(app_, this); return;
    case qvcmd::kViewLog: (void)OpenLogViewOfModules(app_.Modules()); return;
    default:
      if (qvshell::RunInstalledSystemCommand(id, this)) return;
      (void)qvshell::RunDataSafetyCommand(id, app_, windows_, this);
      return;
  }
}

bool CQvMainFrm::HasDocumentWindows() const { return client_ != nullptr && !client_->subWindowList().isEmpty(); }

bool CQvMainFrm::IsDocumentWindowActive() const { return client_ != nullptr && client_->activeSubWindow() != nullptr; }

void CQvMainFrm::UpdateFrameTitle(const std::string& unitName, const std::string& yearFile,
                                  const std::string& operatorText) {
  std::string title = FormatString("%s(%s)：", app_.GetTitle().c_str(), app_.GetVersionName().c_str()) + unitName;
  if (!yearFile.empty()) title += "(" + yearFile + ")";
  setWindowTitle(QString::fromStdString(title));
  operatorPane_->setText(QString::fromStdString("操作：" + operatorText));
}

void CQvMainFrm::ShowSignedOut() {
  setWindowTitle(QString::fromStdString(DefaultFrameTitle(app_)));
  operatorPane_->clear();
  SetTemplateBoxVisible(false);
}

void CQvMainFrm::PlaceTemplateBox() {
  std::optional<BoxPlace> place = startup_.StoredBoxPlace(width(), height());
  if (!place) return;
  QSize size(place->width, place->height);
  box_->SetAllSizes(size);
  Qt::DockWidgetArea area = CQvBar::AreaOfDockBar(place->dockBarId);
  box_->setFloating(false);
  addDockWidget(area, box_);
  if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
    resizeDocks({box_}, {size.width()}, Qt::Horizontal);
  else
    resizeDocks({box_}, {size.height()}, Qt::Vertical);
}

void CQvMainFrm::OnChangeBackground() {
  QString target = QString::fromStdString(BackgroundPicturePath(startup_.ProgramPath()));
  if (target.isEmpty()) return;
  QFileDialog dlg(this, QStringLiteral("选择框架背景图案"));
  dlg.setNameFilter(QStringLiteral("位图文件(*.bmp)"));
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.selectFile(target);
  dlg.setLabelText(QFileDialog::Accept, QStringLiteral("&S.选定"));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
  QString chosen = dlg.selectedFiles().first();
  if (chosen.compare(target, Qt::CaseInsensitive) == 0) return;
  // The chosen file is read without waiting: a pipe or a device is refused with its name.
  std::string bytes;
  qvfiles::FileRefusal why;
  if (!qvfiles::ReadRegularFile(chosen.toStdString(), bytes, &why, qvui::kMaxBitmapFileBytes)) {
    ShowMessage(why.error != 0 ? std::string("拷贝文件失败！") : "拷贝文件失败！\n" + why.Message(chosen.toStdString()),
                MessageIcon::Error);
    return;
  }
  QString partial = target + QStringLiteral(".qvpart");
  QFile::remove(partial);
  QFile out(partial);
  const auto size = static_cast<qint64>(bytes.size());
  const bool written =
      out.open(QIODevice::WriteOnly | QIODevice::NewOnly) && out.write(bytes.data(), size) == size && out.flush();
  out.close();
  if (!written || (QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(partial, target)) {
    QFile::remove(partial);
    ShowMessage("拷贝文件失败！", MessageIcon::Error);
    return;
  }
  client_->SetPicture(target);
}

void CQvMainFrm::StoreBoxState() {
  QSize size = box_->PlaceSize();
  startup_.SaveBoxPlace(size.width(), size.height(), box_->DockBarId());
  startup_.SaveStartTab(box_->CurrentTab(), box_->TabCount());
}

void CQvMainFrm::closeEvent(QCloseEvent* event) {
  // Open documents close first, each with its save question; one kept keeps the program.
  if (!app_.CloseAllDocuments()) {
    event->ignore();
    return;
  }
  try {
    StoreBoxState();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
  }
  SaveModuleWindowStates(app_.Modules());
  client_->closeAllSubWindows();
  if (!client_->subWindowList().isEmpty()) {
    event->ignore();
    return;
  }
  event->accept();
}
