// The document-properties sheet (文档属性) in the running program, opened from the right-click
// menu of an entry of the template list, as operator 102 on a year file of "bmd": a
// 栏头行数 typed beyond what a head may have is refused with its message when 确认 is
// clicked, instead of being put back silently.

#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include "docframe/gui/qv_public_sheet_dlg.h"
#include "journey_steps.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "wait_for.h"

namespace {

constexpr int kProperties = 43405;

}  // namespace

class PropertiesSheetInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  // 0 and 11 typed into 栏头行数 of 部门预算表's sheet, each followed by a click on 确认:
  // "栏头行数不合适，返回修改。", the sheet open on its first page with the number as typed
  // and the focus in the box; the stored head keeps its rows.
  void aHeadRowCountBeyondItsRangeIsRefusedWithItsMessage() {
    const std::string file = journey::YearFileOf("bmd", dir_.File("home/Quvane数据/栏头单位"), {});
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "bmd");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QVERIFY(program.ClickEntry(QStringLiteral("预算"), QStringLiteral("部门预算表")));
    auto* templates = qobject_cast<QTreeWidget*>(program.ModuleWindow());
    QVERIFY(templates != nullptr && templates->currentItem() != nullptr);

    struct Seen {
      std::vector<std::string> said;
      bool open = false;
      QString inBox;
      bool focusInBox = false;
    };
    std::vector<Seen> seen;
    bool shown = false;
    int shownRows = -1;
    QVERIFY(program.ClickContextEntry(templates->viewport(), progtest::ItemPoint(templates, templates->currentItem()),
                                      kProperties, [&](QWidget* w) {
      auto* sheet = qobject_cast<CQvPublicSheetDlg*>(w);
      if (sheet == nullptr) return false;
      shown = true;
      auto* rows = sheet->findChild<QSpinBox*>(QStringLiteral("headRows"));
      auto* edit = rows != nullptr ? rows->findChild<QLineEdit*>() : nullptr;
      if (edit == nullptr) return false;
      shownRows = rows->value();
      for (const QString typed : {QStringLiteral("0"), QStringLiteral("11")}) {
        program.Ui().texts.clear();
        journey::TypeOver(edit, typed);
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
        qvtest::SettleEvents();
        seen.push_back({program.Ui().texts, sheet->isVisible(), edit->text(),
                        QApplication::focusWidget() == edit || QApplication::focusWidget() == rows});
      }
      journey::Shot(sheet, "properties-head-rows.png");
      QTest::keyClick(sheet, Qt::Key_Escape);
      return true;
    }));
    QVERIFY(shown);
    QCOMPARE(seen.size(), std::size_t(2));
    for (const Seen& s : seen) {
      QCOMPARE(s.said, std::vector<std::string>{"栏头行数不合适，返回修改。"});
      QVERIFY(s.open);
      QVERIFY(s.focusInBox);
    }
    QCOMPARE(seen[0].inBox, QStringLiteral("0"));
    QCOMPARE(seen[1].inBox, QStringLiteral("11"));
    QVERIFY(shownRows > 0);
    QCOMPARE(journey::Rows(file, "Select nTopNum From QvFormList Where nFlag=235 And nForm=0"),
             QString::number(shownRows));
    program.Stop();
  }
};

QTEST_MAIN(PropertiesSheetInProgramTest)

#include "properties_sheet_in_program_test.moc"
