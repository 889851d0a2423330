#include "docframe/gui/document_menu_bar.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "ui/qv_child_frm.h"

CDocumentMenuBar::CDocumentMenuBar(QMenuBar* bar) : QObject(bar), bar_(bar) {
  setObjectName(QStringLiteral("CDocumentMenuBar"));
}

CDocumentMenuBar* CDocumentMenuBar::Of(QMenuBar* bar) {
  if (bar == nullptr) return nullptr;
  if (auto* existing = bar->findChild<CDocumentMenuBar*>(QStringLiteral("CDocumentMenuBar"), Qt::FindDirectChildrenOnly))
    return existing;
  return new CDocumentMenuBar(bar);
}

void CDocumentMenuBar::Watch(QMdiArea* area) {
  if (area == nullptr) return;
  const char* key = "qvDocumentMenusWatched";
  if (area->property(key).toBool()) return;
  area->setProperty(key, true);
  QPointer<QMdiArea> watched(area);
  connect(area, &QMdiArea::subWindowActivated, this, [this, watched](QMdiSubWindow*) {
    if (watched) Follow(watched);
  });
}

void CDocumentMenuBar::Follow(QMdiArea* area) {
  // The current window stays current while a dialog of the program has the focus.
  auto* frame = area != nullptr ? qobject_cast<CQvChildFrm*>(area->currentSubWindow()) : nullptr;
  const std::vector<QAction*> menus = frame != nullptr && !frame->isHidden() ? frame->MenuBarActions()
                                                                             : std::vector<QAction*>{};
  if (!menus.empty())
    Show(menus);
  else
    Restore();
}

void CDocumentMenuBar::Show(const std::vector<QAction*>& menus) {
  if (!showing_) {
    // The main menus leave the bar rather than hide in it: the bar gives every title it
    // holds, hidden or not, its Alt letter, and a hidden 文件(&F) beside the window's own
    // would make Alt+F open neither.
    main_.clear();
    for (QAction* a : bar_->actions()) main_.push_back({a, a->isVisible()});
    for (const Saved& s : main_) bar_->removeAction(s.action);
    showing_ = true;
  }
  for (const QPointer<QAction>& a : shown_)
    if (a) bar_->removeAction(a);
  shown_.clear();
  for (QAction* a : menus) {
    if (a == nullptr) continue;
    bar_->addAction(a);
    a->setVisible(true);
    shown_.emplace_back(a);
  }
}

void CDocumentMenuBar::Restore() {
  if (!showing_) return;
  for (const QPointer<QAction>& a : shown_)
    if (a) bar_->removeAction(a);
  shown_.clear();
  // A main menu may have been shown as a document menu (a module's): all go back in order.
  for (const Saved& s : main_)
    if (s.action) bar_->removeAction(s.action);
  for (const Saved& s : main_)
    if (s.action) {
      bar_->addAction(s.action);
      s.action->setVisible(s.visible);
    }
  main_.clear();
  showing_ = false;
}
