/*
 * Shows a voucher and its attached table as two views of one document, stacked in a splitter, and
 * directs commands and keys between them. The constructor gives the table view to the document,
 * wraps it in a second grid and sends that grid's commands through the same OnCommand as the
 * window's own. An event filter on the voucher grid catches text typed on a locked amount and
 * leads the person to the table. Both paths check that a document is still attached before using
 * the views.
 */
#include "doubleentry/gui/ck_pz_child.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QSplitter>
#include <QTimer>

#include "docframe/gui/grid_widget.h"
#include "doubleentry/ck_kj_view.h"
#include "doubleentry/ck_view.h"
#include "ui/guarded.h"

namespace {
constexpr int kFramePaneCommand = 57680;  // the frame's own "other pane" (F6)
constexpr int kPickCommand = 43201;
constexpr int kPageSetupCommand = 57605;
}  // namespace

CCkpzChild::CCkpzChild(CQvDoc& document, CForthView* view, QWidget* parent)
    : CCkpzChild(document, view, std::make_unique<CCkKjView>(), parent) {}

CCkpzChild::CCkpzChild(CQvDoc& document, CForthView* view, std::unique_ptr<CCkKjView> attached, QWidget* parent)
    : CQvzwpzChild(document, view, parent) {
  // The table is the document's second view; the voucher pane starts it once its own
  // first update ran (CCkView::OnViewReady).
  attached_ = static_cast<CCkKjView*>(document.AddView(std::move(attached)));
  // The view was moved into the document, so attached_ is a plain pointer that owns nothing.
  attachedGrid_ = new CGridWidget(attached_);
  attachedGrid_->setObjectName(QStringLiteral("attachedTable"));
  SetSecondPane(attachedGrid_, Qt::Vertical);
  if (QSplitter* panes = Panes()) {
    // Neither pane can be dragged down to nothing.
    panes->setChildrenCollapsible(false);
    panes->setSizes({250, 300});
  }
  connect(attachedGrid_, &CGridWidget::commandSent, this, [this](int id) { OnCommand(id); });
  attachedGrid_->SetCommandTaker([this](int id) { return TakesCommand(id); });
  // The filter sees key and input method events before the voucher grid does.
  Grid()->installEventFilter(this);
}

QSplitter* CCkpzChild::Panes() const {
  // The splitter is found as the table grid's parent, so the result is null until the grid has
  // been put into the second pane.
  return attachedGrid_ != nullptr ? qobject_cast<QSplitter*>(attachedGrid_->parentWidget()) : nullptr;
}

bool CCkpzChild::TakesCommand(int commandId) const {
  return (Document() != nullptr && (commandId == kSwitchPaneCommand || commandId == kNextPaneCommand)) ||
         CQvzwpzChild::TakesCommand(commandId);
}

bool CCkpzChild::OnCommand(int commandId) {
  if (Document() == nullptr) return false;
  // Both ids reach the base class as the frame's pane command. Calling the base version directly
  // keeps 57680 from coming back to this branch.
  if (commandId == kSwitchPaneCommand || commandId == kNextPaneCommand)
    return CQvzwpzChild::OnCommand(kFramePaneCommand);

  QWidget* focus = QApplication::focusWidget();
  // The focus may lie in a child of the grid, such as its viewport, so descendants count as the
  // table too.
  const bool inTable = focus != nullptr && (focus == attachedGrid_ || attachedGrid_->isAncestorOf(focus));
  if (commandId == kPickCommand && inTable && attached_ != nullptr) {
    CCkKjView* table = attached_;
    qvui::Guarded([table] { table->EditCell(); });
    attachedGrid_->viewport()->update();
    return true;
  }
  const bool done = CQvzwpzChild::OnCommand(commandId);
  // The voucher's page setup is the table's too (its own column widths kept).
  if (commandId == kPageSetupCommand && Document() != nullptr && attached_ != nullptr) {
    // Runs after the base class has handled the command, so the table takes over the settings as
    // they stand after the page setup.
    CCkKjView* table = attached_;
    qvui::Guarded([table] { table->TakeVoucherPrintSettings(true); });
  }
  // The document is tested again because the command just run may have detached it.
  if (Document() != nullptr) attachedGrid_->viewport()->update();
  return done;
}

bool CCkpzChild::eventFilter(QObject* watched, QEvent* event) {
  // A key typed on the amount cell of a multi-dimensional line: the voucher grid would
  // drop it without a word (the cell takes no input); the person is told and taken to
  // the postings below.
  const bool key = event->type() == QEvent::KeyPress;
  // Text composed with an input method, as Chinese is, arrives in this event and not as a key
  // press.
  const bool commit = event->type() == QEvent::InputMethod;
  if (watched != Grid() || Document() == nullptr || (!key && !commit))
    return CQvzwpzChild::eventFilter(watched, event);
  QString text;
  if (key) {
    const auto* press = static_cast<QKeyEvent*>(event);
    // With Ctrl or Alt held the text stays empty, so shortcuts go on to the base class.
    if (!(press->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) text = press->text();
  } else {
    text = static_cast<QInputMethodEvent*>(event)->commitString();
  }
  // Control characters aren't input: Tab (0x09), Enter (0x0d), Escape (0x1b) and Delete (0x7f)
  // pass on, while "5" (0x35) goes on to the check below.
  if (text.isEmpty() || text.front().unicode() < 0x20 || text.front().unicode() == 0x7f)
    return CQvzwpzChild::eventFilter(watched, event);
  auto* voucher = dynamic_cast<CCkView*>(Grid()->View());
  // Stays false when the view is not a CCkView, and the key then takes its normal way.
  bool locked = false;
  if (voucher != nullptr) qvui::Guarded([&] { locked = voucher->OnLockedAmountTyped(); });
  if (!locked) return CQvzwpzChild::eventFilter(watched, event);
  bool moved = false;
  qvui::Guarded([&] { moved = voucher->GoToPostings(); });
  if (moved) attachedGrid_->setFocus();
  Grid()->viewport()->update();
  attachedGrid_->viewport()->update();
  // The key is consumed even if the focus didn't move, so the voucher grid never gets it.
  return true;
}

void CCkpzChild::resizeEvent(QResizeEvent* event) {
  CQvzwpzChild::resizeEvent(event);
  // The splitter takes its new height once the layout ran.
  QTimer::singleShot(0, this, [this] { FitPanes(); });
}

void CCkpzChild::changeEvent(QEvent* event) {
  CQvzwpzChild::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) QTimer::singleShot(0, this, [this] { FitPanes(); });
}

void CCkpzChild::FitPanes() {
  QSplitter* panes = Panes();
  // Only a maximised window is divided anew; otherwise the person's own division stays.
  if (panes == nullptr || !isMaximized()) return;
  const int h = panes->height();
  if (h <= 0) return;
  if (QWidget* voucher = panes->widget(0)) voucher->setMinimumHeight(h / 4);
  // With a height of 605 and a handle of 5, the voucher's minimum is 151 and its share 302 - 5 =
  // 297; the table gets 605 - 297 - 5 = 303, so the three parts fill the height exactly.
  const int top = h / 2 - 5;
  panes->setSizes({top, h - top - panes->handleWidth()});
}
