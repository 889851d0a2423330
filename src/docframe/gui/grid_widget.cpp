/*
 * Hosts one CForthView in a Qt scroll area and translates between the two: Qt events become calls
 * on the view, and the view's requests through ViewHost become viewport updates, scroll bar
 * settings and signals. The view works in unscrolled x coordinates, so the horizontal bar's value
 * is added to mouse positions coming in and taken off rectangles going out, while the vertical
 * position is a top row kept by the view. Mouse, typing and command calls run inside
 * qvui::Guarded, whose false result means the call failed; painting has its own catch. view_ can
 * become null during the widget's life, so the handlers test it first.
 */
#include "docframe/gui/grid_widget.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtGlobal>
#include <exception>
#include <functional>

#include "docframe/grid_edit_text.h"
#include "docframe/gui/grid_find_dlg.h"
#include "ui/guarded.h"
#include "ui/wait_box.h"

using docframe::RegionName;

CGridWidget::CGridWidget(CForthView* view, QWidget* parent)
    : QAbstractScrollArea(parent), view_(view), measure_(viewport()) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // Without tracking, Qt reports moves only while a button is held, and mouseMoveEvent could not
  // adapt the cursor to what lies under it.
  viewport()->setMouseTracking(true);
  // paintEvent fills the exposed area itself.
  viewport()->setAutoFillBackground(false);
  if (view_) view_->SetHost(this);
  docframe::InstallGridEditDialogs();
}

CGridWidget::~CGridWidget() {
  // Another widget may have become the view's host in the meantime; its grid state must then
  // survive this widget.
  if (view_ && view_->GetHost() == this) {
    view_->FreeGridState();
    view_->SetHost(nullptr);
  }
}

bool CGridWidget::RunCommand(int id) {
  // The lambdas below capture the view pointer by value, so they do not depend on view_ staying
  // set while a command runs.
  if (!view_) return false;
  CForthView* view = view_;
  // A module view may print in its own way (a ledger prints all its accounts); one that
  // failed (its message shown) ends the command too.
  if (id == qvprint::kPrintCommand || id == 43400) {
    bool taken = false;
    // A failed module command and a taken one both end here with true; only a clean "not taken"
    // falls through to the standard print command.
    if (!qvui::Guarded([view, id, &taken] { taken = view->RunModuleCommand(id); }) || taken) return true;
  }
  const std::function<void()> command = PrintCommandOf(view, id);
  if (!command) return false;
  (void)qvui::Guarded(command);
  return true;
}

// Returns the call instead of making it, so that TakesOwnCommand can ask whether an id is known
// from the same table that RunCommand runs. A new print command needs its case only here.
std::function<void()> CGridWidget::PrintCommandOf(CForthView* view, int id) {
  switch (id) {
    case qvprint::kPrintCommand: return [view] { view->OnFilePrint(); };
    case qvprint::kPrintDirectCommand: return [view] { view->OnFilePrintDirect(); };
    case 57609: return [view] { view->OnFilePrintPreview(); };
    case 43400: return [view] { view->OnOverlayPrint(); };
    case 43408: return [view] { view->OnOverlayPreview(); };
    case 43412: return [view] { view->OnPrintOddPages(); };
    case 43413: return [view] { view->OnPrintEvenPages(); };
    default: return {};
  }
}

bool CGridWidget::TakesOwnCommand(int id) const {
  return view_ != nullptr && (view_->TakesViewCommand(id) || PrintCommandOf(view_, id) != nullptr);
}

// commandTaker_ is tested before the call because calling an empty std::function throws.
bool CGridWidget::TakesMenuCommand(int id) const {
  return view_ != nullptr && (TakesOwnCommand(id) || (commandTaker_ && commandTaker_(id)));
}

// ---- the view's window ------------------------------------------------------------------------

QRect CGridWidget::ToViewport(const qvdraw::Rect& rect) const {
  // Shifts x by the scroll position and widens by two pixels on each side. With the bar at 30, a
  // rectangle from x 100 to 180 becomes 70 to 150, then 68 to 152. inputMethodQuery takes the
  // margin off again, so the two amounts must stay equal.
  const int dx = horizontalScrollBar()->value();
  return QRect(QPoint(rect.left - dx, rect.top), QPoint(rect.right - dx, rect.bottom)).adjusted(-2, -2, 2, 2);
}

void CGridWidget::RepaintAll() { viewport()->update(); }

void CGridWidget::RepaintTotals() {
  if (!view_) return;
  const int top = view_->GetRowLineY(0, nullptr, RegionName::FORMFOOT);
  const int bottom = view_->GetRowLineY(view_->FormFootRows(), nullptr, RegionName::FORMFOOT);
  // The strip runs from two pixels above the first totals row to two below the last line: for top
  // 400 and bottom 440 it starts at 398 with height 45, so its last pixel row is 442.
  viewport()->update(QRect(0, top - 2, viewport()->width(), bottom - top + 5));
}

void CGridWidget::RepaintBodyCell(int row, int col) {
  if (!view_) return;
  viewport()->update(ToViewport(view_->GetCellRect(row, col, RegionName::TEXT, nullptr)));
}

void CGridWidget::ScrollSizesChanged(bool repaint) {
  if (!view_) return;
  // Setting ranges and values makes Qt call scrollContentsBy; the flag stops that from sending
  // half-updated positions back to the view.
  syncing_ = true;
  const int rows = view_->GetRowsPerPage(false);
  QScrollBar* vertical = verticalScrollBar();
  // The range must come before the value, since a scroll bar clamps its value to the current
  // range. Units are rows here, and pixels on the horizontal bar.
  vertical->setRange(0, rows > 0 ? view_->GetScrollLimit() : 0);
  vertical->setPageStep(std::max(rows, 1));
  vertical->setSingleStep(1);
  vertical->setValue(view_->GetScrollTop(nullptr));
  const int width = viewport()->width();
  QScrollBar* horizontal = horizontalScrollBar();
  // A table 1200 wide in an 800 pixel viewport scrolls from 0 to 400; one that fits gets an empty
  // range, which hides the bar under the as-needed policy.
  horizontal->setRange(0, std::max(0, view_->GetPageSize(false).width - width));
  horizontal->setPageStep(std::max(1, width / 4));
  horizontal->setSingleStep(std::max(1, width * 3 / 4));
  syncing_ = false;
  if (repaint) viewport()->update();
}

void CGridWidget::SendCommand(int id) { emit commandSent(id); }

// Measures the area inside the frame with the scroll bars included, and passes the bars' thickness
// separately so that the view can do its own subtraction. A widget without any inner area yields
// no value.
std::optional<docframe::ClientArea> CGridWidget::GetClientArea() const {
  const QRect inside = contentsRect();
  if (inside.width() <= 0 || inside.height() <= 0) return std::nullopt;
  docframe::ClientArea area;
  area.width = inside.width();
  area.height = inside.height();
  area.vScrollWidth = verticalScrollBar()->sizeHint().width();
  area.hScrollHeight = horizontalScrollBar()->sizeHint().height();
  return area;
}

// Repeated shows keep the one box, and a single hide removes it; calls are not counted.
void CGridWidget::ShowWait(bool show) {
  if (show && !wait_)
    wait_ = std::make_unique<CWaitBox>();
  else if (!show)
    wait_.reset();
}

// ---- events -----------------------------------------------------------------------------------

void CGridWidget::paintEvent(QPaintEvent* event) {
  QPainter qpainter(viewport());
  qpainter.fillRect(event->rect(), Qt::white);
  if (!view_) return;
  const int dx = horizontalScrollBar()->value();
  // The view draws at its unscrolled x, and the translation moves that to the visible part.
  qpainter.translate(-dx, 0);
  qvui::QtPainter painter(qpainter);
  docframe::DrawContext dc(painter, false);
  dc.scrollX = dx;
  dc.dpiX = viewport()->logicalDpiX();
  dc.dpiY = viewport()->logicalDpiY();
  const QRect area = event->rect();
  // QRect's right and bottom are inclusive while the clip's are exclusive, hence the added 1; dx
  // brings the clip into view coordinates. An exposed x range of 0 to 99 with dx 30 gives 30 to
  // 130.
  dc.clip = {area.left() + dx, area.top(), area.right() + 1 + dx, area.bottom() + 1};
  try {
    view_->OnPrepareDC(dc, nullptr);
    view_->OnDraw(dc);
    if (hasFocus())
      if (const auto caret = view_->CaretRect()) {
        // The edited cell covers what OnDraw painted there, and the caret must come after it or it
        // would be painted over.
        DrawEditCell(painter);
        qpainter.fillRect(QRect(QPoint(caret->left, caret->top), QPoint(caret->right - 1, caret->bottom - 1)),
                          Qt::black);
      }
  } catch (const std::exception& e) {
    // A message box from inside a paint would come back with every repaint.
    qWarning("grid paint: %s", e.what());
  }
}

void CGridWidget::DrawEditCell(qvdraw::Painter& painter) {
  // The cell being edited shows its text from the left, scrolled so that the caret is in
  // view, with the selected characters marked.
  CForthView* view = view_;
  const auto& state = view->Editor().State();
  docframe::CellInfo info;
  view->GetCellInfo(state.row, state.col, state.region, info);
  const qvdraw::Rect cell = view->GetEditRect(state.row, state.col, state.region);
  const int x0 = view->GetColumnX(state.col, false, state.region, state.row, true);
  const int width = view->GetEditWidth(state.row, state.col, state.region);
  auto measure = [view, &state](const std::string& t) { return view->GetTextWidth(t, state.region, false); };
  // Index of the first character shown. Positions in the cell text are counted as GbkLength counts
  // them, so they must not be used as byte offsets into the string.
  const int start = docframe::VisibleStart(info.text, state.caret, width, measure);
  std::string shown = docframe::TextBetween(info.text, start, docframe::GbkLength(info.text));
  // The one pixel inset leaves the cell's border lines standing.
  painter.FillRect({cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1}, QvRgb(255, 255, 255));
  painter.SetFont(view->GetRegionFont(state.region, false));
  qvdraw::TextRun run;
  run.text = shown;
  run.x = x0;
  run.y = view->GetRowY(state.row, nullptr, state.region);
  run.color = view->GetRegionColor(state.region);
  run.clip = qvdraw::Rect{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
  painter.DrawText(run);
  // Marks characters only for a selection inside one cell; a block selection, an empty one or an
  // anchor in another region is left out.
  if (!view->Editor().IsBlock() && state.anchorPos != state.caret && state.anchorRegion == state.region) {
    // A selection that begins left of the visible text is cut to it: with start 4, anchor 2 and
    // caret 7, characters from 4 up to 7 are marked. The right end is limited to the cell in the
    // same way.
    const int from = std::max(start, std::min(state.anchorPos, state.caret));
    const int to = std::max(state.anchorPos, state.caret);
    const int left = x0 + measure(docframe::TextBetween(info.text, start, from));
    const int right = std::min(x0 + measure(docframe::TextBetween(info.text, start, to)), cell.right - 1);
    if (right > left) painter.HighlightSelection({left, cell.top + 1, right, cell.bottom - 1});
  }
}

void CGridWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (view_) view_->OnViewSize();
}

// The pixel offsets Qt passes are ignored: the row is read from the bar and the whole viewport is
// redrawn. A purely horizontal scroll also comes through here and passes the unchanged row.
void CGridWidget::scrollContentsBy(int, int) {
  if (syncing_ || !view_) return;
  view_->ScrollTo(verticalScrollBar()->value());
  viewport()->update();
}

void CGridWidget::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0 || !view_) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // One row per wheel event, whatever the size of the delta. Events without a vertical part were
  // left to Qt above.
  view_->ScrollTo(view_->GetScrollTop(nullptr) + (delta > 0 ? -1 : 1));
  event->accept();
}

int CGridWidget::ViewX(const QPoint& at) const { return at.x() + horizontalScrollBar()->value(); }

void CGridWidget::mousePressEvent(QMouseEvent* event) {
  // Focus comes first, so that the view's OnSetFocus has run before it handles the click.
  setFocus(Qt::MouseFocusReason);
  if (!view_) return;
  CForthView* view = view_;
  const int x = ViewX(event->position().toPoint());
  const int y = event->position().toPoint().y();
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  if (event->button() == Qt::LeftButton)
    qvui::Guarded([view, x, y, shift] { view->OnLButtonDown(x, y, shift); });
  else if (event->button() == Qt::RightButton)
    qvui::Guarded([view, x, y] { view->OnRButtonDown(x, y); });
  viewport()->update();
}

void CGridWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!view_) return;
  CForthView* view = view_;
  const int x = ViewX(event->position().toPoint());
  const int y = event->position().toPoint().y();
  // State 0 means that no drag is under way: the pointer then only changes the cursor, and the
  // view's OnMouseMove is not called.
  if (view->Editor().State().mouseState == 0) {
    const docframe::HitResult hit = view->ProbeHit(x, y);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (hit.kind == "TEXTH") shape = Qt::SplitHCursor;
    else if (hit.kind == "TEXTV" || (hit.kind == "FORMFOOTV" && hit.row == 0)) shape = Qt::SplitVCursor;
    else if (hit.kind == "TEXTL" || hit.kind == "FORMHEAD" || hit.kind == "FORMHEADL") shape = Qt::PointingHandCursor;
    else if (hit.kind == "TEXT" || hit.kind == "HEAD" || hit.kind == "FOOT") shape = Qt::IBeamCursor;
    // Over selected cells the arrow replaces the shape chosen above. Hit kinds that name no region
    // skip this test.
    if (const auto region = docframe::RegionFromText(hit.kind); region && view->Editor().IsInSelection(hit.row, hit.col, *region))
      shape = Qt::ArrowCursor;
    viewport()->setCursor(shape);
    return;
  }
  qvui::Guarded([view, x, y] { view->OnMouseMove(x, y); });
  viewport()->update();
}

void CGridWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!view_ || event->button() != Qt::LeftButton) return;
  CForthView* view = view_;
  const int x = ViewX(event->position().toPoint());
  const int y = event->position().toPoint().y();
  qvui::Guarded([view, x, y] { view->OnLButtonUp(x, y); });
  viewport()->update();
}

void CGridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt delivers the second press of a double click as this event alone, so the press handling is
  // run here to put the view on the clicked cell before editing opens.
  mousePressEvent(event);
  // view_ is tested again because handling the press may have cleared it.
  if (!view_ || event->button() != Qt::LeftButton) return;
  CForthView* view = view_;
  qvui::Guarded([view] { view->EditCell(); });
}

void CGridWidget::RunMenuCommand(int id) {
  if (!view_) return;
  CForthView* view = view_;
  // A command that failed (its message shown) goes no further.
  bool handled = false;
  if (!qvui::Guarded([view, id, &handled] { handled = view->RunViewCommand(id); })) handled = true;
  // RunCommand also returns true for a print command that failed, so such a command is not passed
  // on to the frame.
  if (!handled && !RunCommand(id)) emit commandSent(id);
  viewport()->update();
}

void CGridWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (!view_) return;
  const docframe::CommandList items = view_->ContextMenuNow();
  QMenu menu(this);
  for (const docframe::CommandItem& item : items.Items()) {
    if (item.separator || item.id == 0) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromStdString(item.text));
    action->setData(item.id);
    action->setEnabled(item.enabled);
    // Only checked entries are made checkable, so unchecked ones show no empty box.
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
  }
  // exec waits until the menu closes and returns null when it is dismissed; the command therefore
  // runs after the menu has gone.
  const QAction* chosen = menu.exec(event->globalPos());
  if (chosen != nullptr) RunMenuCommand(chosen->data().toInt());
}

// Letters not listed here map to Other, which leaves combinations such as Ctrl+S to Qt and the
// frame. Backtab becomes a plain Tab, and keyPressEvent supplies the missing shift.
docframe::GridKey CGridWidget::KeyOf(int qtKey) {
  using docframe::GridKey;
  switch (qtKey) {
    case Qt::Key_Backspace: return GridKey::Backspace;
    case Qt::Key_Delete: return GridKey::Delete;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return GridKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return GridKey::Enter;
    case Qt::Key_PageUp: return GridKey::PageUp;
    case Qt::Key_PageDown: return GridKey::PageDown;
    case Qt::Key_Home: return GridKey::Home;
    case Qt::Key_End: return GridKey::End;
    case Qt::Key_Left: return GridKey::Left;
    case Qt::Key_Up: return GridKey::Up;
    case Qt::Key_Right: return GridKey::Right;
    case Qt::Key_Down: return GridKey::Down;
    case Qt::Key_Insert: return GridKey::Insert;
    case Qt::Key_F3: return GridKey::F3;
    case Qt::Key_A: return GridKey::A;
    case Qt::Key_B: return GridKey::B;
    case Qt::Key_C: return GridKey::C;
    case Qt::Key_F: return GridKey::F;
    case Qt::Key_H: return GridKey::H;
    case Qt::Key_L: return GridKey::L;
    case Qt::Key_V: return GridKey::V;
    case Qt::Key_X: return GridKey::X;
    case Qt::Key_Y: return GridKey::Y;
    case Qt::Key_Z: return GridKey::Z;
    case Qt::Key_Shift: return GridKey::Shift;
    case Qt::Key_Control: return GridKey::Control;
    default: return GridKey::Other;
  }
}

namespace {
// Relies on the order of the enum: the letter keys must lie between A and Z with no other key
// among them.
bool IsLetterKey(docframe::GridKey key) { return key >= docframe::GridKey::A && key <= docframe::GridKey::Z; }
}  // namespace

// The branches are tried in order: printable text, the function keys, keys left to Qt, then the
// view's OnKeyDown. Text has to come first because a plain letter also has a GridKey.
void CGridWidget::keyPressEvent(QKeyEvent* event) {
  if (!view_) return;
  CForthView* view = view_;
  const Qt::KeyboardModifiers m = event->modifiers();
  docframe::KeyModifiers mods;
  mods.shift = (m & Qt::ShiftModifier) != 0 || event->key() == Qt::Key_Backtab;
  mods.ctrl = (m & Qt::ControlModifier) != 0;
  mods.alt = (m & Qt::AltModifier) != 0;
  const docframe::GridKey key = KeyOf(event->key());
  const std::string text = event->text().toStdString();
  // Enter, Tab and Backspace carry control characters below 0x20 as text and must reach the key
  // branches. The cast matters for UTF-8: a lead byte such as 0xE4 is negative in a signed char
  // and would fail the comparison.
  const bool typed = !mods.ctrl && !mods.alt && !text.empty() && static_cast<unsigned char>(text[0]) >= 0x20 &&
                     text[0] != 0x7f;
  if (typed) {
    // The signal only informs the frame; OnChar is still called and has to deal with a view that
    // is not editable.
    if (!view->IsEditable()) emit typingRefused();
    qvui::Guarded([view, text] { view->OnChar(text); });
  } else if (event->key() == Qt::Key_F2 && !mods.shift && !mods.ctrl && !mods.alt) {
    qvui::Guarded([view] { view->EditCell(); });
  } else if (event->key() == Qt::Key_F12 && !mods.shift && !mods.ctrl && !mods.alt) {
    qvui::Guarded([view] { (void)view->RunViewCommand(docframe::cmd::kCalculator); });
  } else if (key == docframe::GridKey::F3 && !mods.ctrl && !mods.alt) {
    qvui::Guarded([view, mods] { view->OnKeyDown(docframe::GridKey::F3, mods); });
  } else if (key == docframe::GridKey::Other || (IsLetterKey(key) && !mods.ctrl)) {
    // The early return skips accept, so the base class decides what becomes of the event. Alt with
    // a letter ends up here.
    QAbstractScrollArea::keyPressEvent(event);
    return;
  } else {
    qvui::Guarded([view, key, mods] { view->OnKeyDown(key, mods); });
  }
  event->accept();
  viewport()->update();
}

void CGridWidget::inputMethodEvent(QInputMethodEvent* event) {
  // Text still being composed is ignored; a commit goes to the view in one OnChar call, however
  // many characters it holds.
  if (view_ && !event->commitString().isEmpty()) {
    CForthView* view = view_;
    if (!view->IsEditable()) emit typingRefused();
    const std::string text = event->commitString().toStdString();
    qvui::Guarded([view, text] { view->OnChar(text); });
    viewport()->update();
  }
  event->accept();
}

QVariant CGridWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImCursorRectangle && view_) {
    if (const auto caret = view_->CaretRect()) return QRect(ToViewport(*caret).adjusted(2, 2, -2, -2));
  }
  // A view that cannot be edited switches the input method off.
  if (query == Qt::ImEnabled) return view_ != nullptr && view_->IsEditable();
  return QAbstractScrollArea::inputMethodQuery(query);
}

void CGridWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (view_) {
    CForthView* view = view_;
    qvui::Guarded([view] { view->OnSetFocus(); });
  }
  // The caret is drawn only while the widget has the focus, so gaining or losing it needs a
  // repaint.
  viewport()->update();
}

void CGridWidget::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  if (view_) view_->OnKillFocus();
  viewport()->update();
}

bool CGridWidget::event(QEvent* event) {
  // Qt sends ShortcutOverride before it looks for a matching shortcut; accepting it makes the key
  // arrive as an ordinary key press. In a view that is not editable the shortcuts stay with the
  // frame.
  if (event->type() == QEvent::ShortcutOverride && view_ && view_->IsEditable()) {
    // The grid's own shortcuts win over the frame's while the grid has the focus.
    auto* key = static_cast<QKeyEvent*>(event);
    // The mask drops flags such as the keypad modifier, which would otherwise make the exact
    // comparisons below fail for the keypad's Delete.
    const Qt::KeyboardModifiers m = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const docframe::GridKey gridKey = KeyOf(key->key());
    const bool ctrlLetter = m == Qt::ControlModifier && IsLetterKey(gridKey);
    const bool insertDelete = (gridKey == docframe::GridKey::Insert || gridKey == docframe::GridKey::Delete) &&
                              (m == Qt::ShiftModifier || m == Qt::ControlModifier || m == Qt::NoModifier);
    const bool enter = gridKey == docframe::GridKey::Enter;
    if (ctrlLetter || insertDelete || enter || (gridKey == docframe::GridKey::F3 && m == Qt::NoModifier)) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

// Refusing the focus change lets Tab and Shift+Tab arrive in keyPressEvent as grid keys.
bool CGridWidget::focusNextPrevChild(bool) { return false; }

// left and right are unscrolled view coordinates. Setting the bar is enough to redraw, because a
// changed value leads to scrollContentsBy.
void CGridWidget::RevealX(int left, int right) {
  QScrollBar* horizontal = horizontalScrollBar();
  const int target = docframe::RevealScroll(left, right, horizontal->value(), viewport()->width());
  horizontal->setValue(std::clamp(target, horizontal->minimum(), horizontal->maximum()));
}
