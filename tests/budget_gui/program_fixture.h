#pragma once
// The program as a person meets it, for tests that act only through input events.
//
// A year file of a variant is made by the program's own functions (every module's tables
// and default rows), with the operators 102 "全权" holding every right the variant lists
// and 103 "无权" holding none (both without a password), and the rows a test wants. The
// program is the real application object of the variant with the window parts of the
// real run (InstallProgramWindows); it starts with the year file on its command line and
// the sign-in dialog is answered by input: the operator chosen in the list with the
// arrow keys, the password typed, "&O.打开" clicked.
//
// The helpers act as a person does: a click on a tab or a list row, Enter, a click on a
// title of the menu bar (the menu opens and asks its entries' states as it does for a
// person), a real right-click on a widget (through the window, so the platform makes the
// context-menu event), keys on the focused widget. What a menu shows is read while it is
// open and the menu is closed again with Escape. Dialogs that a step opens are answered
// by the step's dialog policy (by default a click on the dialog's default button, then
// Escape when the dialog stays).
//
// This is the one way a test starts the whole program. It starts in one of three ways,
// all through the same start-up, windows and shut-down:
//  - Start(file, operator): an existing year file signed in through the dialog by keys;
//  - StartFirstTime(folder): the first start, the sign-in dialog making the year 2026 in
//    the folder with "N.新建" and operator 101 opening it;
//  - StartSignedIn(): the application class signs itself in (AppOnYearFile).
// BasicProgramFixture<Services, App> takes the test's scripted services and its own
// application class; ProgramFixture is the one with FixtureServices and CBudgetAppGui.
// The window and dialog tests of the module libraries (accounting_gui, books_gui,
// doubleentry_gui, treasury_gui) start the program through this fixture too.
//
// Usage, for a journey:
//   TempDir dir; ScratchHome home(dir);
//   progtest::YearFileSpec spec; spec.variant = "xyz"; spec.folder = dir.File("home/账套");
//   spec.fill = [](CQvDatabase& db) { ... };
//   const std::string file = progtest::MakeYearFile(spec);
//   progtest::ProgramFixture program(home, "xyz");
//   QVERIFY(program.Start(file, progtest::kEveryRightOperator));
//   QMdiSubWindow* w = program.OpenEntry("国库", "记账凭证");
//   program.ClickMenuEntry({"文件(&F)"}, 57603);
//   program.Stop();

#include <QMdiSubWindow>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "budget/gui/budget_app_gui.h"
#include "docframe/gui/form_frame_host.h"
#include "first_start_script.h"
#include "scripted_qt_services.h"
#include "shell/gui/qv_main_frm.h"

class COpenYearFileDlg;
class CQvAppRunner;
class CQvDatabase;
class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace progtest {

inline constexpr const char* kEveryRightOperator = "102";
inline constexpr const char* kNoRightOperator = "103";
inline constexpr const char* kAdministrator = "101";

struct YearFileSpec {
  std::string variant = "bmd";
  std::string folder;  // the account-set folder; the file is "<year>.<variant>" in it
  int year = 2026;
  std::string unitName = "演示单位";
  std::function<void(CQvDatabase&)> fill;  // the test's rows, written after the operators
};

/// Makes the year file and returns its path (empty when it could not be made).
std::string MakeYearFile(const YearFileSpec& spec);
/// Every right code the variant's program lists, in its order.
std::vector<std::string> RightsOfVariant(const std::string& variant);

/// Messages and questions recorded; Yes/No questions take the queued answers (No when
/// none is left), Yes/No/Cancel questions the queued ones too (No when none is left).
/// While `realQuestions` is set, Yes/No/Cancel questions come up as the program's own
/// message boxes, for the test to answer with their buttons.
class FixtureServices : public ScriptedQtServices {
 public:
  Answer AskYesNoCancel(const std::string& text, const std::string& caption) override;
  std::deque<Answer> threeWayAnswers;
  bool realQuestions = false;
};

/// One entry of a menu, tool bar or key as it is shown: the command number carried by
/// the entry, its text, whether it is enabled and checked, and where it was seen.
struct SeenCommand {
  int id = 0;
  QString text;
  bool enabled = false;
  bool checked = false;
  QString where;
};

/// What a step does with a modal dialog it opened; returns false when it did nothing
/// (the default answer follows).
using DialogPolicy = std::function<bool(QWidget* dialog)>;

/// What the fixture does whatever its services and application class; a test makes a
/// BasicProgramFixture (below).
class ProgramFixtureBase {
 public:
  virtual ~ProgramFixtureBase();
  ProgramFixtureBase(const ProgramFixtureBase&) = delete;
  ProgramFixtureBase& operator=(const ProgramFixtureBase&) = delete;

  /// Starts the program on the year file and signs the operator in through the dialog;
  /// false when the program did not come up signed in.
  [[nodiscard]] bool Start(const std::string& yearFile, const std::string& operatorNo,
                           const std::string& password = {});
  /// Starts the program with no year file on its command line: the sign-in dialog comes
  /// up with what the program proposes (the file and operator remembered from the last
  /// sign-in), and `answer` looks at it and answers it by input, once `ready` says so
  /// when given (as qvtest::WhenShown). False when the program did not come up signed in.
  [[nodiscard]] bool StartFromProposal(const std::function<void(COpenYearFileDlg*)>& answer,
                                       const std::function<bool(COpenYearFileDlg*)>& ready = {});
  /// Starts the program of an application class that signs itself in (no dialog), with
  /// the main window width by height when they are given.
  [[nodiscard]] bool StartSignedIn(int width = 0, int height = 0);
  /// Closes every window (changed documents are not saved) and ends the program.
  void Stop();
  /// Ends the guard that closes a dialog left open for 30 s (a test that closes every
  /// dialog itself).
  void StopDialogGuard();

  [[nodiscard]] CBudgetAppGui& App() { return *app_; }
  [[nodiscard]] CQvMainFrm* Frame() const { return frame_; }
  [[nodiscard]] const std::string& Variant() const { return variant_; }

  // --- The template box ------------------------------------------------------------
  [[nodiscard]] QStringList TabLabels() const;
  /// Clicks the tab; false when there is no such tab.
  bool SelectTab(const QString& label);
  /// The window of the selected tab (a template list or the report catalogue).
  [[nodiscard]] QWidget* ModuleWindow() const;
  /// The first-column texts of the selected tab's template list.
  [[nodiscard]] QStringList EntryNames() const;
  /// Clicks the row of the entry in the tab's template list (scrolled into view).
  bool ClickEntry(const QString& tab, const QString& entry);
  /// Clicks the entry's row and presses Enter; the dialogs on the way are answered by
  /// the policy. Waits for the program's answer (the window, a dialog, a message). The
  /// document window that came up, or null.
  QMdiSubWindow* OpenEntry(const QString& tab, const QString& entry, const DialogPolicy& policy = {});
  /// Clicks the entry's row, right-clicks it and clicks 新增 (43004); the dialogs on the
  /// way are answered by the policy. Waits as OpenEntry. The new document's window, or null.
  QMdiSubWindow* NewFromEntry(const QString& tab, const QString& entry, const DialogPolicy& policy = {});

  // --- Document windows ------------------------------------------------------------
  [[nodiscard]] QMdiSubWindow* ActiveWindow() const;
  [[nodiscard]] std::vector<QMdiSubWindow*> Windows() const;
  /// Closes the window with its close key (Ctrl+F4); a save question is answered No.
  void CloseWindow(QMdiSubWindow* window);
  void CloseAllWindows();

  // --- Reading and using menus ------------------------------------------------------
  /// The visible titles of the main menu bar (the document window's menus while one is
  /// current).
  [[nodiscard]] QStringList MenuTitles() const;
  /// Clicks the title in the main menu bar and reads the popup while it is open
  /// (submenus as "title/sub"), then closes it with Escape.
  std::vector<SeenCommand> ReadMenu(const QString& title);
  /// Clicks the title, then the entry with the command number (in a submenu when the
  /// entry is there). False when the entry is not shown or is greyed.
  bool ClickMenuEntry(const QString& title, int id, const DialogPolicy& policy = {});
  /// A real right click at the widget's point: the context menu that comes up is read
  /// and closed with Escape (empty when none came up).
  std::vector<SeenCommand> ReadContextMenu(QWidget* widget, QPoint at);
  /// A real right click, then a click on the entry with the command number.
  bool ClickContextEntry(QWidget* widget, QPoint at, int id, const DialogPolicy& policy = {});
  /// The entries of the tool bars inside the widget (tool bars of document windows
  /// inside the main window are not the main window's).
  [[nodiscard]] static std::vector<SeenCommand> ReadToolBars(QWidget* window, const QString& where);
  /// The entries of one tool bar (nothing while it is hidden).
  [[nodiscard]] static std::vector<SeenCommand> ReadToolBar(QToolBar* bar, const QString& where);
  /// The key sequences of the command entries reachable in the window: the shortcuts of
  /// its actions and of its menus' entries (where is the key's portable text).
  [[nodiscard]] static std::vector<SeenCommand> ReadKeys(QWidget* window);

  /// Presses the key on the widget with the focus in the window (or the window); the
  /// dialogs on the way are answered by the policy.
  void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const DialogPolicy& policy = {});
  /// Runs a step while the dialogs it opens are answered by the policy, then the default;
  /// returns once every dialog it opened is answered and closed and the event queue is
  /// idle (a dialog still open after the deadline is noted in DialogsSeen()).
  void WithDialogs(const std::function<void()>& step, const DialogPolicy& policy = {});
  /// WithDialogs, returning once `effect` holds too (at once when it does); false when it
  /// did not hold within the deadline of an input (wait_for.h).
  bool StepUntil(const std::function<void()>& step, const std::function<bool()>& effect,
                 const DialogPolicy& policy = {});
  /// The dialogs the steps met so far (class and title), for telling why a step failed.
  [[nodiscard]] std::vector<std::string>& DialogsSeen() { return dialogsSeen_; }

 protected:
  ProgramFixtureBase(const ScratchHome& home, std::string variant);
  /// The program's start-up with the arguments (the dialogs it shows answered by what
  /// the caller scheduled); the main window shown, width by height when they are given.
  [[nodiscard]] bool Launch(const std::vector<std::string>& args, int width, int height);
  /// The application object of the test, made once the program's windows are installed.
  [[nodiscard]] virtual std::unique_ptr<CBudgetAppGui> MakeApp() = 0;
  /// The texts the program said, printed when it did not start.
  [[nodiscard]] virtual std::vector<std::string> SaidTexts() const = 0;

 private:
  std::vector<SeenCommand> ReadPopupAfter(const std::function<void()>& opening, const QString& where,
                                           int clickId = 0, bool* clicked = nullptr);
  bool ClickContextEntryUntil(QWidget* widget, QPoint at, int id, const DialogPolicy& policy,
                              const std::function<bool()>& effect);
  [[nodiscard]] QMdiSubWindow* NewWindowSince(const std::vector<QMdiSubWindow*>& before) const;
  // What answers an opening step: a new window, a dialog, or a message.
  [[nodiscard]] std::function<bool()> WindowOrAnswer();

  std::string variant_;
  std::string programPath_;
  std::unique_ptr<QTimer> guard_;
  CFormFrameHost frames_;
  std::unique_ptr<CBudgetAppGui> app_;
  std::unique_ptr<CQvAppRunner> runner_;
  CQvMainFrm* frame_ = nullptr;
  bool started_ = false;
  bool installed_ = false;
  std::vector<std::string> dialogsSeen_;
};

/// The program under test with the test's scripted services (installed for the fixture's
/// life) and application class (made from the variant, or by `make` when given).
template <typename Services = FixtureServices, typename AppClass = CBudgetAppGui>
class BasicProgramFixture : public ProgramFixtureBase {
 public:
  using AppMaker = std::function<std::unique_ptr<AppClass>()>;
  BasicProgramFixture(const ScratchHome& home, std::string variant, AppMaker make = {})
      : ProgramFixtureBase(home, std::move(variant)), make_(std::move(make)) {}
  ~BasicProgramFixture() override { Stop(); }

  /// The first start in a scratch home: the sign-in dialog makes the year 2026 in the
  /// folder ("N.新建", the question answered Yes ahead of the test's answers) and
  /// operator 101 opens it.
  [[nodiscard]] bool StartFirstTime(const std::string& folder, int width = 0, int height = 0) {
    if constexpr (std::is_same_v<typename decltype(ui_.answers)::value_type, bool>) ui_.answers.push_front(true);
    else ui_.answers.push_front(Answer::Yes);
    ScriptNewYearFileAndSignIn(folder, "2026");
    return Launch({}, width, height);
  }

  [[nodiscard]] AppClass& App() { return static_cast<AppClass&>(ProgramFixtureBase::App()); }
  [[nodiscard]] Services& Ui() { return ui_; }

 private:
  std::unique_ptr<CBudgetAppGui> MakeApp() override {
    if (make_) return make_();
    if constexpr (std::is_constructible_v<AppClass, std::string>) return std::make_unique<AppClass>(Variant());
    else return nullptr;
  }
  std::vector<std::string> SaidTexts() const override {
    if constexpr (requires { ui_.Texts(); }) return ui_.Texts();
    else return ui_.texts;
  }

  Services ui_;
  AppMaker make_;
};

using ProgramFixture = BasicProgramFixture<>;

/// Types the text into the widget as a person does: ASCII with keys, other characters as
/// an input method commits them.
void TypeText(QWidget* widget, const QString& text);

/// The operator chosen in the sign-in dialog's list as a person does: Home, then Down
/// until the entry that begins with the number.
void ChooseOperator(QComboBox* operators, const QString& number);

/// Where a person clicks a list row: on the text of its first column, inside the view.
QPoint ItemPoint(QTreeWidget* list, QTreeWidgetItem* item);

/// The entries of a menu as shown now (separators left out, submenus as "where/title").
std::vector<SeenCommand> MenuEntries(QMenu* menu, const QString& where);

}  // namespace progtest
