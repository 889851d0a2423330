/*
 * Checks how walks over the modules combine the answers of their window sides, and how a stored
 * font converts to a QFont and back. The modules write their number and the call into one shared
 * list, so a compare shows the order across modules and also which of them were not asked.
 */
#include <QtTest>

#include "foundation/db/qv_database.h"
#include "foundation/qv_tool.h"
#include "ui/log_font_qt.h"
#include "shell/gui/qv_data_type_windows.h"
#include "shell/qv_app.h"

namespace {

// A module with both halves that records what the window side was asked.
struct WindowModule : CQvDataType, CQvDataTypeWindows {
  WindowModule(int id, QStringList& log) : log_(log) { moduleId_ = id; }
  void RegisterTemplates() override { RegisterTemplate(nullptr); }
  void OpenTables(CQvDatabase&) override { Record("open"); }
  bool CreateModuleWindow(QWidget* box) override {
    Record("create");
    // Made even when the answer is false. The box is its parent and deletes it.
    window_ = new QWidget(box);
    return createAnswer;
  }
  void LoadWindowState() override { Record("load"); }
  void RefreshWindow() override { Record("refresh"); }
  bool OpenLogView() override {
    Record("log");
    return logAnswer;
  }
  void Record(const char* what) { log_ << QString("%1 %2").arg(moduleId_).arg(what); }

  bool createAnswer = true;
  bool logAnswer = false;
  // A reference to the slot's list, which is declared before the app and so outlives the modules.
  QStringList& log_;
};

}  // namespace

class ModuleWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void walksUseTheCombinationRules() {
    QStringList log;
    CQvApp app;
    auto* a = static_cast<WindowModule*>(app.CreateModule(std::make_unique<WindowModule>(12, log)));
    auto* b = static_cast<WindowModule*>(app.CreateModule(std::make_unique<WindowModule>(3, log)));
    app.CreateModule(std::make_unique<WindowModule>(1, log));
    QWidget box;

    b->createAnswer = false;
    QVERIFY(!CreateModuleWindows(app.Modules(), &box));
    // The walk stops at the first false: module 1 is not asked.
    QCOMPARE(log, QStringList({"12 create", "3 create"}));
    QCOMPARE(a->GetBoxWindow()->parentWidget(), &box);

    log.clear();
    b->logAnswer = true;
    QVERIFY(OpenLogViewOfModules(app.Modules()));
    // Here the first true ends the walk.
    QCOMPARE(log, QStringList({"12 log", "3 log"}));

    log.clear();
    CQvDatabase yearDb;  // the modules never open it
    OpenModulesAfterSignIn(app.Modules(), yearDb);
    // Each module finishes open, load and refresh before the next begins.
    QCOMPARE(log, QStringList({"12 open", "12 load", "12 refresh", "3 open", "3 load", "3 refresh", "1 open",
                               "1 load", "1 refresh"}));

    // The number is an index into the modules, not a module number: 1 finds module 3, while -1 and
    // 3 lie outside the three entries.
    QCOMPARE(GetCurrentDataType(app.Modules(), 1), static_cast<CQvDataType*>(b));
    QVERIFY(GetCurrentDataType(app.Modules(), -1) == nullptr);
    QVERIFY(GetCurrentDataType(app.Modules(), 3) == nullptr);
  }

  void fontConversionKeepsStoredMembers() {
    QvLogFont f;
    CQvTool().GetDefaultFont(f);
    f.height = -29;
    f.weight = 700;
    f.italic = true;
    f.faceName = "黑体";
    QFont q = ToQFont(f);
    QCOMPARE(q.pixelSize(), 29);
    QCOMPARE(q.weight(), QFont::Bold);
    QVERIFY(q.italic());
    QCOMPARE(q.family(), QString("黑体"));
    // The old record is passed along to supply the members that a QFont can't carry.
    QCOMPARE(FromQFont(q, f), f);

    QFont points("Some Family With A Very Long Name That Goes On And On Past Sixty Bytes");
    points.setPointSize(12);
    QvLogFont back = FromQFont(points);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, stored as a negative height.
    QCOMPARE(back.height, -16);
    QCOMPARE(back.charSet, kGb2312CharSet);
    // The family name above has 70 bytes, so it must be cut.
    QVERIFY(back.faceName.size() <= 60);
  }
};

QTEST_MAIN(ModuleWindowsTest)
#include "module_windows_test.moc"
