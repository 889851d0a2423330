#pragma once
// The main menu bar while a document's window (a table document's or a report's) is the
// current one: the window's own menus (CQvChildFrm::MenuBarActions) stand in place of
// the main menus, which come back when no such window is current. One per menu bar (a
// child of it); it follows the current window of every document area it watches.

#include <QObject>
#include <QPointer>
#include <vector>

class QAction;
class QMdiArea;
class QMenuBar;

class CDocumentMenuBar : public QObject {
  Q_OBJECT

 public:
  /// The bar's one helper (made on first use).
  [[nodiscard]] static CDocumentMenuBar* Of(QMenuBar* bar);

  /// Follows the area's current window from now on (once per area).
  void Watch(QMdiArea* area);
  /// Shows the menus of the area's current window, or the main menus when it names none
  /// (or there is none).
  void Follow(QMdiArea* area);
  /// The bar shows these menus alone (the main menus taken out of it until Restore).
  void Show(const std::vector<QAction*>& menus);
  /// The main menus again, in their order.
  void Restore();
  [[nodiscard]] bool IsShowingDocumentMenus() const { return showing_; }

 private:
  explicit CDocumentMenuBar(QMenuBar* bar);

  QMenuBar* bar_;
  bool showing_ = false;
  struct Saved {
    QPointer<QAction> action;
    bool visible = true;
  };
  std::vector<Saved> main_;
  std::vector<QPointer<QAction>> shown_;
};
