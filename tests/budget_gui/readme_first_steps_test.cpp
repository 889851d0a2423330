// README's "First steps" as a person follows them on a fresh home, by clicks and keys:
// "N.新建" in the sign-in dialog, the folder typed as the README's example
// "~/Quvane数据/××单位" and the year 2026, "N.新建", Yes, "X.关闭"; back in the sign-in
// dialog the new year and operator 101 are chosen, the empty password, "O.打开"; the main
// window names the unit, the file and the operator; and the next start proposes the same
// file and operator.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "journey_steps.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "scripted_services.h"
#include "shell/gui/book_dir_tree.h"
#include "shell/gui/new_year_file_dlg.h"
#include "shell/gui/open_year_file_dlg.h"
#include "ui/valid_edit.h"
#include "when_shown.h"

class ReadmeFirstStepsTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void firstStepsAsWritten() {
    const std::string file = dir_.File("home") + "/Quvane数据/××单位/2026.bmd";
    {
      progtest::BasicProgramFixture<ScriptedServices> program(*home_, "bmd");
      ScriptedServices& ui = program.Ui();
      ui.QueueAnswer(Answer::Yes);  // "真的要在 … 建立2026年的数据文件吗？" (No is proposed)
      QString selectedYear, chosenOperator;
      const bool started = program.StartFromProposal([&](COpenYearFileDlg* dlg) {
        // 1. "N.新建": the folder as the README types it, the year, "N.新建", "X.关闭".
        qvtest::WhenShown<CNewYearFileDlg>([](CNewYearFileDlg* made) {
          journey::TypeOver(made->FolderEdit(), QStringLiteral("~/Quvane数据/××单位"));
          journey::TypeOver(made->YearEdit(), QStringLiteral("2026"));
          QTest::mouseClick(made->NewButton(), Qt::LeftButton);
          journey::Click(made, QStringLiteral("X.关闭"));
        });
        QTest::mouseClick(dlg->NewButton(), Qt::LeftButton);
        // 2. The new year selected, 101 in the list, the password left empty, "O.打开".
        if (QTreeWidgetItem* item = dlg->Tree()->currentItem()) selectedYear = item->text(0);
        chosenOperator = dlg->Operators()->currentText();
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      });
      QVERIFY2(started, ui.Texts().empty() ? "" : ui.Texts().back().c_str());
      QCOMPARE(ui.Texts().front(), "真的要在：\n" + dir_.File("home") + "/Quvane数据/××单位\n位置下建立2026年的数据文件吗？");
      QCOMPARE(selectedYear, QStringLiteral("2026 年"));
      QCOMPARE(chosenOperator, QStringLiteral("101 管理员"));
      // 3. The title names the unit and the file, the status bar the operator.
      QCOMPARE(program.Frame()->windowTitle(), QString::fromStdString("Quvane部门预算软件(A4.6)：××单位(" + file + ")"));
      QCOMPARE(program.Frame()->OperatorPane()->text(), QStringLiteral("操作：101,管理员"));
    }
    // "The next start proposes the same file and operator."
    progtest::ProgramFixture program(*home_, "bmd");
    std::string proposed;
    QString proposedOperator;
    QVERIFY(program.StartFromProposal([&](COpenYearFileDlg* dlg) {
      if (!dlg->Tree()->GetSelectedFile(proposed)) proposed.clear();
      proposedOperator = dlg->Operators()->currentText();
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    }));
    QCOMPARE(proposed, file);
    QCOMPARE(proposedOperator, QStringLiteral("101 管理员"));
  }
};

QTEST_MAIN(ReadmeFirstStepsTest)
#include "readme_first_steps_test.moc"
