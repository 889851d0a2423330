#include "docframe/gui/form_child_frm.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "docframe/gui/grid_widget.h"
#include "docframe/module_api.h"
#include "shell/app_session.h"
#include "shell/qv_environment.h"
#include "ui/guarded.h"
#include "ui/lock_key_reader.h"
#include "ui/logic/lock_keys.h"

namespace {
constexpr int kCloseCommand = 57602;
constexpr int kSaveCommand = 57603;
constexpr int kPrintCommand = 57607;
}  // namespace

CFormChildFrm::CFormChildFrm(CQvDoc& document, CForthView* view, QWidget* parent)
    : CQvChildFrm(parent), document_(&document) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  grid_ = new CGridWidget(view, body);
  layout->addWidget(grid_, 1);
  status_ = new QStatusBar(body);
  operatorPane_ = new QLabel(status_);
  capsPane_ = new QLabel(status_);
  numPane_ = new QLabel(status_);
  status_->addWidget(operatorPane_, 1);
  for (QLabel* pane : {capsPane_, numPane_}) {
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("CAPW")));
    pane->setAlignment(Qt::AlignCenter);
    status_->addPermanentWidget(pane);
  }
  layout->addWidget(status_);
  setWidget(body);
  setWindowTitle(QString::fromStdString(document.GetTitle()));

  // Ctrl+F4 is the window's own close key (its system menu), which ends in closeEvent.
  const struct {
    int id;
    QKeySequence keys;
  } accelerators[] = {{kSaveCommand, QKeySequence(Qt::CTRL | Qt::Key_S)},
                      {kPrintCommand, QKeySequence(Qt::CTRL | Qt::Key_P)}};
  for (const auto& a : accelerators) {
    auto* action = new QAction(this);
    action->setShortcut(a.keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    const int id = a.id;
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    addAction(action);
  }
  connect(grid_, &CGridWidget::commandSent, this, [this](int id) { OnCommand(id); });

  UpdatePanes();
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this] {
    if (isVisible()) UpdatePanes();
  });
  timer->start(500);
}

CFormChildFrm::~CFormChildFrm() = default;

void CFormChildFrm::UpdatePanes() {
  QString op = QStringLiteral("操作：");
  if (CQvSession* session = GetSession(); session != nullptr && session->Environment().IsOpen())
    op += QString::fromStdString(session->Environment().GetOperatorNo()) + QStringLiteral(",") +
          QString::fromStdString(session->Environment().GetOperatorName());
  operatorPane_->setText(op);
  const qvui::LockPaneTexts texts = qvui::LockPaneTextsOf(qvui::ReadLockKeys());
  capsPane_->setText(QString::fromStdString(texts.caps));
  numPane_->setText(QString::fromStdString(texts.num));
}

bool CFormChildFrm::OnCommand(int commandId) {
  if (document_ == nullptr) return false;
  switch (commandId) {
    case kCloseCommand: {
      // The document may end (and release this window) inside the call.
      CQvDoc* document = document_;
      qvui::Guarded([document] { (void)document->OnFileClose(); });
      return true;
    }
    case kSaveCommand: {
      CQvDoc* document = document_;
      qvui::Guarded([document] { (void)document->DoFileSave(); });
      return true;
    }
    default:
      if (grid_->RunCommand(commandId)) return true;
      return CQvChildFrm::OnCommand(commandId);
  }
}

void CFormChildFrm::Release() {
  document_ = nullptr;
  hide();
  deleteLater();
}

void CFormChildFrm::closeEvent(QCloseEvent* event) {
  // The window goes only with its document: closing asks the document, whose end
  // releases the window.
  event->ignore();
  if (document_ != nullptr) OnCommand(kCloseCommand);
}
