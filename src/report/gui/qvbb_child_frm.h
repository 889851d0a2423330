#pragma once
// The window of an open report inside the main window: the report tool bar, the format
// bar (font face, size and zoom combos beside the font, alignment and frame buttons), the
// panes of the report (one, or two by two after a split) and a status bar of three text
// panes and the caps-lock and num-lock panes (pane 2: the current cell "%s栏,%d行").
//
// Its menus (report/report_window_commands.h: 文件, 编辑, 查看, 格式, 报表, 窗口, 帮助)
// stand in the main window's menu bar while the window is the current one (see
// CDocumentMenuBar), or in the window's own menu bar when it is not in the main window;
// every entry carries its command number. The keys of the window are the report pane's.
//
// Closing the window asks the document's save question; a kept document keeps its window.

#include <QPointer>
#include <QToolBar>
#include <functional>
#include <memory>
#include <vector>

#include "report/report_document_api.h"
#include "report/report_edit_hooks.h"
#include "ui/qv_child_frm.h"

class CQvbbDoc;
class CQvbbPaneGrid;
class CReportFormatCommands;
class QComboBox;
class QLabel;
class QMainWindow;
class QMenu;
class QStatusBar;

/// The format bar: 28 items, three of them combos (face 1070, size 1071, zoom 1072).
class CReportFormatBar : public QToolBar {
  Q_OBJECT
 public:
  static constexpr int kBarId = 43306;
  explicit CReportFormatBar(QWidget* parent = nullptr);
  [[nodiscard]] QComboBox* FaceCombo() const { return face_; }
  [[nodiscard]] QComboBox* SizeCombo() const { return size_; }
  [[nodiscard]] QComboBox* ZoomCombo() const { return zoom_; }
  /// The button of a command; null for none.
  [[nodiscard]] QAction* ActionOf(int commandId) const;
  /// The number of items (buttons, separators and combo places).
  [[nodiscard]] int ItemCount() const { return static_cast<int>(actions().size()); }

 private:
  QComboBox* face_ = nullptr;
  QComboBox* size_ = nullptr;
  QComboBox* zoom_ = nullptr;
};

class CQvbbChildFrm : public CQvChildFrm {
  Q_OBJECT
 public:
  explicit CQvbbChildFrm(CQvbbDoc& document, QWidget* parent = nullptr);
  ~CQvbbChildFrm() override;

  [[nodiscard]] CQvbbDoc& Document() const { return document_; }
  [[nodiscard]] CQvbbPaneGrid* Panes() const { return panes_; }
  [[nodiscard]] QToolBar* ReportToolBar() const { return toolBar_; }
  [[nodiscard]] CReportFormatBar* FormatBar() const { return formatBar_; }
  [[nodiscard]] QStatusBar* StatusBar() const { return status_; }
  [[nodiscard]] QLabel* StatusPane(int index) const;

  /// Every command of the window's menus and keys: the document's (save, 另存为, the two
  /// storage formats, close), printing, page setup, the bars, the split, the window and
  /// help commands, the format commands and the pane's. A command that is not enabled now
  /// does nothing. False for a command the window does not have. A dialog the command
  /// showed takes the keys from the main window; once it has gone the main window takes
  /// them back, the pane the focus (whether or not a window manager gives them back).
  bool OnCommand(int commandId) override;
  /// Whether a command of the window is enabled now (the rules of the report Parts'
  /// commands; report/report_window_commands.h for the document's).
  [[nodiscard]] bool IsCommandEnabled(int commandId) const override;
  /// Whether a command's menu entry shows its check mark now.
  [[nodiscard]] bool IsCommandChecked(int commandId) const;
  /// The window's menus, in order (their entries enabled and checked when they open).
  [[nodiscard]] std::vector<QAction*> MenuBarActions() const override;
  [[nodiscard]] const std::vector<QMenu*>& Menus() const { return menus_; }
  /// Puts the menus into the window's own menu bar (a window outside the main window).
  void ShowOwnMenuBar();
  /// Shows the title of the document and the current cell.
  void UpdateFrame();
  [[nodiscard]] CReportFormatCommands* FormatCommands() const { return formatCommands_; }

  /// Status bar texts (shown while the report has rows and columns): a pane's text, the
  /// current cell "%s栏,%d行" in pane 2, and in pane 0 the size a row or column is being
  /// dragged to ("%d 行高：%.1lf毫米", "%s 栏宽：%.1lf毫米"; pixels from its top or left
  /// edge to the mouse) or nothing.
  void SetStatusText(int pane, const QString& text);
  void ShowCellPosition();
  void ShowResizeInfo(const qvbb::ResizeInfo& info);
  /// Hands the document to the window: it goes with the window.
  void AdoptDocument(std::unique_ptr<CQvbbDoc> document);
  /// Called once the window has closed (the template forgets the document).
  std::function<void(CQvbbChildFrm*)> onClosed;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildToolBar();
  void BuildStatusBar();
  // The Caps Lock and Num Lock panes (3 and 4) as the keyboard stands.
  void ShowLockKeys();
  void BuildMenus();
  void UpdateMenu(QMenu* menu) const;
  bool RunCommand(int commandId);
  // The main window active again, the keys in the pane, after a dialog has gone.
  void TakeKeysBack();
  bool PrintTo(int commandId);
  void OnPageSetup();
  void SetStorage(qvbb::ReportStorage storage);

  CQvbbDoc& document_;
  std::unique_ptr<CQvbbDoc> owned_;
  QMainWindow* inner_ = nullptr;
  CQvbbPaneGrid* panes_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  CReportFormatBar* formatBar_ = nullptr;
  CReportFormatCommands* formatCommands_ = nullptr;
  QStatusBar* status_ = nullptr;
  QLabel* statusPanes_[5] = {};
  std::vector<QMenu*> menus_;
};
