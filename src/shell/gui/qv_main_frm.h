#pragma once
// The program's main window: a document area with the tiled background picture, the
// toolbar, the status bar and the template box docked at the left. It shows the
// program title, the open year data file and the signed-in operator, and when it
// closes it keeps the template box's place and the selected tab in the parameter
// database and lets every module keep its window state.

#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <string>
#include <vector>

#include "shell/system_commands.h"

class CQvApp;
class CQvAppStartup;
class CQvAppWindows;
class CMdiClient;
class CQvTemplateBox;
class QLabel;
class QAction;
class QToolBar;

constexpr int kToolBarId = 43120;
constexpr int kStatusBarId = 43121;
constexpr int kChangeBackgroundCommand = 43022;
constexpr int kFileNewCommand = qvcmd::kFileNew;
constexpr int kFileOpenCommand = qvcmd::kFileOpen;
constexpr int kAppExitCommand = qvcmd::kExit;
constexpr int kHelpCommand = 57670;
constexpr int kReloginCommand = qvcmd::kRelogin;
constexpr int kCalculatorCommand = qvcmd::kCalculator;
constexpr int kPrinterSetupCommand = qvcmd::kPrinterSetup;

class CQvMainFrm : public QMainWindow {
  Q_OBJECT

 public:
  CQvMainFrm(CQvApp& app, CQvAppWindows& windows, CQvAppStartup& startup);

  // Menus, status bar, document area and template box; false when a module could not
  // make its window. The toolbar follows once the first dialog has painted (or with
  // CreateToolBar).
  bool Create();
  // The toolbar, made once: its bar and pictures cost more than the rest of the frame,
  // and nothing needs it before the sign-in dialog is answered.
  void CreateToolBar();

  // The template box is made with the frame but waits, hidden, while the sign-in dialog
  // is first shown: laying out its tabs and lists (their headers measure in bold, a font
  // of its own) would delay the dialog. ShowHeldTemplateBox shows it, unless someone
  // has shown or hidden it since (SetTemplateBoxVisible: ShowTemplateBox, a sign-out).
  void HoldTemplateBox();
  void ShowHeldTemplateBox();
  void SetTemplateBoxVisible(bool show);
  CQvTemplateBox* TemplateBox() const { return box_; }
  CMdiClient* MdiClient() const { return client_; }
  // Null until CreateToolBar.
  QToolBar* ToolBar() const { return toolBar_; }
  QLabel* OperatorPane() const { return operatorPane_; }
  // The Caps Lock and Num Lock panes: "大写" / "数字" while the lock is on, empty when it
  // is off or the platform cannot tell.
  QLabel* CapsPane() const { return capsPane_; }
  QLabel* NumPane() const { return numPane_; }
  void UpdateLockPanes();
  // The tool bar's entries enabled or greyed as the menus' are now.
  void UpdateToolBar();
  // The module menu now in the main menu (null when none).
  QMenu* ModuleMenu() const { return moduleMenu_; }
  QMenu* FileMenu() const { return fileMenu_; }
  // "模板框(&G)\tAlt+2" (43101): shows or hides the template box, checked while it is
  // shown. The document windows' 查看 menus offer the same entry.
  QAction* TemplateBoxAction() const { return boxAction_; }

  // The title "<title>(<version name>)：<unit>(<year file>)" and the operator pane.
  void UpdateFrameTitle(const std::string& unitName, const std::string& yearFile, const std::string& operatorText);
  // No one signed in (a sign-in refused after its file opened): the title as before any
  // sign-in, an empty operator pane, the template box hidden.
  void ShowSignedOut();
  bool IsDocumentWindowActive() const;
  // Whether any document window is open, active or not.
  bool HasDocumentWindows() const;
  // What the enable rules of the "文件" and "系统" commands look at now.
  qvcmd::CommandContext CommandContext() const;
  // Puts the template box where it was when the program last closed (nothing when no
  // place is stored).
  void PlaceTemplateBox();
  // Command 43022: the user picks a new background picture.
  void OnChangeBackground();
  // Runs a command of the menus or toolbar. The application's window half answers
  // first; the frame runs its own (File New and Open, exit, background picture, tab
  // label); the commands of functions not built yet stay disabled. A command that fails
  // with an exception ends with its message (ui/guarded.h).
  void RunCommand(int id);
  bool IsCommandEnabled(int id);
  // Enables the command entries of a menu for the present state.
  void UpdateCommands(QMenu* menu);
  // The frame's context menu over the document area.
  QMenu* ViewContextMenu() const { return viewContextMenu_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
  void DispatchCommand(int id);
  void CreateBars();
  void RouteCommands(QMenu* menu);
  // The entries of a command table, in order, with their separators and shortcuts.
  void AddCommands(QMenu* menu, const std::vector<qvcmd::SystemCommand>& commands);
  // The commands of the "文件" and "系统" tables that open the shell's dialogs.
  void RunSystemCommand(int id);
  void OnModuleSelected(int index);
  void StoreBoxState();

  CQvApp& app_;
  CQvAppWindows& windows_;
  CQvAppStartup& startup_;
  CMdiClient* client_ = nullptr;
  CQvTemplateBox* box_ = nullptr;
  bool boxHeld_ = false;
  QToolBar* toolBar_ = nullptr;
  QLabel* operatorPane_ = nullptr;
  QLabel* capsPane_ = nullptr;
  QLabel* numPane_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QPointer<QMenu> moduleMenu_;
  QAction* moduleMenuAction_ = nullptr;
  QAction* secondMenu_ = nullptr;  // the entry the module menu goes in front of
  QAction* toolBarAction_ = nullptr;
  QAction* statusBarAction_ = nullptr;
  QAction* boxAction_ = nullptr;
  QMenu* viewContextMenu_ = nullptr;
};

// The main window's title before sign-in: "<title>(<version name>版)".
std::string DefaultFrameTitle(const CQvApp& app);

// The program's main window; null before it is made and after it is gone.
CQvMainFrm* GetMainFrame();
// Whether the main window's template box is visible (false without a main window).
bool IsTemplateBoxVisible();
// Shows or hides the template box of the main window.
void ShowTemplateBox(bool show);
