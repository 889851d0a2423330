#pragma once
// The list as the whole content of a frame window (card lists, book lists): the services
// of CQvListCtrl with the same clipboard text, enable rules, find and printing. It
// differs where a window of its own needs it: it fills itself (GetColumns, LoadItems) on
// its first update, searches the first column at first, keeps its search text when find
// is cancelled, has no type-ahead and no shortcuts of its own, opens by modifying, and
// needs its own print key. Copy, cut, paste, back, forward, the calculator, help and
// printer set-up are not its commands; a derived view that offers them runs them itself.

#include "ui/qv_list_ctrl.h"

class CQvListView : public CQvListCtrl {
  Q_OBJECT
 public:
  explicit CQvListView(QWidget* parent = nullptr);

  // The first update: set-up, details view, the columns and the rows.
  void OnInitialUpdate();

  // The columns: widths in pixels and headings.
  virtual void GetColumns(std::vector<int>& widths, std::vector<std::string>& headings);
  virtual void LoadItems() {}

  void OnOpen() override { OnModify(); }
  bool ResolvePrintKey(qvlist::ListPrintKey& key) override;
  bool OnCommand(int commandId) override;
  QMenu* CreateContextMenu() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyboardSearch(const QString& search) override;
};

// Adds extended look bits of a list: grid lines and full-row selection.
inline constexpr int kListGridLines = 0x1;
inline constexpr int kListFullRowSelect = 0x20;
void AddListExtendedStyle(CQvListCtrl* list, int style);
