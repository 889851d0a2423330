#include "shell/gui/qv_main_frm.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "shell/app_startup.h"
#include "shell/gui/command_action.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_app_windows.h"
#include "shell/gui/qv_data_type_windows.h"
#include "shell/gui/qv_template_box.h"
#include "shell/program_files.h"
#include "shell/qv_app.h"

namespace {

constexpr int kFileNewCommand = 57600;
constexpr int kFileOpenCommand = 57601;
constexpr int kAppExitCommand = 57665;

}  // namespace

std::string DefaultFrameTitle(const CQvApp& app) {
  return FormatString("%s(%s版)", app.GetTitle().c_str(), app.GetVersionName().c_str());
}

CQvMainFrm::CQvMainFrm(CQvApp& app, CQvAppWindows& windows, CQvAppStartup& startup)
    : app_(app), windows_(windows), startup_(startup) {
  setObjectName(QStringLiteral("CQvMainFrm"));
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

void CQvMainFrm::CreateBars() {
  QStatusBar* status = statusBar();
  status->setObjectName(QString::number(kStatusBarId));
  auto* caps = new QLabel(QStringLiteral("CAP"), status);
  auto* num = new QLabel(QStringLiteral("NUM"), status);
  operatorPane_ = new QLabel(status);
  operatorPane_->setMinimumWidth(5 * num->sizeHint().width());
  status->addPermanentWidget(operatorPane_);
  status->addPermanentWidget(caps);
  status->addPermanentWidget(num);
  status->showMessage(QStringLiteral("就绪"));

  toolBar_ = addToolBar(QStringLiteral("工具栏"));
  toolBar_->setObjectName(QString::number(kToolBarId));
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  QAction* create = toolBar_->addAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("新建"));
  create->setData(kFileNewCommand);
  QAction* open = toolBar_->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("打开"));
  open->setData(kFileOpenCommand);
  connect(toolBar_, &QToolBar::actionTriggered, this, [this](QAction* a) { RunCommand(CommandIdOf(a)); });
}

void CQvMainFrm::CreateMenus() {
  QMenuBar* bar = menuBar();
  fileMenu_ = bar->addMenu(QStringLiteral("文件(&F)"));
  AddCommand(fileMenu_, kFileNewCommand, QStringLiteral("新建(&N)\tCtrl+N"))->setShortcut(QKeySequence::New);
  AddCommand(fileMenu_, kFileOpenCommand, QStringLiteral("打开(&O)...\tCtrl+O"))->setShortcut(QKeySequence::Open);
  fileMenu_->addSeparator();
  AddCommand(fileMenu_, kAppExitCommand, QStringLiteral("退出(&X)"));

  QMenu* view = bar->addMenu(QStringLiteral("查看(&V)"));
  afterFileMenu_ = view->menuAction();
  QAction* toolbar = toolBar_->toggleViewAction();
  toolbar->setText(QStringLiteral("工具栏(&T)"));
  view->addAction(toolbar);
  QAction* statusbar = view->addAction(QStringLiteral("状态栏(&S)"));
  statusbar->setCheckable(true);
  statusbar->setChecked(true);
  connect(statusbar, &QAction::toggled, statusBar(), &QWidget::setVisible);
  QAction* boxAction = box_->toggleViewAction();
  boxAction->setText(QStringLiteral("模板框(&G)"));
  boxAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_2));
  view->addAction(boxAction);
  view->addSeparator();
  AddCommand(view, kChangeBackgroundCommand, QStringLiteral("改变框架背景图案..."));

  QMenu* window = bar->addMenu(QStringLiteral("窗口(&W)"));
  window->addAction(QStringLiteral("层叠(&C)"), client_, &QMdiArea::cascadeSubWindows);
  window->addAction(QStringLiteral("平铺(&T)"), client_, &QMdiArea::tileSubWindows);
  window->addAction(QStringLiteral("全部关闭(&A)"), client_, &QMdiArea::closeAllSubWindows);

  for (QMenu* m : {fileMenu_, view}) {
    connect(m, &QMenu::triggered, this, [this](QAction* a) {
      if (int id = CommandIdOf(a)) RunCommand(id);
    });
    connect(m, &QMenu::aboutToShow, this, [this, m] { UpdateCommands(m); });
  }
}

void CQvMainFrm::OnModuleSelected(int) {
  // At most one module menu: the one inserted before goes first.
  if (moduleMenuAction_ != nullptr) {
    menuBar()->removeAction(moduleMenuAction_);
    moduleMenuAction_ = nullptr;
  }
  moduleMenu_ = nullptr;
  if (IsDocumentWindowActive()) return;
  CQvDataType* module = GetCurrentDataType(app_.Modules(), box_->CurrentTab());
  CQvDataTypeWindows* w = module ? WindowsOf(*module) : nullptr;
  QMenu* menu = w ? w->LoadModuleMenu() : nullptr;
  if (menu == nullptr || afterFileMenu_ == nullptr) return;
  menu->setTitle(QStringLiteral("设置(&S)"));
  moduleMenu_ = menu;
  moduleMenuAction_ = menuBar()->insertMenu(afterFileMenu_, menu);
  // A module gives the same menu each time: connect it once.
  if (!menu->property("qvRouted").toBool()) {
    menu->setProperty("qvRouted", true);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateCommands(menu); });
    connect(menu, &QMenu::triggered, this, [this](QAction* a) {
      if (int id = CommandIdOf(a)) RunCommand(id);
    });
  }
}

void CQvMainFrm::UpdateCommands(QMenu* menu) {
  for (QAction* a : menu->actions()) {
    int id = CommandIdOf(a);
    if (id == 0) continue;
    int state = windows_.CommandState(id);
    if (state >= 0) a->setEnabled(state == 1);
  }
}

void CQvMainFrm::RunCommand(int id) {
  CQvDataType* module = GetCurrentDataType(app_.Modules(), box_->CurrentTab());
  CQvDataTypeWindows* w = module ? WindowsOf(*module) : nullptr;
  switch (id) {
    case kFileNewCommand:
    case kFileOpenCommand:
      if (w == nullptr) return;
      if (!box_->isVisible()) box_->show();
      if (id == kFileNewCommand) w->NewDocument();
      else w->OpenDocument();
      return;
    case kAppExitCommand: close(); return;
    case kChangeBackgroundCommand: OnChangeBackground(); return;
    case kRenameModuleCommand: box_->OnRenameModule(); return;
    default: windows_.OnCommand(id); return;
  }
}

bool CQvMainFrm::IsDocumentWindowActive() const { return client_ != nullptr && client_->activeSubWindow() != nullptr; }

void CQvMainFrm::UpdateFrameTitle(const std::string& unitName, const std::string& yearFile,
                                  const std::string& operatorText) {
  std::string title = FormatString("%s(%s)：", app_.GetTitle().c_str(), app_.GetVersionName().c_str()) + unitName;
  if (!yearFile.empty()) title += "(" + yearFile + ")";
  setWindowTitle(QString::fromStdString(title));
  operatorPane_->setText(QString::fromStdString("操作：" + operatorText));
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
  QString partial = target + QStringLiteral(".qvpart");
  QFile::remove(partial);
  if (!QFile::copy(chosen, partial) || (QFile::exists(target) && !QFile::remove(target)) ||
      !QFile::rename(partial, target)) {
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
  try {
    StoreBoxState();
  } catch (const CQvDbException& e) {
    ShowMessage(e.what(), MessageIcon::Error);
  }
  SaveModuleWindowStates(app_.Modules());
  client_->closeAllSubWindows();
  if (!client_->subWindowList().isEmpty()) {
    event->ignore();
    return;
  }
  event->accept();
}
