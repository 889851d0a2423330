// What the sign-in dialog proposes when the program starts with no file named: the year
// file and operator of the last sign-in of that program, whatever was done in between —
// the treasury variant's program signed in on its own kind of file, a file outside the
// data folder, another operator chosen by signing in again (文件 → 操作环境注册). Each
// start is the real program in the same scratch home, answered by keys and clicks.
#include <QComboBox>
#include <QtTest>

#include "journey_steps.h"
#include "other_program.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "shell/gui/book_dir_tree.h"
#include "shell/gui/open_year_file_dlg.h"
#include "wait_box_input.h"

namespace {

// What the dialog shows when it comes up: the year file selected in the tree (empty when
// only a folder is selected) and the operator chosen in the list.
struct Proposal {
  QString file;
  QString operatorText;
};

// Every message with its picture.
struct PictureServices : progtest::FixtureServices {
  std::vector<MessageIcon> icons;
  void Message(const std::string& text, const std::string& caption, MessageIcon icon) override {
    icons.push_back(icon);
    progtest::FixtureServices::Message(text, caption, icon);
  }
};

}  // namespace

class NextStartProposalTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  // Starts the variant's program with nothing on its command line and reads what the
  // sign-in dialog proposes; the dialog is then answered with 取消, which ends the start.
  Proposal Proposed(const std::string& variant) {
    Proposal seen;
    progtest::ProgramFixture program(*home_, variant);
    const bool started = program.StartFromProposal([&](COpenYearFileDlg* dlg) {
      std::string file;
      if (dlg->Tree()->GetSelectedFile(file)) seen.file = QString::fromStdString(file);
      seen.operatorText = dlg->Operators()->currentText();
      journey::Click(dlg, QStringLiteral("X.取消"));
    });
    if (started) qWarning("the program signed in although the dialog was cancelled");
    return seen;
  }

  static Proposal Shown(COpenYearFileDlg* dlg) {
    Proposal seen;
    std::string file;
    if (dlg->Tree()->GetSelectedFile(file)) seen.file = QString::fromStdString(file);
    seen.operatorText = dlg->Operators()->currentText();
    return seen;
  }

  std::string File(const std::string& variant, const std::string& folder) {
    progtest::YearFileSpec spec;
    spec.variant = variant;
    spec.folder = folder;
    return progtest::MakeYearFile(spec);
  }

 private slots:
  // The unit's program and the treasury variant's program are used in turns: each
  // proposes its own last file, not the other's (whose folder alone it showed before).
  void eachProgramProposesItsOwnLastFile() {
    const std::string treasury = File("xyz", dir_.File("home/Quvane数据/国库"));
    const std::string unit = File("bmd", dir_.File("home/Quvane数据/教育局"));
    QVERIFY(!treasury.empty() && !unit.empty());
    {
      progtest::ProgramFixture program(*home_, "xyz");
      QVERIFY(program.Start(treasury, progtest::kEveryRightOperator));
    }
    {
      progtest::ProgramFixture program(*home_, "bmd");
      QVERIFY(program.Start(unit, progtest::kNoRightOperator));
    }
    const Proposal xyz = Proposed("xyz");
    QCOMPARE(xyz.file, QString::fromStdString(treasury));
    QCOMPARE(xyz.operatorText, QStringLiteral("102 全权"));
    const Proposal bmd = Proposed("bmd");
    QCOMPARE(bmd.file, QString::fromStdString(unit));
    QCOMPARE(bmd.operatorText, QStringLiteral("103 无权"));
  }

  // A file outside the data folder, and another operator chosen by signing in again.
  void aFileElsewhereAndASignInAgain() {
    const std::string elsewhere = File("bmd", dir_.File("U盘/单位账套"));
    QVERIFY(!elsewhere.empty());
    {
      progtest::ProgramFixture program(*home_, "bmd");
      QVERIFY(program.Start(elsewhere, progtest::kEveryRightOperator));
      journey::SignInAgain(program, QStringLiteral("103"));
    }
    const Proposal seen = Proposed("bmd");
    QCOMPARE(seen.file, QString::fromStdString(elsewhere));
    QCOMPARE(seen.operatorText, QStringLiteral("103 无权"));
  }

  // Another program holds the last year file locked when the program starts: the dialog
  // shows at once with that year chosen and waits for the file under the wait box; 取消
  // there is the person's choice, told once as the other waits tell it, with the
  // information picture. Let go during the wait, the file's operators are listed with
  // the last one chosen.
  void aLockedLastFileIsWaitedForInTheDialog() {
    const std::string file = File("bmd", dir_.File("home/Quvane数据/锁定单位"));
    QVERIFY(!file.empty());
    {
      progtest::ProgramFixture program(*home_, "bmd");
      QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    }
    testfaults::OtherProgram other(file);
    QCOMPARE(other.Run("BEGIN EXCLUSIVE"), std::string("ok"));
    {
      // The person presses 取消 of the box over the dialog (pictures of both on request).
      qvtest::AtTurns person([] {
        QPushButton* cancel = qvtest::ShownWaitCancel();
        if (cancel == nullptr) return false;
        if (const QByteArray shots = qgetenv("QV_SHOT_DIR"); !shots.isEmpty()) {
          for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<COpenYearFileDlg*>(w) != nullptr && w->isVisible())
              w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/sign_in_locked_dialog.png"));
          cancel->window()->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/lock_wait_box.png"));
        }
        QTest::mouseClick(cancel, Qt::LeftButton);
        return true;
      });
      progtest::BasicProgramFixture<PictureServices> program(*home_, "bmd");
      Proposal seen;
      std::vector<std::string> said;
      std::vector<MessageIcon> pictures;
      const bool started = program.StartFromProposal(
          [&](COpenYearFileDlg* dlg) {
            seen = Shown(dlg);
            said = program.Ui().texts;
            pictures = program.Ui().icons;
            journey::Click(dlg, QStringLiteral("X.取消"));
          },
          [&](COpenYearFileDlg*) { return !program.Ui().texts.empty(); });
      QVERIFY(!started);
      QVERIFY(person.Done());
      QCOMPARE(seen.file, QString::fromStdString(file));
      QCOMPARE(seen.operatorText, QString());
      QCOMPARE(said, std::vector<std::string>{"操作已取消，数据没有读取。"});  // the look only read
      QCOMPARE(pictures, std::vector<MessageIcon>{MessageIcon::Information});
    }
    {
      qvtest::AtTurns letGo([&] { return qvtest::ShownWaitCancel() != nullptr && other.Run("ROLLBACK") == "ok"; });
      progtest::ProgramFixture program(*home_, "bmd");
      Proposal seen;
      const bool started = program.StartFromProposal(
          [&](COpenYearFileDlg* dlg) {
            seen = Shown(dlg);
            journey::Click(dlg, QStringLiteral("X.取消"));
          },
          [](COpenYearFileDlg* dlg) { return dlg->Operators()->count() > 0; });
      QVERIFY(!started);
      QVERIFY(letGo.Done());
      QCOMPARE(seen.file, QString::fromStdString(file));
      QCOMPARE(seen.operatorText, QStringLiteral("102 全权"));
      QVERIFY(program.Ui().texts.empty());
    }
  }
};

QTEST_MAIN(NextStartProposalTest)
#include "next_start_proposal_test.moc"
