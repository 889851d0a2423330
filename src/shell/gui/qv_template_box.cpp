/*
 * Stacks the modules' windows in one area above a tab bar and shows the window of the selected
 * tab. CreateTabs builds both and hides every window after the first module's; later, tab clicks
 * go through SelectModule, which ends by sending moduleSelected. LayOut places everything again
 * when the bar's place or the area's size changes. The selecting_ flag marks tab changes made by
 * the code, so they are not taken for user picks.
 */
#include "shell/gui/qv_template_box.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "shell/gui/qv_data_type_windows.h"
#include "shell/module_list.h"
#include "ui/guarded.h"
#include "ui/program_icons.h"

QRect TabControlRect(BoxStanding s, int w, int h) {
  switch (s) {
    case BoxStanding::Floating: return QRect(5, 5, w - 10, h - 7);
    case BoxStanding::HorzDocked: return QRect(17, 5, w - 25, h - 17);
    case BoxStanding::VertDocked: break;
  }
  return QRect(5, 20, w - 17, h - 31);
}

// In each standing this lies 3 pixels inside TabControlRect at the left, top and right and ends 24
// above its bottom, which leaves room for the tabs. VertDocked at 200 x 400 gives (8, 23, 177,
// 342) inside (5, 20, 183, 369).
QRect ModuleWindowRect(BoxStanding s, int w, int h) {
  switch (s) {
    case BoxStanding::Floating: return QRect(8, 8, w - 16, h - 34);
    case BoxStanding::HorzDocked: return QRect(20, 8, w - 31, h - 44);
    case BoxStanding::VertDocked: break;
  }
  return QRect(8, 23, w - 23, h - 58);
}

CQvTemplateBox::CQvTemplateBox(const CQvModuleList& modules, QWidget* parent) : CQvBar(parent), modules_(modules) {
  area_ = new QWidget(this);
  area_->setObjectName(QStringLiteral("templateBoxArea"));
  area_->installEventFilter(this);
  setWidget(area_);
  tabs_ = new QTabBar(area_);
  tabs_->setObjectName(QStringLiteral("1300"));
  tabs_->setShape(QTabBar::RoundedSouth);
  tabs_->setExpanding(false);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (!selecting_ && index >= 0) qvui::Guarded([&] { SelectModule(index); });
  });
}

bool CQvTemplateBox::CreateTabs() {
  int position = 0;
  bool ok = modules_.AllAgree([&](CQvDataType& m) {
    CQvDataTypeWindows* w = WindowsOf(m);
    if (w != nullptr && !w->CreateModuleWindow(area_)) return false;
    // QTabBar makes the first added tab current and signals it; without the flag SelectModule
    // would run while later modules still have no window.
    selecting_ = true;
    tabs_->addTab(qvui::ProgramIcon(m.GetIconId()), QString::fromStdString(m.GetLabel()));
    selecting_ = false;
    if (w != nullptr && w->GetBoxWindow() != nullptr && position > 0) {
      w->GetBoxWindow()->setEnabled(false);
      w->GetBoxWindow()->hide();
    }
    ++position;
    return true;
  });
  if (!ok) return false;
  tabs_->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
  LayOut();
  return true;
}

int CQvTemplateBox::TabCount() const { return tabs_->count(); }

int CQvTemplateBox::CurrentTab() const { return tabs_->currentIndex(); }

void CQvTemplateBox::RemoveTab(int index) {
  if (index < 0 || index >= tabs_->count()) return;
  // Removing the current tab makes QTabBar select another one. The flag keeps that from switching
  // module windows or sending moduleSelected.
  selecting_ = true;
  tabs_->removeTab(index);
  selecting_ = false;
}

void CQvTemplateBox::SelectModule(int index) {
  int position = 0;
  modules_.ForEach([&](CQvDataType& m) {
    CQvDataTypeWindows* w = WindowsOf(m);
    QWidget* window = w ? w->GetBoxWindow() : nullptr;
    if (window != nullptr) {
      bool mine = position == index;
      window->setVisible(mine);
      window->setEnabled(mine);
    }
    // Modules without a window are counted too, because index is compared with the module's
    // position in the list.
    ++position;
  });
  current_ = index;
  selecting_ = true;
  tabs_->setCurrentIndex(index);
  selecting_ = false;
  // Sent last, so receivers already find the new window shown and the tab selected. It is sent
  // even when index was current before.
  emit moduleSelected(index);
}

void CQvTemplateBox::OnRenameModule() {
  CQvDataType* module = GetCurrentDataType(modules_, CurrentTab());
  if (module == nullptr) return;
  QString label = QString::fromStdString(module->GetLabel());
  if (!AskTabLabel(this, label)) return;
  module->SetLabel(label.toStdString());
  tabs_->setTabText(CurrentTab(), label);
  module->SaveTabLabel();
}

void CQvTemplateBox::LayOut() {
  BoxStanding s = IsFloating() ? BoxStanding::Floating : IsHorzDocked() ? BoxStanding::HorzDocked : BoxStanding::VertDocked;
  // The content area lies inside the bar's caption; measure against the whole bar.
  int w = width(), h = height();
  // The bar's origin in the area's coordinates: with the area at (4, 20) in the bar the offset is
  // (-4, -20), so a rectangle measured on the bar lands correctly in the area.
  QPoint offset = area_->mapFrom(this, QPoint(0, 0));
  QRect tabRect = TabControlRect(s, w, h).translated(offset);
  int barHeight = tabs_->sizeHint().height();
  // The tabs sit on the rectangle's lower edge. QRect::bottom() is top + height - 1, hence the +
  // 1: top 20, height 369 and a 24 pixel bar give y = 388 - 24 + 1 = 365.
  tabs_->setGeometry(tabRect.left(), tabRect.bottom() - barHeight + 1, tabRect.width(), barHeight);
  QRect moduleRect = ModuleWindowRect(s, w, h).translated(offset);
  // A taller tab bar shortens the module windows. With the tabs at y = 365, a bottom of 364
  // becomes 363, leaving one free row.
  if (moduleRect.bottom() > tabs_->y() - 2) moduleRect.setBottom(tabs_->y() - 2);
  modules_.ForEach([&](CQvDataType& m) {
    CQvDataTypeWindows* win = WindowsOf(m);
    if (win != nullptr && win->GetBoxWindow() != nullptr) win->GetBoxWindow()->setGeometry(moduleRect);
  });
}

void CQvTemplateBox::PlaceChanged() {
  CQvBar::PlaceChanged();
  LayOut();
}

bool CQvTemplateBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_ && event->type() == QEvent::Resize) LayOut();
  return CQvBar::eventFilter(watched, event);
}

CTabLabelDlg::CTabLabelDlg(const QString& label, QWidget* parent) : CQvDlg(818, parent), label_(label) {
  setWindowTitle(QStringLiteral("修改软件模块名称"));
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("1064"));
  auto* ok = new QPushButton(QStringLiteral("&S.确认"), this);
  auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("软件模块名称："), this));
  row->addWidget(edit_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* column = new QVBoxLayout(this);
  column->addLayout(row);
  column->addLayout(buttons);
  SetOkButton(ok);
  connect(cancel, &QPushButton::clicked, this, &CTabLabelDlg::reject);
  // Fills the field from label_, so it has to come after edit_ is made.
  DataExchange(false);
}

bool CTabLabelDlg::DataExchange(bool toMembers) {
  if (toMembers) label_ = edit_->text();
  else edit_->setText(label_);
  return true;
}

bool AskTabLabel(QWidget* parent, QString& label) {
  CTabLabelDlg dlg(label, parent);
  // On cancel the caller's label stays as it was, which lets OnRenameModule return with nothing
  // changed or saved.
  if (dlg.exec() != QDialog::Accepted) return false;
  label = dlg.Label();
  return true;
}
