// 系统 → 整理当前年度数据文件 as the administrator meets it: the work runs off the window's
// thread under the program's wait box, which shows how far it is and offers 取消, while
// the windows go on painting; 取消 leaves the file as it was.
#include <cstdlib>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "large_year_file.h"
#include "menu_input.h"
#include "other_program.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "scripted_services.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/system_commands.h"
#include "wait_box_input.h"
#include "wait_for.h"

namespace {

// A file whose compaction takes a while and gives pages back.
void FillLarge(CQvDatabase& db) { progtest::AddLargeSettings(db, 150000, true); }

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The wait box on the screen, null when none shows.
QWidget* ShownWaitBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("CWaitBox") && w->isVisible()) return w;
  return nullptr;
}

// The texts of the box's labels, joined.
QString BoxTexts(QWidget* box) {
  QStringList texts;
  for (QLabel* label : box->findChildren<QLabel*>())
    if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
  return texts.join('|');
}

// A window that counts its paints.
class PaintCounter : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

class CompactionInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  // While a large year file is compacted, the wait box shows what is done and how far it
  // is, with 取消, and the windows' timers run and they paint, again and again; the file
  // comes out smaller with every row.
  void theWindowsPaintWhileTheYearFileIsCompacted() {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File("home/Quvane数据/整理大文件");
    spec.fill = FillLarge;
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    const auto before = std::filesystem::file_size(file);
    progtest::BasicProgramFixture<ScriptedServices> program(*home_, "bmd");
    ScriptedServices& ui = program.Ui();
    QVERIFY(program.Start(file, progtest::kAdministrator));

    PaintCounter probe;
    probe.resize(80, 40);
    probe.show();
    QVERIFY(qvtest::WaitExposed(&probe));
    int ticks = 0;
    int paintsAtFirstTick = -1;
    QString shown;
    bool cancelOffered = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* box = ShownWaitBox();
      if (box == nullptr) return;
      ++ticks;
      if (paintsAtFirstTick < 0) paintsAtFirstTick = probe.paints;
      shown = BoxTexts(box);
      if (QPushButton* cancel = qvtest::ShownWaitCancel()) cancelOffered = cancelOffered || cancel->window() == box;
      // A picture of the box over the window, for a person to look at.
      if (const char* shots = std::getenv("QV_SHOT_DIR"); shots != nullptr && ticks == 3) {
        program.Frame()->grab().save(QString(shots) + "/compaction-window.png");
        box->grab().save(QString(shots) + "/compaction-wait-box.png");
      }
      probe.update();
    });
    timer.start(5);
    QVERIFY(qvtest::ClickMenuCommand(program.Frame()->menuBar(), qvcmd::kCompactDataFile));
    timer.stop();

    QCOMPARE(ui.shown.size(), std::size_t{1});
    QVERIFY2(ui.shown[0].text.rfind("当前年度文件：“" + file + "”\n", 0) == 0, ui.shown[0].text.c_str());
    QVERIFY2(ticks >= 3, qPrintable(QStringLiteral("timer ticks under the box: %1").arg(ticks)));
    QVERIFY2(paintsAtFirstTick >= 0 && probe.paints >= paintsAtFirstTick + 2,
             qPrintable(QStringLiteral("paints under the box: %1").arg(probe.paints - paintsAtFirstTick)));
    QVERIFY(cancelOffered);
    QVERIFY2(shown.startsWith(QStringLiteral("正在整理当前年度数据文件，请稍候……|已完成 ")), qPrintable(shown));
    program.Stop();
    QVERIFY(std::filesystem::file_size(file) < before);
    CQvDatabase db;
    QVERIFY(OpenDatabase(&db, file));
    QCOMPARE(SqlLong(&db, "Select Count(*) From SysCsTab Where CS=7777"), 100000L);
    bool sound = true;
    try {
      db.CheckIntegrity();
    } catch (const CQvDbException& e) {
      sound = false;
      qWarning("%s", e.what());
    }
    QVERIFY(sound);
  }

  // 取消 while the compaction waits to write the copy in (another program is writing)
  // leaves the file as it was, byte for byte, and says it was the person's choice.
  void cancelLeavesTheYearFileAsItWas() {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File("home/Quvane数据/整理取消");
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    progtest::BasicProgramFixture<ScriptedServices> program(*home_, "bmd");
    ScriptedServices& ui = program.Ui();
    QVERIFY(program.Start(file, progtest::kAdministrator));
    testfaults::OtherProgram writer(file);
    QCOMPARE(writer.Run("BEGIN IMMEDIATE"), std::string("ok"));
    const std::string bytes = Bytes(file);
    QString boxText;
    qvtest::AtTurns cancel([&] {
      QPushButton* button = qvtest::ShownWaitCancel();
      if (button == nullptr) return false;
      boxText = BoxTexts(button->window());
      // The box may show before its first figure of progress; either way it is the
      // compaction's own box that is answered.
      if (!boxText.startsWith(QStringLiteral("正在整理当前年度数据文件，请稍候……"))) return false;
      QTest::mouseClick(button, Qt::LeftButton);
      return true;
    });
    QVERIFY(qvtest::ClickMenuCommand(program.Frame()->menuBar(), qvcmd::kCompactDataFile));
    QVERIFY(cancel.Done());
    // The compaction's own box, not that of a lock wait.
    QVERIFY2(boxText.startsWith(QStringLiteral("正在整理当前年度数据文件，请稍候……")), qPrintable(boxText));
    QCOMPARE(ui.shown.size(), std::size_t{1});
    QCOMPARE(ui.shown[0].text, std::string("当前年度文件没有整理：操作已取消，文件没有改变。"));
    QCOMPARE(ui.shown[0].icon, MessageIcon::Information);
    QCOMPARE(writer.Run("ROLLBACK"), std::string("ok"));
    QVERIFY(Bytes(file) == bytes);
    program.Stop();
  }
};

QTEST_MAIN(CompactionInProgramTest)
#include "compaction_in_program_test.moc"
