#pragma once
// The list as the whole content of a frame window (card lists, book lists): the services
// of CQvListCtrl with the same clipboard text, enable rules, find and printing. It
// differs where a window of its own needs it: it fills itself (GetColumns, LoadItems) on
// its first update, searches the first column at first, keeps its search text when find
// is cancelled, has no type-ahead and no shortcuts of its own, opens by modifying, and
// needs its own print key. Copy, cut, paste, back, forward, the calculator and help are
// not its commands (a derived view that offers them runs them itself); printer set-up on
// its menu goes on to the application's.
// The keys its right-click menu shows (Delete, Ctrl+A, Ctrl+R, Ctrl+F) are its own while
// it has the focus: they run its menu's commands, before the keys of its window.

#include <functional>
#include <string>
#include <vector>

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

  /// One row whose selected state a change of the selection turns.
  struct SelectionStep {
    int row = 0;
    std::string text;       ///< its first-column text
    bool wasSelected = false;  ///< in the last accepted selection
    bool isLast = false;    ///< the list's last row
  };
  /// The selection guard. Called from the list's selection-changed notification (so after
  /// the change is on screen), before OnSelectionAccepted, with every row whose selected
  /// state differs from the last accepted selection. false refuses: the list puts the last
  /// accepted selection back (no notification is passed on) and nothing else happens.
  /// Base: accepts. Not asked while the rows are being filled (FillRows).
  virtual bool AllowSelectionChange(const std::vector<SelectionStep>& steps) {
    (void)steps;
    return true;
  }
  /// A change of the selection was accepted (the guard allowed it). Base: nothing.
  virtual void OnSelectionAccepted() {}
  /// Runs fill (which may clear the list, add rows and select some) without asking the
  /// guard; the selection afterwards becomes the accepted one. Nothing is told: the caller
  /// follows the new selection itself.
  void FillRows(const std::function<void()>& fill);
  /// The first-column texts of the last accepted selection, in row order.
  [[nodiscard]] const std::vector<std::string>& AcceptedSelection() const { return accepted_; }
  /// For a guard whose document asks to save first: runs the question (false: cancelled
  /// or not saved) and allows the change only when the save left the selection as it
  /// was (a save that reads the rows again and selects the saved row stands instead).
  [[nodiscard]] bool AllowAfterSaveQuestion(const std::function<bool()>& saveModified);

  void OnOpen() override { OnModify(); }
  bool ResolvePrintKey(qvlist::ListPrintKey& key) override;
  bool OnCommand(int commandId) override;
  QMenu* CreateContextMenu() override;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyboardSearch(const QString& search) override;

 private:
  void OnSelectionChangedGuarded();
  // The command of the menu entry that shows the key; 0 for none.
  int MenuKeyCommand(const QKeyEvent* e);
  void RestoreAccepted();
  [[nodiscard]] std::vector<std::string> SelectedFirstTexts() const;

  std::vector<std::string> accepted_;
  bool quiet_ = false;
};

// Adds extended look bits of a list: grid lines and full-row selection.
inline constexpr int kListGridLines = 0x1;
inline constexpr int kListFullRowSelect = 0x20;
void AddListExtendedStyle(CQvListCtrl* list, int style);
