#pragma once
// The window of a table document's grid view: a scroll area showing one CForthView. It
// paints the view only in its paint event (changes ask for repaints of regions), scrolls
// the body in whole rows vertically and the table in pixels horizontally, and answers
// what the view asks of its window: the client size, text measures on the screen, a wait
// box. The view's hooks run in their own order; this class adds no layout of its own.
// Keys, typed text (input-method commits included), the mouse and the context menu go to
// the view's editing operations; the grid's shortcuts win over the frame's while the
// grid has the focus. The caret and a dragged line are drawn during the paint.
//
// Use (a module's child frame, the log viewer): make the widget with the document's view,
// then run the view's OnInitialUpdate once; the widget becomes the view's ViewHost. The
// view stays the document's: destroying the widget frees the view's grid state and
// detaches it; a view destroyed first tells the widget (ViewDestroyed), which then paints
// nothing. Frame menus send their print commands to RunCommand; commands the view sends
// to its frame come out as commandSent.

#include <QAbstractScrollArea>
#include <functional>
#include <memory>

#include "docframe/forth_view.h"
#include "ui/qt_painter.h"

class CWaitBox;

class CGridWidget : public QAbstractScrollArea, public docframe::ViewHost {
  Q_OBJECT

 public:
  /// Shows the view (which stays the document's); the caller runs the view's
  /// OnInitialUpdate once the widget exists.
  explicit CGridWidget(CForthView* view, QWidget* parent = nullptr);
  ~CGridWidget() override;

  [[nodiscard]] CForthView* View() const { return view_; }

  /// The window's print commands: 57607 print, 57608 print without the dialog, 57609
  /// preview, 43400 overlay print, 43408 overlay preview, 43412 odd and 43413 even pages.
  /// False for any other command. Errors end in a message (the command ends).
  bool RunCommand(int id);
  /// Runs a command of the grid's right-click menu as a click on its entry does: the
  /// view's, the window's print commands, else the frame's (commandSent).
  void RunMenuCommand(int id);
  /// Whether the view (CForthView::TakesViewCommand) or RunCommand takes the command.
  [[nodiscard]] bool TakesOwnCommand(int id) const;
  /// Whether a command of the grid's right-click menu reaches a handler on the way
  /// RunMenuCommand sends it: TakesOwnCommand, else what the receiver of commandSent
  /// takes (SetCommandTaker).
  [[nodiscard]] bool TakesMenuCommand(int id) const;
  /// What the receiver of commandSent (the grid's window) takes; set where it is connected.
  void SetCommandTaker(std::function<bool(int)> takes) { commandTaker_ = std::move(takes); }

  // docframe::ViewHost
  void RepaintAll() override;
  void RepaintTotals() override;
  void RepaintBodyCell(int row, int col) override;
  void ScrollSizesChanged(bool repaint) override;
  void SendCommand(int id) override;
  [[nodiscard]] std::optional<docframe::ClientArea> GetClientArea() const override;
  [[nodiscard]] const qvdraw::TextMeasure* ScreenMeasure() const override { return &measure_; }
  void ShowWait(bool show) override;
  void ViewDestroyed() override { view_ = nullptr; }
  void RevealX(int left, int right) override;

  /// The grid key of a Qt key; Other for keys the grid does not handle.
  [[nodiscard]] static docframe::GridKey KeyOf(int qtKey);

 signals:
  /// A command the view sends to its frame (SendCommand).
  void commandSent(int id);
  /// Text was typed into a view that may not be changed (the frame says why).
  void typingRefused();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // A rectangle of the view (x unscrolled) as the viewport shows it.
  [[nodiscard]] QRect ToViewport(const qvdraw::Rect& rect) const;
  // The view's x of a viewport point (the horizontal scroll added).
  [[nodiscard]] int ViewX(const QPoint& at) const;
  // Draws the current cell as edited: its text from the left, scrolled to the caret.
  void DrawEditCell(qvdraw::Painter& painter);
  // The print command of the id run on the view (RunCommand's own); empty for any other.
  [[nodiscard]] static std::function<void()> PrintCommandOf(CForthView* view, int id);
  CForthView* view_;
  std::function<bool(int)> commandTaker_;
  qvui::QtTextMeasure measure_;
  std::unique_ptr<CWaitBox> wait_;
  bool syncing_ = false;
};
