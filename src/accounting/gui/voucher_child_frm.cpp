/*
 * Extends the form window with a fetch-flag combo and voucher shortcut keys, and routes commands
 * to the voucher view. OnCommand offers each command to the view first and to the base frame only
 * if the view did not handle it. SyncFetchFlag runs after a command or a combo choice and reads
 * the flag back from the document, so the combo shows what the voucher holds and not what was
 * clicked.
 */
#include "accounting/gui/voucher_child_frm.h"

#include <QComboBox>
#include <QKeySequence>
#include <QAction>
#include <QTimer>
#include <QToolBar>

#include "accounting/voucher_view.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/numbers.h"
#include "ui/guarded.h"

CQvzwpzChild::CQvzwpzChild(CQvDoc& document, CForthView* view, QWidget* parent)
    : CFormChildFrm(document, view, parent) {
  ToolBar()->addSeparator();
  combo_ = new QComboBox(ToolBar());
  combo_->setObjectName(QString::number(kFetchFlagCombo));
  combo_->setToolTip(QStringLiteral("取数标志"));
  for (int i = 0; i <= 9; ++i) combo_->addItem(QString::number(i));
  combo_->setFixedWidth(50);
  ToolBar()->addWidget(combo_);
  // The activated signal comes only from a choice by the user, so the setCurrentIndex call in
  // SyncFetchFlag does not come back here. The sync also puts the old flag back when the view did
  // not take the new one.
  connect(combo_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
    if (CQvzwpzView* v = VoucherView()) qvui::Guarded([v, index] { v->OnFetchFlagChosen(index); });
    SyncFetchFlag();
  });
  const std::pair<QKeySequence, int> keys[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_F2), CQvzwpzView::kCmdMaxNumber},
      {QKeySequence(Qt::CTRL | Qt::Key_PageUp), CQvzwpzView::kCmdPrevious},
      {QKeySequence(Qt::CTRL | Qt::Key_PageDown), CQvzwpzView::kCmdNext},
      {QKeySequence(Qt::Key_F11), CQvzwpzView::kCmdToggleReview},
  };
  // Keys are entries of the window that carry their command numbers, as menu entries do.
  for (const auto& [sequence, id] : keys) {
    auto* key = new QAction(this);
    key->setData(id);
    key->setShortcut(sequence);
    // The keys work only while the focus is in this window, so several open voucher windows do not
    // compete for them.
    key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QAction::triggered, this, [this, id = id] { OnCommand(id); });
    addAction(key);
  }
  // The document fills its voucher after the frame is made.
  QTimer::singleShot(0, this, [this] { SyncFetchFlag(); });
}

CQvzwpzView* CQvzwpzChild::VoucherView() const {
  // The result is null without a document or grid, or when the grid shows another kind of view;
  // callers must test it.
  return Document() != nullptr && Grid() != nullptr ? dynamic_cast<CQvzwpzView*>(Grid()->View()) : nullptr;
}

void CQvzwpzChild::SyncFetchFlag() {
  CQvzwpzView* v = VoucherView();
  if (v == nullptr || v->GetVoucherDoc() == nullptr) return;
  (void)v->GetVoucherDoc()->UpdateReadOnly();
  // The items run from "0" to "9", so a flag is also its item index. The clamp keeps the index
  // valid: a flag of "12" shows item 9.
  combo_->setCurrentIndex(std::clamp(TextToInt(v->GetVoucherDoc()->Head().bz, 0), 0, 9));
  combo_->setEnabled(v->IsVoucherCommandEnabled(kFetchFlagCombo));
}

bool CQvzwpzChild::TakesCommand(int commandId) const {
  // Voucher commands are claimed only while there is a voucher view to run them.
  return (VoucherView() != nullptr && CQvzwpzView::TakesVoucherCommand(commandId)) ||
         CFormChildFrm::TakesCommand(commandId);
}

bool CQvzwpzChild::OnCommand(int commandId) {
  CQvzwpzView* v = VoucherView();
  if (v != nullptr) {
    // A command that failed (its message shown) goes no further.
    bool handled = false;
    if (!qvui::Guarded([v, commandId, &handled] { handled = v->RunVoucherCommand(commandId); })) handled = true;
    if (handled) {
      if (Grid() != nullptr) Grid()->viewport()->update();
      SyncFetchFlag();
      return true;
    }
  }
  const bool done = CFormChildFrm::OnCommand(commandId);
  // The document is tested again because the base command may have left the frame without one.
  if (Document() != nullptr) SyncFetchFlag();
  return done;
}
