#pragma once
// Keys from every focus. Every key a window's menus show (the text after the entry's TAB)
// is pressed as a person presses it, with the focus in each kind of place the window has:
// a grid cell, a cell being typed into, a second grid, a field, a list, a tree. A key
// works there when it reaches the command its entry carries (the window's key of that
// number runs, or the control with the focus takes the key as its own, as a grid takes
// its editing keys and a field its clipboard keys) and the command does what it does: a
// new document, the window closed, a dialog open, a window opened (打开: the chosen
// document's window, or the dialog asking which), the document saved, the focus in the
// other pane, the report in another edit state, the voucher reviewed. A key whose entry
// is greyed must not do those things. The main window's keys are pressed from its
// template list, on its first entry that makes documents, and from the report catalogue,
// on its first report (there 打开 must open the report's window), or on its root when
// the file holds no report.

#include <QPoint>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "reachability_run.h"

class CGridWidget;
class QMdiSubWindow;
class QWidget;

namespace progtest {

/// Where a click puts the caret in the first body cell of a grid (a third into it when
/// no text cell is found).
QPoint FirstBodyCell(CGridWidget& grid);

/// One key a menu shows: the command it runs and the entry's text.
struct ShownKey {
  QString key;  // portable text, "Ctrl+N"
  int id = 0;
  QString caption;
  bool gridOnly = false;  // shown by the grid's (or report cell's) right-click menu
  bool listOnly = false;  // shown by a list pane's right-click menu
};

/// The keys the entries show (text after a TAB; "Enter" is the Return key a person
/// presses, "PaUp"/"PaDn" the page keys); each key once, the first entry showing it.
std::vector<ShownKey> KeysShownBy(const std::vector<SeenCommand>& entries, bool gridOnly = false,
                                  bool listOnly = false);

class KeyWalker {
 public:
  KeyWalker(ProgramFixture& program, Run& run) : p_(program), run_(run) {}

  /// Presses the keys in a document window (name "doc:<entry>" or "report") from each
  /// kind of focus it has. `reopen` brings the window back after a key closed or
  /// replaced it (null when it cannot).
  void WalkWindow(const std::string& name, QMdiSubWindow* window, const std::function<QMdiSubWindow*()>& reopen,
                  const std::vector<ShownKey>& keys);
  /// A place of the main window the keys are pressed from: the tab and the row clicked
  /// in its list ("list") or the report catalogue ("tree"; -1: the first report).
  struct MainPlace {
    std::string kind;
    QString tab;
    int row = 0;
  };
  /// Presses the main window's keys from its template list and the report catalogue,
  /// with no document window open.
  void WalkMain(const std::vector<ShownKey>& keys, const std::vector<MainPlace>& places);

 private:
  struct Focus {
    std::string kind;
    // Puts the focus there by input; the widget with the focus, or null.
    std::function<QWidget*(QMdiSubWindow*)> take;
  };
  std::vector<Focus> FocusesOf(QMdiSubWindow* window);
  // Presses the key from the focus widget and records what it did; false when the
  // window it was pressed in is gone afterwards.
  void Press(const std::string& name, QWidget* top, QWidget* focus, const std::string& focusKind,
             const ShownKey& key, QMdiSubWindow* window);

  ProgramFixture& p_;
  Run& run_;
  // What the main window's keys are pressed on: a template entry, a report of the
  // catalogue, or only the catalogue's root (a file without reports).
  enum class MainChoice { Entry, Report, Nothing };
  MainChoice mainChoice_ = MainChoice::Entry;
};

}  // namespace progtest
