// The rows of a new indicator document in the running program (variant "xyz", operator
// 102, the treasury module's level lengths: accounts 3-2-2, categories and units one digit
// first), typed into its grid by keys:
// - 自动生成 of the body text on the new, unsaved document tells the unit, the amount in
//   万元 and the account path of its rows, also while a row still lacks a code the save
//   asks for (its 指标类别 here); it gave "：\n现下达指标。" with none of them;
// - the indicator-category chooser (F2 on a 指标类别 cell holding 1) lists the one-digit
//   categories and shows their level length, 1, the length of the code it proposes for a
//   new category (it showed 2, the length of the level below).

#include <QComboBox>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "docframe/gui/grid_widget.h"
#include "doubleentry/gui/sub_account_item_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/db/qv_database.h"
#include "indicators/doc_number_words.h"
#include "indicators/gui/yszb_child_frm.h"
#include "indicators/gui/yszb_form_view.h"
#include "indicators/yszb_doc.h"
#include "journey_steps.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "ui/valid_edit.h"
#include "when_shown.h"

namespace {

// Year file 2026 of "xyz": a unit, a category and a three-level account path.
std::string YearFile(const TempDir& dir, const std::string& folder) {
  return journey::YearFileOf("xyz", dir.File("home/" + folder), [](CQvDatabase& db) {
    (void)qvind::InsertDocNumberWord("财预", db);
    for (auto [code, name] : {std::pair{"9101", "第一中学"}, {"61", "基本支出"}, {"3201", "教育支出"},
                              {"320101", "普通教育"}, {"32010101", "小学教育"}})
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
  });
}

// A new 支出指标文书（一） from the 预算 tab (新增 on its entry).
CYsZbChildFrm* NewExpenditureDocument(progtest::ProgramFixture& program) {
  QMdiSubWindow* window = program.NewFromEntry(QStringLiteral("预算"), QStringLiteral("支出指标文书（一）"));
  return qobject_cast<CYsZbChildFrm*>(window);
}

// The cell of the column code in row 0 clicked and the text typed; Tab leaves it.
void TypeInto(CYsZbChildFrm* window, int code, const QString& text) {
  auto* doc = dynamic_cast<CYsZbDoc*>(window->Document());
  const int col = doc->ColumnOf(code);
  QVERIFY2(col >= 0, qPrintable(QString::number(code)));
  journey::ClickCell(window->Grid(), 0, col);
  QTest::keyClicks(window->Grid(), text);
  QTest::keyClick(window->Grid(), Qt::Key_Tab);
}

}  // namespace

class IndicatorDocRowsTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void theBodyOfANewDocumentTellsItsRows() {
    const std::string file = YearFile(dir_, "正文");
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    CYsZbChildFrm* window = NewExpenditureDocument(program);
    QVERIFY(window != nullptr);
    // Unit, account and amount typed; the category left for later.
    TypeInto(window, qvind::kColUnit, QStringLiteral("101"));
    TypeInto(window, qvind::kColAccount, QStringLiteral("2010101"));
    TypeInto(window, qvind::kColAmount, QStringLiteral("100000"));

    CYsZbFormView* form = window->HeadForm();
    auto* generate = qobject_cast<QPushButton*>(form->Control(1049));
    auto* body = qobject_cast<QPlainTextEdit*>(form->Control(1014));
    QVERIFY(generate != nullptr && body != nullptr);
    QVERIFY(generate->isEnabled());
    QTest::mouseClick(generate, Qt::LeftButton);
    const QString text = body->toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("第一中学：\n    现下达指标10万元，此款列入：（201类）教育支出、（01款）普通教育、"
                                            "（01项）小学教育。\n")),
             qPrintable(text));
    journey::Shot(program.Frame(), "indicator-new-body-generated.png");
    program.Stop();
  }

  void theCategoryChooserShowsTheLengthOfTheLevelItLists() {
    const std::string file = YearFile(dir_, "类别");
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    CYsZbChildFrm* window = NewExpenditureDocument(program);
    QVERIFY(window != nullptr);
    TypeInto(window, qvind::kColCategory, QStringLiteral("1"));

    QString group, length, proposed;
    QStringList listed;
    qvtest::WhenShown<CSubAccountTableDlg>([&](CSubAccountTableDlg* dlg) {
      group = dlg->GroupCombo()->currentText();
      length = dlg->LengthCombo()->currentText();
      for (int i = 0; i < dlg->List()->topLevelItemCount(); ++i) listed << dlg->List()->topLevelItem(i)->text(0);
      journey::Shot(dlg, "indicator-category-chooser.png");
      qvtest::WhenShown<CSubAccountItemDlg>([&](CSubAccountItemDlg* item) {
        proposed = item->findChild<CValidEdit*>(QStringLiteral("1008"))->text();
        item->reject();
      });
      QTest::mouseClick(dlg->NewButton(), Qt::LeftButton);
      QTest::mouseClick(dlg->CloseButton(), Qt::LeftButton);
    });
    auto* doc = dynamic_cast<CYsZbDoc*>(window->Document());
    journey::ClickCell(window->Grid(), 0, doc->ColumnOf(qvind::kColCategory));
    QTest::keyClick(window->Grid(), Qt::Key_F2);
    QCOMPARE(group, QStringLiteral("6指标类别"));
    QCOMPARE(listed, QStringList{QStringLiteral("1")});
    QCOMPARE(length, QStringLiteral("1"));
    QCOMPARE(proposed, QStringLiteral("2"));
    program.Stop();
  }
};

QTEST_MAIN(IndicatorDocRowsTest)
#include "indicator_doc_rows_test.moc"
