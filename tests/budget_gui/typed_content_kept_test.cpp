// What a person typed is never dropped without a word. In the running program (variant
// "xyz", operator 102):
//  - 重新读取 (F5) answered 否 in every document window that makes new documents, after a
//    row typed with its last cell left open: the window holds a new, editable document
//    again, as it was made (its date, number and maker), without the row; a row typed
//    then is stored by Ctrl+S, and the next new document of the kind starts with a date.
//    A remembered date that was left empty in the year file gives today's date.
//  - A new 上级指标文书 with its head typed but no row: Ctrl+S says why nothing was
//    stored and keeps the window with the text; closing asks, 是 says it again and keeps
//    the window, 否 closes.
// (The income table's rows that cannot be stored: tests/treasury_gui/income_dlgs_test.cpp.)

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "accounting/voucher_doc.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sys_param.h"
#include "indicators/doc_number_words.h"
#include "indicators/gui/yszb_child_frm.h"
#include "indicators/gui/yszb_form_view.h"
#include "indicators/yszb_doc.h"
#include "journey_steps.h"
#include "office_set_up.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "treasury/bk_doc.h"
#include "treasury/gui/ys_bk_child_frm.h"
#include "treasury/gui/ys_bk_frm_view.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using journey::ClickCell;
using journey::GridOf;
using journey::Rows;
using journey::TypeCell;
using journey::TypeOver;
using progtest::ProgramFixture;
using progtest::TypeText;

constexpr int kSave = 57603;
constexpr const char* kChanged = "当前文档已发生了变化，存盘吗？";

// The office's file with the number word 财预 and the income item 0101.
void Office(CQvDatabase& db) {
  progtest::OfficeSetUp(db);
  (void)qvind::InsertDocNumberWord("财预", db);
  db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('0101','增值税','','')");
}

QByteArray Said(ProgramFixture& program) {
  std::string all;
  for (const std::string& t : program.Ui().texts) all += "[" + t + "]";
  return QByteArray::fromStdString(all);
}

// The widget with the focus in the window, where a person's keys go; the grid when the
// platform gives none the focus.
QWidget* Focus(QMdiSubWindow* window) {
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && window->isAncestorOf(focus)) return focus;
  return GridOf(window);
}

// A key as a person presses it in the window: the window active (a combo's list closed
// last leaves the offscreen platform's activation with the list), then the key where the
// focus is.
void Press(ProgramFixture& program, QMdiSubWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  journey::MainWindowActiveAgain(program);
  QTest::keyClick(Focus(window), key, modifiers);
}

CQvDoc* DocOf(QMdiSubWindow* window) { return GridOf(window)->View()->GetDocument(); }

// One document window that makes new documents: how it is opened, its head as a person
// reads it, a row typed with its last cell left open, and a whole document typed and its
// stored row.
struct Kind {
  const char* name;
  std::function<QMdiSubWindow*(ProgramFixture&)> open;
  std::function<std::string(QMdiSubWindow*)> head;
  std::function<void(QMdiSubWindow*)> typeOpen;
  std::function<void(QMdiSubWindow*)> typeWhole;
  std::function<QString(const std::string& file)> stored;
  QString expected;
};

// The head of an indicator document as its form and grid show it: date, handling number,
// number word, maker.
std::string IndicatorHead(QMdiSubWindow* window) {
  auto* doc = dynamic_cast<CYsZbDoc*>(DocOf(window));
  CYsZbFormView* form = qobject_cast<CYsZbChildFrm*>(window)->HeadForm();
  auto text = [form](int id) { return qobject_cast<QLineEdit*>(form->Control(id))->text().toStdString(); };
  return text(1001) + text(1046) + text(1047) + "|" + text(1004) + "|" + doc->Head().WNZ + "|" +
         doc->MakerSignature();
}

Kind IndicatorKind(const char* entry, const char* code, const char* lb, bool words, bool unitAndCategory) {
  Kind kind;
  kind.name = entry;
  kind.open = [entry](ProgramFixture& program) {
    return program.NewFromEntry(QStringLiteral("预算"), QString::fromUtf8(entry));
  };
  kind.head = IndicatorHead;
  kind.typeOpen = [code](QMdiSubWindow* window) {
    auto* doc = dynamic_cast<CYsZbDoc*>(DocOf(window));
    CGridWidget* grid = GridOf(window);
    TypeCell(grid, 0, doc->ColumnOf(qvind::kColAmount), QStringLiteral("40"));
    ClickCell(grid, 0, doc->ColumnOf(qvind::kColAccount));
    TypeText(grid, QString::fromUtf8(code));
  };
  kind.typeWhole = [code, words, unitAndCategory](QMdiSubWindow* window) {
    CYsZbFormView* head = qobject_cast<CYsZbChildFrm*>(window)->HeadForm();
    if (words) journey::Choose(qobject_cast<QComboBox*>(head->Control(1006)), QStringLiteral("财预"));
    TypeOver(qobject_cast<QComboBox*>(head->Control(1003))->lineEdit(), QStringLiteral("下达经费"));
    auto* doc = dynamic_cast<CYsZbDoc*>(DocOf(window));
    CGridWidget* grid = GridOf(window);
    if (unitAndCategory) {
      TypeCell(grid, 0, doc->ColumnOf(qvind::kColUnit), QStringLiteral("101"));
      TypeCell(grid, 0, doc->ColumnOf(qvind::kColCategory), QStringLiteral("1"));
    }
    TypeCell(grid, 0, doc->ColumnOf(qvind::kColAccount), QString::fromUtf8(code));
    TypeCell(grid, 0, doc->ColumnOf(qvind::kColAmount), QStringLiteral("25"));
  };
  // (The office's superior indicator row of 1000 is no document's.)
  const std::string sql = std::string("Select KNO0,MY From YsZb Where LB='") + lb + "' And MY<>1000";
  kind.stored = [sql](const std::string& file) { return Rows(file, sql); };
  return kind;
}

std::vector<Kind> Kinds() {
  std::vector<Kind> kinds;
  {
    Kind k = IndicatorKind("收入预算编制", "101", "00", false, false);
    k.expected = QStringLiteral("0101|25");
    kinds.push_back(k);
  }
  {
    Kind k = IndicatorKind("上级指标文书", "201", "11", true, false);
    k.expected = QStringLiteral("3201|25");
    kinds.push_back(k);
  }
  {
    Kind k = IndicatorKind("本级指标预留", "201", "22", true, false);
    k.expected = QStringLiteral("3201|25");
    kinds.push_back(k);
  }
  {
    Kind k = IndicatorKind("支出指标文书（一）", "201", "00", true, true);
    k.stored = [](const std::string& file) {
      return Rows(file, "Select KNO0,MY From YsZb Where LB='00' And KNO0 Like '3*'");
    };
    k.expected = QStringLiteral("3201|25");
    kinds.push_back(k);
  }
  {
    Kind k;
    k.name = "记账凭证";
    k.open = [](ProgramFixture& program) {
      return program.NewFromEntry(QStringLiteral("国库"), QStringLiteral("记账凭证"));
    };
    k.head = [](QMdiSubWindow* window) {
      auto* doc = dynamic_cast<CQvzwpzDoc*>(DocOf(window));
      return doc->Head().T + "|" + doc->Head().CER + "|" + doc->MakerText();
    };
    k.typeOpen = [](QMdiSubWindow* window) {
      CGridWidget* grid = GridOf(window);
      journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColSummary, QStringLiteral("提现"));
      ClickCell(grid, 0, grid->View()->GetDocument()->GetDisplayColumn(CQvzwpzDoc::kColAccount));
      TypeText(grid, QStringLiteral("1001"));
    };
    k.typeWhole = [](QMdiSubWindow* window) {
      CGridWidget* grid = GridOf(window);
      journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColSummary, QStringLiteral("存现"));
      journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColAccount, QStringLiteral("1002"));
      journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColDebit, QStringLiteral("30"));
      journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColSummary, QStringLiteral("存现"));
      journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColAccount, QStringLiteral("1001"));
      journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColCredit, QStringLiteral("30"));
    };
    k.stored = [](const std::string& file) {
      return Rows(file, "Select KNO,F,MY From P0 Where MRY='存现' Order By RN");
    };
    k.expected = QStringLiteral("1002|1|30;1001|-1|30");
    kinds.push_back(k);
  }
  {
    Kind k;
    k.name = "拨款明细表";
    k.open = [](ProgramFixture& program) { return program.OpenEntry(QStringLiteral("国库"), QStringLiteral("拨款明细表")); };
    k.head = [](QMdiSubWindow* window) {
      auto* doc = dynamic_cast<CBkDoc*>(DocOf(window));
      const CSlipRecord& head = doc->Head();
      return head.T + "|" + head.DH + "|" + head.OPNO[0] + "|" + head.MNO[0] + "|" + head.MNO[1];
    };
    // 付款 and 收款 in the head (the caret starts on 付款), then a row, its budget
    // account left open.
    const auto accounts = [](CGridWidget* grid) {
      for (const char* account : {"0001", "0002"}) {
        TypeText(grid, QString::fromUtf8(account));
        QTest::keyClick(grid, Qt::Key_Return);
      }
    };
    k.typeOpen = [accounts](QMdiSubWindow* window) {
      CGridWidget* grid = GridOf(window);
      accounts(grid);
      journey::TypeKindCell(grid, 0, CBkDoc::kSummary, QStringLiteral("办公费"));
      journey::TypeKindCell(grid, 0, CBkDoc::kUnit, QStringLiteral("101"));
      journey::TypeKindCell(grid, 0, CBkDoc::kAmount, QStringLiteral("20"));
      ClickCell(grid, 0, grid->View()->GetDocument()->GetDisplayColumn(CBkDoc::kBudget));
      TypeText(grid, QStringLiteral("201"));
    };
    k.typeWhole = [accounts](QMdiSubWindow* window) {
      CGridWidget* grid = GridOf(window);
      accounts(grid);
      journey::TypeKindCell(grid, 0, CBkDoc::kSummary, QStringLiteral("印刷费"));
      journey::TypeKindCell(grid, 0, CBkDoc::kUnit, QStringLiteral("101"));
      journey::TypeKindCell(grid, 0, CBkDoc::kAmount, QStringLiteral("35"));
      journey::TypeKindCell(grid, 0, CBkDoc::kBudget, QStringLiteral("201"));
    };
    k.stored = [](const std::string& file) {
      return Rows(file, "Select Mry,KNO0,My From YsMoney Where Mry In ('办公费','印刷费')");
    };
    k.expected = QStringLiteral("印刷费|3201|35");
    kinds.push_back(k);
  }
  {
    Kind k;
    k.name = "拨款单";
    k.open = [](ProgramFixture& program) { return program.OpenEntry(QStringLiteral("国库"), QStringLiteral("拨款单")); };
    k.head = [](QMdiSubWindow* window) {
      CYsBkFrmView* card = qobject_cast<CYsBkChildFrm*>(window)->Form();
      auto text = [card](int id) { return qobject_cast<QLineEdit*>(card->Control(id))->text().toStdString(); };
      auto combo = [card](int id) { return qobject_cast<QComboBox*>(card->Control(id))->currentText().toStdString(); };
      return text(1008) + text(1010) + "|" + text(1012) + "|" + combo(1018) + "|" + text(1041);
    };
    const auto fill = [](CYsBkFrmView* card, const QString& summary) {
      auto edit = [card](int id) { return qobject_cast<QLineEdit*>(card->Control(id)); };
      journey::Choose(qobject_cast<QComboBox*>(card->Control(1013)), QStringLiteral("0001"));
      TypeOver(qobject_cast<QComboBox*>(card->Control(1018))->lineEdit(), summary);
      TypeOver(edit(1019), QStringLiteral("201"));
      journey::Choose(qobject_cast<QComboBox*>(card->Control(1015)), QStringLiteral("501"));
      journey::Choose(qobject_cast<QComboBox*>(card->Control(1017)), QStringLiteral("01"));
      TypeOver(edit(1037), QStringLiteral("101"));
      QVERIFY(qvtest::WaitFor([&] {
        return qobject_cast<QComboBox*>(card->Control(1040))->currentText().startsWith(QStringLiteral("0002"));
      }));
    };
    k.typeOpen = [fill](QMdiSubWindow* window) {
      CYsBkFrmView* card = qobject_cast<CYsBkChildFrm*>(window)->Form();
      fill(card, QStringLiteral("设备"));
      TypeOver(qobject_cast<QLineEdit*>(card->Control(1041)), QStringLiteral("45"));
    };
    k.typeWhole = [fill](QMdiSubWindow* window) {
      CYsBkFrmView* card = qobject_cast<CYsBkChildFrm*>(window)->Form();
      fill(card, QStringLiteral("家具"));
      TypeOver(qobject_cast<QLineEdit*>(card->Control(1041)), QStringLiteral("55"));
    };
    k.stored = [](const std::string& file) {
      return Rows(file, "Select Mry,KNO0,My From YsMoney Where Mry In ('设备','家具')");
    };
    k.expected = QStringLiteral("家具|3201|55");
    kinds.push_back(k);
  }
  return kinds;
}

}  // namespace

class TypedContentKeptTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void readingAgainAnsweredNoGivesBackTheNewDocument_data() {
    QTest::addColumn<int>("index");
    const std::vector<Kind> kinds = Kinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) QTest::newRow(kinds[i].name) << static_cast<int>(i);
  }
  void readingAgainAnsweredNoGivesBackTheNewDocument() {
    QFETCH(int, index);
    const Kind kind = Kinds()[static_cast<std::size_t>(index)];
    const std::string file =
        journey::YearFileOf("xyz", dir_.File("home/Quvane数据/重读" + std::to_string(index)), Office);
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    program.Frame()->resize(1280, 900);
    QMdiSubWindow* window = kind.open(program);
    QVERIFY2(window != nullptr, Said(program));
    journey::MainWindowActiveAgain(program);
    const std::string made = kind.head(window);
    kind.typeOpen(window);
    QVERIFY(!QTest::currentTestFailed());

    // F5, 否: the row goes, the new document stays as it was made, editable.
    program.Ui().texts.clear();
    program.Ui().threeWayAnswers.push_back(Answer::No);
    Press(program, window, Qt::Key_F5);
    QVERIFY(qvtest::WaitFor([&] { return program.Ui().threeWayAnswers.empty(); }));
    qvtest::SettleEvents();
    journey::Shot(program.Frame(), (std::string("reread-") + std::to_string(index) + ".png").c_str());
    QCOMPARE(program.Ui().texts, std::vector<std::string>{kChanged});
    CQvDoc* doc = DocOf(window);
    QVERIFY(!doc->UpdateReadOnly());
    QCOMPARE(doc->GetCommandState(kSave), 1);
    QVERIFY(doc->AreAllRowsBlank());
    QCOMPARE(QString::fromStdString(kind.head(window)), QString::fromStdString(made));

    // A whole document typed now is stored as a new one, without a word.
    kind.typeWhole(window);
    QVERIFY(!QTest::currentTestFailed());
    program.Ui().texts.clear();
    Press(program, window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(program.Ui().texts.empty(), Said(program));
    journey::Shot(program.Frame(), (std::string("saved-") + std::to_string(index) + ".png").c_str());
    QCOMPARE(kind.stored(file), kind.expected);

    // Closed; the next new document of the kind starts as the first did, with a date.
    Press(program, window, Qt::Key_F4, Qt::ControlModifier);
    QVERIFY2(qvtest::WaitFor([&] { return program.Windows().empty(); }), Said(program));
    QVERIFY2(program.Ui().texts.empty(), Said(program));
    window = kind.open(program);
    QVERIFY2(window != nullptr, Said(program));
    const auto date = [](const std::string& head) { return QString::fromStdString(head.substr(0, head.find('|'))); };
    QVERIFY(!date(made).isEmpty());
    QCOMPARE(date(kind.head(window)), date(made));
    program.CloseAllWindows();
    program.Stop();
  }

  // The year file remembers 上级指标文书 with an empty date (as a window closed on an
  // emptied head left it): a new one starts on today's date of the year and is stored.
  void anEmptyRememberedDateGivesToday() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/Quvane数据/空日期"), [](CQvDatabase& db) {
      Office(db);
      std::vector<std::string> remembered(47);
      for (std::size_t i : {2, 4, 11}) remembered[i] = "0";
      remembered[14] = "11";
      remembered[16] = "1";
      CSysParam store;
      store.SaveList(9000, 221, 0, remembered, &db);
    });
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    program.Frame()->resize(1280, 900);
    const Kind kind = Kinds()[1];
    QCOMPARE(QString::fromUtf8(kind.name), QStringLiteral("上级指标文书"));
    QMdiSubWindow* window = kind.open(program);
    QVERIFY2(window != nullptr, Said(program));
    journey::MainWindowActiveAgain(program);
    const std::string head = kind.head(window);
    QCOMPARE(QString::fromStdString(head.substr(0, head.find('|'))),
             QStringLiteral("2026") + QDate::currentDate().toString(QStringLiteral("MMdd")));
    kind.typeWhole(window);
    program.Ui().texts.clear();
    Press(program, window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(program.Ui().texts.empty(), Said(program));
    QCOMPARE(kind.stored(file), kind.expected);
    program.CloseAllWindows();
    program.Stop();
  }

  // A new 上级指标文书 whose head is typed but which has no row.
  void aHeadWithoutRowsIsToldAndKept() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/Quvane数据/无明细"), Office);
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    program.Frame()->resize(1280, 900);
    auto* window =
        qobject_cast<CYsZbChildFrm*>(program.NewFromEntry(QStringLiteral("预算"), QStringLiteral("上级指标文书")));
    QVERIFY2(window != nullptr, Said(program));
    journey::MainWindowActiveAgain(program);
    CYsZbFormView* head = window->HeadForm();
    journey::Choose(qobject_cast<QComboBox*>(head->Control(1006)), QStringLiteral("财预"));
    TypeOver(qobject_cast<QComboBox*>(head->Control(1003))->lineEdit(), QStringLiteral("下达教育经费"));
    auto* body = qobject_cast<QPlainTextEdit*>(head->Control(1014));
    QTest::mouseClick(body->viewport(), Qt::LeftButton, {}, QPoint(8, 8));
    TypeText(body, QStringLiteral("现将教育经费下达。"));
    const std::string told = "未录入指标明细\n没有有效记录行！";

    // Ctrl+S: told why nothing was stored; the window keeps what was typed.
    program.Ui().texts.clear();
    Press(program, window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(program.Ui().texts, std::vector<std::string>{told});
    QCOMPARE(Rows(file, "Select Count(*) From YsZbDir"), QStringLiteral("0"));
    QCOMPARE(body->toPlainText(), QStringLiteral("现将教育经费下达。"));
    journey::Shot(program.Frame(), "head-without-rows.png");

    // Ctrl+F4 asks; 是 tells again and keeps the window; 否 closes it.
    program.Ui().texts.clear();
    program.Ui().threeWayAnswers.push_back(Answer::Yes);
    Press(program, window, Qt::Key_F4, Qt::ControlModifier);
    QVERIFY(qvtest::WaitFor([&] { return program.Ui().threeWayAnswers.empty(); }));
    qvtest::SettleEvents();
    QCOMPARE(program.Ui().texts, (std::vector<std::string>{kChanged, told}));
    QCOMPARE(program.Windows().size(), std::size_t{1});
    QCOMPARE(body->toPlainText(), QStringLiteral("现将教育经费下达。"));
    program.Ui().texts.clear();
    program.Ui().threeWayAnswers.push_back(Answer::No);
    Press(program, window, Qt::Key_F4, Qt::ControlModifier);
    QVERIFY2(qvtest::WaitFor([&] { return program.Windows().empty(); }), Said(program));
    QCOMPARE(program.Ui().texts, std::vector<std::string>{kChanged});
    QCOMPARE(Rows(file, "Select Count(*) From YsZbDir"), QStringLiteral("0"));
    program.Stop();
  }
};

QTEST_MAIN(TypedContentKeptTest)
#include "typed_content_kept_test.moc"
