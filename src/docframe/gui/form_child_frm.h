#pragma once
// The window of a table document inside the main window: an MDI child holding the
// document's grid view (CGridWidget), the template's tool bar above it and a status bar
// of three panes below, the operator ("操作：" number "," name) and the caps-lock and
// num-lock panes. Its keys are those its menus show (Ctrl+N new, Ctrl+S save, Ctrl+F4
// close, Ctrl+P print, Ctrl+T overlay print, F5 reload, F2 the module's chooser, the
// editing keys) and F6 the other pane; each works wherever the focus is in the window.
//
// While the window is the current document window the main menu bar shows the frame's
// menus (文件, 编辑, the module's 设置, 查看, 窗口, 帮助; see CDocumentMenuBar). A module
// may put a second pane beside the grid (SetSecondPane); F6 moves the focus between them.
//
// Closing the window closes the document (CQvDoc::OnFileClose: the save question first,
// a kept document keeps its window); the document's end then releases the window
// through the frame host, which deletes it later.

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "shell/export_file_choice.h"

#include "ui/qv_child_frm.h"

class CGridWidget;
class CQvDoc;
class CForthView;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolBar;

class CFormChildFrm : public CQvChildFrm {
  Q_OBJECT

 public:
  /// Shows the document's view; the caller runs the view's OnInitialUpdate afterwards.
  CFormChildFrm(CQvDoc& document, CForthView* view, QWidget* parent = nullptr);
  ~CFormChildFrm() override;

  /// The document shown; null once the document has released the window.
  [[nodiscard]] CQvDoc* Document() const { return document_; }
  [[nodiscard]] CGridWidget* Grid() const { return grid_; }
  [[nodiscard]] QStatusBar* StatusBar() const { return status_; }
  [[nodiscard]] QToolBar* ToolBar() const { return toolBar_; }
  [[nodiscard]] QLabel* OperatorPane() const { return operatorPane_; }
  [[nodiscard]] QLabel* CapsPane() const { return capsPane_; }
  /// "只读" while the table may not be changed (hidden otherwise).
  [[nodiscard]] QLabel* ReadOnlyPane() const { return readOnlyPane_; }
  [[nodiscard]] QLabel* NumPane() const { return numPane_; }

  /// The menus the main menu bar shows while this window is current, in order: 文件,
  /// 编辑, the module's 设置 (when set), 查看, 窗口, 帮助; none once the document has
  /// released the window.
  [[nodiscard]] std::vector<QAction*> MenuBarActions() const override;
  /// The module's "设置(&S)" menu (not owned; null for none). Its commands go the main
  /// window's way.
  void SetModuleMenu(QMenu* menu);

  /// Puts a second pane beside the grid, in a splitter (vertical: below the grid); F6
  /// moves the focus between the grid and the pane. The frame takes the widget; a second
  /// call replaces the former pane (deleted).
  void SetSecondPane(QWidget* pane, Qt::Orientation orientation = Qt::Vertical);
  [[nodiscard]] QWidget* SecondPane() const { return secondPane_; }

  /// Whether a command of the frame's menus, tool bar and keys may run now.
  [[nodiscard]] bool IsCommandEnabled(int commandId) const override;
  /// The frame's commands: the document's (57602 close, 57603 save, 43405 properties),
  /// the view's (57600 new, 57601 open, 57604 save as, 43414 load text, 43112 the
  /// module's own meaning of F5 or else reload,
  /// 43201 pick, 57605 page setup, print commands, editing commands through the grid), the
  /// window commands. False for any other.
  bool OnCommand(int commandId) override;
  /// The commands OnCommand takes (its own, the card's, the grid's and its view's, the
  /// base's), the bars' show commands of 查看 (their own entries' switches) and the
  /// commands the tool bar and 查看 hand to the main window (会计科目, 分录模板, 模板框).
  [[nodiscard]] bool TakesCommand(int commandId) const override;
  /// The document is closing: the window forgets it, hides and is deleted later.
  void Release();

  /// The file dialogs of save as and load from text; tests put scripted ones in place
  /// (empty restores the dialogs). OpenTextPrompt gets the remembered folder and answers
  /// the chosen file, false when cancelled.
  using SaveAsPrompt = qvexport::SaveAsPrompt;
  using OpenTextPrompt = std::function<bool(const std::string& folder, std::string& chosen)>;
  static void SetSaveAsPrompt(SaveAsPrompt prompt);
  static void SetOpenTextPrompt(OpenTextPrompt prompt);
  /// The status bar's panes (operator, read-only, lock keys) and the tool bar's buttons
  /// for the present state; the frame runs it twice a second, and its host once the view
  /// is laid out (a document read-only for its state shows 保存 greyed from the start).
  void UpdatePanes();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildToolBar();
  // The tool bar's buttons enabled as their commands may run now.
  void UpdateToolBar();
  void BuildMenus();
  void BuildAccelerators();
  QAction* AddCommand(QMenu* menu, int id, const QString& text);
  void SwitchPane();
  // Load from text (43414): the file chosen in the remembered folder, read whole.
  void OnLoadText();
  // A key of the grid's right-click menu: its entry's command when the entry is enabled.
  void RunGridMenuKey(int id);

  static SaveAsPrompt saveAsPrompt_;
  static OpenTextPrompt openTextPrompt_;

  CQvDoc* document_;
  CGridWidget* grid_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QPointer<QWidget> secondPane_;
  QToolBar* toolBar_ = nullptr;
  QStatusBar* status_ = nullptr;
  QLabel* operatorPane_ = nullptr;
  QLabel* capsPane_ = nullptr;
  QLabel* readOnlyPane_ = nullptr;
  QLabel* numPane_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  QPointer<QMenu> moduleMenu_;
  bool contextKeys_ = false;
};
