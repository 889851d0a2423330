/*
 * Puts the pooling check box on the voucher window's tool bar and keeps it equal to the mark held
 * by the voucher view. The view owns the state: a click goes through OnCommand to the view, and
 * SyncPooling then reads the result back. Where the box is not built, pooling_ stays null and
 * syncing does nothing.
 */
#include "treasury/gui/yw_child.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <QToolBar>

#include "docframe/gui/grid_widget.h"
#include "shell/qv_app.h"
#include "treasury/yw_view.h"
#include "treasury/zys_data_type.h"
#include "ui/guarded.h"

CYwChild::CYwChild(CQvDoc& document, CForthView* view, QWidget* parent)
    : CCkpzChild(document, view, std::make_unique<CYwKjView>(), parent) {
  if (!HasApp() || !CZysDataType::IsYwdVariant(GetApp().GetDataFileExtension())) return;
  QComboBox* combo = FetchFlagCombo();
  if (combo == nullptr) return;
  // After the combo: a separator, then the box.
  QAction* after = nullptr;
  const QList<QAction*> actions = ToolBar()->actions();
  // Finds the action behind the combo. It stays null when the combo comes last, and the box is
  // then appended.
  for (int i = 0; i < actions.size(); ++i)
    if (ToolBar()->widgetForAction(actions[i]) == combo && i + 1 < actions.size()) after = actions[i + 1];
  pooling_ = new QCheckBox(QStringLiteral("统筹"), ToolBar());
  pooling_->setObjectName(QString::number(kPoolingBox));
  pooling_->setFixedWidth(70);
  if (after != nullptr) {
    ToolBar()->insertSeparator(after);
    ToolBar()->insertWidget(after, pooling_);
  } else {
    ToolBar()->addSeparator();
    ToolBar()->addWidget(pooling_);
  }
  // clicked, unlike toggled, is not emitted by setChecked, so SyncPooling cannot set off the
  // command again.
  connect(pooling_, &QCheckBox::clicked, this, [this] { OnCommand(kPoolingBox); });
  // The document fills its voucher after the frame is made.
  QTimer::singleShot(0, this, [this] { SyncPooling(); });
}

CYwView* CYwChild::PoolingView() const {
  return Document() != nullptr && Grid() != nullptr ? dynamic_cast<CYwView*>(Grid()->View()) : nullptr;
}

void CYwChild::SyncPooling() {
  CYwView* v = PoolingView();
  if (pooling_ == nullptr || v == nullptr) return;
  // Stays false if the guarded check fails, which leaves the box disabled.
  bool enabled = false;
  qvui::Guarded([v, &enabled] { enabled = v->IsPoolingEnabled(); });
  // A click has already flipped the box; this puts it back when the view did not take the change.
  pooling_->setChecked(v->IsPoolingChecked());
  pooling_->setEnabled(enabled);
}

bool CYwChild::TakesCommand(int commandId) const {
  return commandId == kPoolingBox || CCkpzChild::TakesCommand(commandId);
}

bool CYwChild::OnCommand(int commandId) {
  if (commandId == kPoolingBox) {
    if (CYwView* v = PoolingView()) qvui::Guarded([v] { v->OnTogglePooling(); });
    if (Grid() != nullptr) Grid()->viewport()->update();
    SyncPooling();
    return true;
  }
  const bool done = CCkpzChild::OnCommand(commandId);
  if (Document() != nullptr) SyncPooling();
  return done;
}
