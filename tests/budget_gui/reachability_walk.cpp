// Every command a person can reach, in each variant of the program: the program starts
// on a prepared year file (once without rows, once with content of every kind: vouchers,
// a reviewed and an unreviewed slip, an indicator document, a department budget table
// with rows, a report), signed in as the operator holding every right of the variant and
// as the one holding none (and, for the main window and the log, as the administrator).
// The walk (reachability_walker.h) reads every menu, bar and right-click menu of every
// window and of the dialogs the table names; the run of the every-right operator on the
// file with content also presses every key the menus show from every kind of focus of
// every window (reachability_keys.h).
//
// What it saw is compared with the command table (data/commands.tsv, format in
// command_table.h; reachability_compare.h): a row missing, of another caption, enabled
// against its rule, a command on no menu found, a row whose place no run visited, a key
// that did not work from a focus: each fails. Rows that wait for another piece of work
// are told, not failed. Each variant is its own test (the variant's name is the test
// function); it writes its lines to reachability.<variant>.tsv in the build folder (also
// when it fails, with the runs it made), which the test budget_gui.reachability.tsv joins
// into reachability.tsv.
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "command_table.h"
#include "foundation/db/qv_database.h"
#include "program_fixture.h"
#include "reachability_compare.h"
#include "reachability_content.h"
#include "reachability_fill.h"
#include "reachability_walker.h"
#include "temp_dir.h"

using progtest::CommandRow;
using progtest::RuleState;
using progtest::Run;

class ReachabilityWalk : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<ScratchHome> home_;
  std::vector<CommandRow> table_;

  void WalkVariant(const std::string& variant) {
    // This walk's lines, and none of an earlier one, are what the join finds.
    const std::string lines = std::string(QV_BUILD_FOLDER) + "/reachability." + variant + ".tsv";
    std::filesystem::remove(lines);
    std::vector<Run> runs;
    // Why the walk ended before its last run; the runs before it are still compared and
    // written.
    std::string stopped;
    for (const bool filled : {false, true}) {
      if (!stopped.empty()) break;
      progtest::YearFileSpec spec;
      spec.variant = variant;
      spec.folder = dir_.File("home/Quvane数据/" + variant + (filled ? "有数" : "空"));
      if (filled) spec.fill = [variant](CQvDatabase& db) { FillEveryKind(db, variant); };
      const std::string file = progtest::MakeYearFile(spec);
      if (file.empty()) {
        stopped = variant + ": the year file " + spec.folder + " could not be made";
        break;
      }
      if (filled) {
        progtest::ProgramFixture program(*home_, variant);
        if (!program.Start(file, progtest::kEveryRightOperator)) {
          stopped = variant + ": the program did not come up signed in for the content" + Seen(program);
          break;
        }
        const std::string fault = progtest::MakeContent(program, variant);
        program.Stop();
        if (!fault.empty()) {
          stopped = variant + ": " + fault;
          break;
        }
      }
      for (const char* op : {progtest::kEveryRightOperator, progtest::kNoRightOperator, progtest::kAdministrator}) {
        const bool mainOnly = std::string(op) == progtest::kAdministrator;
        if (mainOnly && filled) continue;
        Run run;
        run.variant = variant;
        run.operatorNo = op;
        run.filled = filled;
        run.mainOnly = mainOnly;
        progtest::ProgramFixture program(*home_, variant);
        if (!program.Start(file, op)) {
          stopped = progtest::RunName(run) + ": the program did not come up signed in" + Seen(program);
          break;
        }
        // The keys are pressed in the fullest run, and in the administrator's (the log).
        const bool keys = (filled && run.operatorNo == progtest::kEveryRightOperator) || mainOnly;
        progtest::Walker(program, run, table_, keys).Walk();
        program.Stop();
        for (const std::string& entry : run.notOpened)
          qInfo("%s: %s did not open", progtest::RunName(run).c_str(), entry.c_str());
        runs.push_back(std::move(run));
      }
    }
    progtest::Comparison comparison(table_, runs);
    comparison.Check();
    {
      std::ofstream out(lines + ".part");
      for (const std::string& line : comparison.lines) out << line << "\n";
    }
    std::filesystem::rename(lines + ".part", lines);
    for (const std::string& w : comparison.waiting) qInfo("waits: %s", w.c_str());
    QVERIFY2(stopped.empty(), stopped.c_str());
    for (const std::string& f : comparison.failures) qWarning("%s", f.c_str());
    qInfo("%s: %d missing, %d wrongly enabled or greyed, %d captions, %d on no menu but found, %d not visited, "
          "%d of %d keys not working, %d offered with no handler, %zu waiting, %d seen beyond the table",
          variant.c_str(), comparison.missing, comparison.wronglyEnabled, comparison.captions, comparison.unlisted,
          comparison.notVisited, comparison.keysFailed, comparison.keysPressed, comparison.unrouted,
          comparison.waiting.size(), comparison.extra);
    QVERIFY2(comparison.failures.empty(), (variant + ": differences from the command table").c_str());
  }

  // What the program said and the dialogs it showed, for a start that failed.
  static std::string Seen(progtest::ProgramFixture& program) {
    std::string seen;
    for (const std::string& d : program.DialogsSeen()) seen += " [" + d + "]";
    for (const std::string& t : program.Ui().texts) seen += " \"" + t + "\"";
    return seen;
  }

 private slots:
  void initTestCase() {
    home_ = std::make_unique<ScratchHome>(dir_);
    std::string fault;
    table_ = progtest::ReadCommandTable(QV_COMMAND_TABLE, fault);
    QVERIFY2(fault.empty(), fault.c_str());
    QVERIFY(!table_.empty());
  }

  void cleanupTestCase() { home_.reset(); }

  void ruleReading() {
    RuleState state;
    state.terms["editable"] = true;
    state.hasRight = [](const std::string& code) { return code == "0112"; };
    std::string fault;
    QCOMPARE(progtest::EvaluateRule("editable & r:0112", state, fault), std::optional<bool>(true));
    QCOMPARE(progtest::EvaluateRule("!editable | r:0113", state, fault), std::optional<bool>(false));
    QCOMPARE(progtest::EvaluateRule("(text | editable) & !(r:0113)", state, fault), std::optional<bool>(true));
    QCOMPARE(progtest::EvaluateRule("?", state, fault), std::optional<bool>());
    QVERIFY(!progtest::EvaluateRule("editable &", state, fault).has_value());
    QVERIFY(!fault.empty());
    QVERIFY(progtest::PlaceMatches("doc:*:context", "doc:记账凭证:context"));
    QVERIFY(progtest::PlaceMatches("doc:分类账|明细账:文件(&F)", "doc:明细账:文件(&F)"));
    QVERIFY(!progtest::PlaceMatches("doc:分类账|明细账:文件(&F)", "doc:记账凭证:文件(&F)"));
    QVERIFY(!progtest::PlaceMatches("doc:*!记账凭证:context", "doc:记账凭证:context"));
    QVERIFY(progtest::PlaceMatches("doc:*!记账凭证:context", "doc:分类账:context"));
    QVERIFY(progtest::PlaceMatches("doc:@国库:设置(&S)", "doc:分类账:设置(&S)", {{"分类账", "国库"}}));
    QVERIFY(!progtest::PlaceMatches("doc:@预算:设置(&S)", "doc:分类账:设置(&S)", {{"分类账", "国库"}}));
    QVERIFY(progtest::PlaceMatches("doc:*:menu", "doc:分类账:编辑(&E)"));
    QVERIFY(!progtest::PlaceMatches("doc:*:menu", "doc:分类账:context"));
    QVERIFY(progtest::PlaceMatches("tab:预算|国库:context", "tab:国库:context"));
    QVERIFY(progtest::PlaceMatches("report:menu", "report:报表(&R)/子菜单"));
    QVERIFY(progtest::PlaceMatches("dialog:43802:list", "dialog:43802:list"));
    QVERIFY(!progtest::PlaceMatches("dialog:43802:list", "dialog:43815:list"));
    std::string rest;
    QCOMPARE(progtest::PresenceOf("[units] deep&!admin", rest), std::string("units"));
    QCOMPARE(rest, std::string("deep&!admin"));
  }

  // A row whose place no run visited fails as "not visited", and so does a row naming two
  // windows that were both offered for the one not visited; a key shown on a menu that
  // did nothing fails with what it did; an entry offered with no handler behind it fails
  // once, however often it was seen.
  void nothingPassesUnseen() {
    std::string fault;
    const std::vector<CommandRow> table = [] {
      std::vector<CommandRow> rows(3);
      rows[0].line = 1;
      rows[0].where = "doc:记账凭证:list";
      rows[0].id = 43007;
      rows[0].rule = "1";
      rows[1].line = 2;
      rows[1].where = "main:文件(&F)";
      rows[1].id = 57600;
      rows[1].rule = "1";
      rows[2].line = 3;
      rows[2].where = "doc:记账凭证|计提统筹:context";
      rows[2].id = 43502;
      rows[2].rule = "1";
      return rows;
    }();
    Run run;
    run.variant = "xyz";
    run.operatorNo = progtest::kEveryRightOperator;
    run.filled = true;
    run.places.push_back({"main:文件(&F)", RuleState{}, "menu 文件(&F)", 1});
    run.seen.push_back({"main:文件(&F)", 57600, "", true, RuleState{}, 1, "menu 文件(&F)"});
    run.entryTabs = {{"记账凭证", "账务"}, {"计提统筹", "账务"}};
    run.places.push_back({"doc:记账凭证:context", RuleState{}, "right-click", 2});
    run.seen.push_back({"doc:记账凭证:context", 43502, "", true, RuleState{}, 2, "right-click"});
    run.keys.push_back({"doc:记账凭证", "Ctrl+N", 57600, "新建(&N)\tCtrl+N", "grid cell", true, false, "no command ran"});
    for (int visit : {2, 3})
      run.seen.push_back({"doc:记账凭证:context", 43013, "按子目汇总", false, RuleState{}, visit, "right-click", false});
    const std::vector<Run> runs{run};
    progtest::Comparison comparison(table, runs);
    comparison.Check();
    QCOMPARE(comparison.notVisited, 2);
    QCOMPARE(comparison.keysFailed, 1);
    QCOMPARE(comparison.missing, 0);
    QCOMPARE(comparison.unrouted, 1);
    QCOMPARE(static_cast<int>(comparison.failures.size()), 4);
    QVERIFY(std::any_of(comparison.failures.begin(), comparison.failures.end(), [](const std::string& f) {
      return f == "xyz/102/rows 43013 doc:记账凭证:context (按子目汇总): offered, but no handler takes it";
    }));
    QVERIFY(std::any_of(comparison.failures.begin(), comparison.failures.end(), [](const std::string& f) {
      return f == "xyz line 3 43502 doc:计提统筹:context: not visited";
    }));
  }

  void bmd() { WalkVariant("bmd"); }
  void xyz() { WalkVariant("xyz"); }
  void ywd() { WalkVariant("ywd"); }
};

QTEST_MAIN(ReachabilityWalk)
#include "reachability_walk.moc"
