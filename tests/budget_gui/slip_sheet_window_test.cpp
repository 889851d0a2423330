// The slip sheet in the running program under the variant "xyz": operator 101 opens
// 拨款明细表 on "新单", enters a payment of 600.00 from the fiscal account to unit 101's
// basic account and saves it (listed as 00001); a second slip of 500.00 passes the
// indicator of 1000.00, the question is declined and nothing is stored, the rows stay.
// Typed as a clerk does, by keys and clicks only: the head's 付款 and 收款 reached by Enter
// and by a click, a slip of two lines saved; then three lines each within what is left of
// the indicator but over it together are asked about (their unit and account named once),
// and Enter on the question (否 its default button) stores nothing.

#include <QComboBox>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSplitter>
#include <QtTest>
#include <cstdlib>
#include <optional>

#include "budget/gui/budget_app_gui.h"
#include "docframe/gui/form_frame_host.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "journey_steps.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "scripted_qt_services.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/right_codes.h"
#include "slip_fixture_in_program.h"
#include "temp_dir.h"
#include "wait_for.h"
#include "when_shown.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "treasury/bk_doc.h"
#include "treasury/bk_view.h"
#include "treasury/gui/bank_accounts_dlg.h"
#include "treasury/gui/bk_child_frm.h"
#include "treasury/gui/slip_voucher_dlg.h"
#include "treasury/slip_list_presenter.h"
#include "treasury/zys_data_type.h"
#include "reachability_walker.h"
#include "ui/list_find_dlg.h"
#include "ui/qt_painter.h"
#include "menu_input.h"

namespace {

void Shot(QWidget* w, const char* name) {
  if (const char* shots = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(shots) + "/" + name);
}

std::vector<std::string> ListTexts(CBkListView* list) { return list->Texts(); }

// Types a row as the grid's commits do.
void FillRow(CBkDoc& doc, CBkView& view, int row, const std::string& amount) {
  while (doc.RowCount() <= row) doc.AppendRows(1);
  doc.SetColumnText(row, CBkDoc::kSummary, "办公费");
  for (auto [code, text] : {std::pair{CBkDoc::kAccount, "501"}, {CBkDoc::kUnit, "101"}, {CBkDoc::kBudget, "201"}}) {
    const int col = doc.GetDisplayColumn(code);
    doc.SetCellText(row, col, docframe::RegionName::TEXT, text);
    view.OnCellCommitted(text, row, col, docframe::RegionName::TEXT);
  }
  doc.SetColumnText(row, CBkDoc::kAmount, amount);
  view.SetModified(true);
}

constexpr int kFileSave = 57603;

// The grid keys typed, then Enter (the grid commits the text and moves on).
void TypeAndEnter(CGridWidget* grid, const QString& text) {
  progtest::TypeText(grid, text);
  QTest::keyClick(grid, Qt::Key_Return);
}

// A click inside the head field of the note, where a person sees its box.
void ClickHeadField(CGridWidget* grid, const std::string& note) {
  int row = 0, cell = 0;
  bool foot = false;
  auto* doc = grid->View()->GetDocument();
  QVERIFY2(doc->FindNote(note, row, cell, foot) && !foot, note.c_str());
  const qvdraw::Rect r = grid->View()->GetCellRect(row, cell, docframe::RegionName::HEAD, nullptr);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    QPoint(r.left + 4 - grid->horizontalScrollBar()->value(), (r.top + r.bottom) / 2));
}

// One line typed cell by cell: summary, unit 101, budget account 201 (whose group
// proposes the accounting account 501), amount.
void TypeLine(CGridWidget* grid, int row, const QString& summary, const QString& amount) {
  journey::TypeKindCell(grid, row, CBkDoc::kSummary, summary);
  journey::TypeKindCell(grid, row, CBkDoc::kUnit, QStringLiteral("101"));
  journey::TypeKindCell(grid, row, CBkDoc::kBudget, QStringLiteral("201"));
  journey::TypeKindCell(grid, row, CBkDoc::kAmount, amount);
}

// The program started on the file as the operator with every right, 拨款明细表 opened
// from the 国库 tab and shown maximized; null when any of it failed.
CBkChildFrm* OpenSheet(progtest::ProgramFixture& program, const std::string& file) {
  if (!program.Start(file, progtest::kEveryRightOperator)) return nullptr;
  auto* window = qobject_cast<CBkChildFrm*>(program.OpenEntry(QStringLiteral("国库"), QStringLiteral("拨款明细表")));
  if (window != nullptr) window->showMaximized();
  return window;
}

// Every text the grid draws now, "|" around each; apart, the ones cut off or reaching
// past the end of their clip (the last pixels of a last digit lost).
struct Drawn {
  QString whole = QStringLiteral("|");
  QString cut;
  QStringList all;
};
Drawn DrawnTexts(CGridWidget* grid) {
  std::vector<qvui::DrawnText> drawn;
  qvui::SetDrawnTextObserver([&](const qvui::DrawnText& t) { drawn.push_back(t); });
  grid->viewport()->repaint();
  qvui::SetDrawnTextObserver({});
  Drawn out;
  for (const qvui::DrawnText& t : drawn) {
    (t.cutOff ? out.cut : out.whole) += t.text + QStringLiteral("|");
    out.all << t.text;
  }
  return out;
}

// The texts drawn that are only a part of `text` (an editor scrolled within a narrow field
// shows its tail).
QStringList PartsDrawn(const Drawn& drawn, const QString& text) {
  QStringList parts;
  for (const QString& t : drawn.all)
    if (!t.isEmpty() && t != text && text.contains(t)) parts << t;
  return parts;
}

}  // namespace

class SlipSheetWindowTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

  // The treasury fixture and one stored direct-payment slip, 00001 of March, in a year
  // file of the running test function.
  std::string FileWithOneSlip() {
    return journey::YearFileOf("xyz", dir_.File(std::string("home/") + QTest::currentTestFunction()),
                               [](CQvDatabase& db) {
                                 InsertSlipFixture(db);
                                 db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,"
                                            "MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) Values('2','00001','20260305','03',0,"
                                            "'办公费','501','3201','','','','9101',600,'0001','0002','102','','','',0)");
                               });
  }

 private slots:
  void aSlipSavedListedAndAnOverrunDeclined() {
    progtest::BasicProgramFixture<SlipServices> program(*home_, "xyz");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/国库单位", 1280, 800));
    SlipServices& ui = program.Ui();
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    CQvDatabase& db = *GetYearDatabase();
    app.SetRightsText(app.GetRightsText() + " " + ModuleRightCode(CZysDataType::kModuleId, "61") + " ");
    InsertSlipFixture(db);

    auto* module = dynamic_cast<CZysDataType*>(app.FindDataType(CZysDataType::kModuleId));
    QVERIFY(module != nullptr);
    CQvDocTemplate* t = module->FindTemplateByKind(qvtreasury::kSlipSheetKind);
    QVERIFY(t != nullptr);
    QCOMPARE(t->Entries().size(), std::size_t{5});

    // 拨款明细表 opens on "新单" with the caret on 付款.
    QVERIFY(t->OpenFormDocument(*t->FindEntry(0), true, true, false) != nullptr);
    const auto windows = frame->MdiClient()->subWindowList();
    QCOMPARE(windows.size(), 1);
    auto* window = qobject_cast<CBkChildFrm*>(windows.front());
    QVERIFY(window != nullptr);
    window->showMaximized();
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CBkDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    auto* view = dynamic_cast<CBkView*>(doc->GetFirstView());
    QVERIFY(view != nullptr);
    CBkListView* list = window->List();
    QCOMPARE(ListTexts(list), (std::vector<std::string>{"新单"}));
    QVERIFY(list->topLevelItem(0)->isSelected());
    QVERIFY(!doc->ExistingSlip());
    QCOMPARE(doc->Head().DH, std::string("00001"));
    QVERIFY(window->MonthBox() != nullptr);
    QCOMPARE(window->MonthBox()->count(), 13);
    auto* splitter = qobject_cast<QSplitter*>(list->parentWidget());
    QVERIFY(splitter != nullptr);
    QCOMPARE(splitter->indexOf(list), 0);

    // Payer 0001, payee 0002, one row of 600.00, saved.
    ui.texts.clear();  // the start's own messages
    doc->Head().MNO = {"0001", "0002"};
    doc->Head().T = "20260315";
    doc->NotifyAllNotes(true);
    FillRow(*doc, *view, 0, "600");
    // A payee account typed wrong turns blue; the account chosen with F2 clears it.
    int noteRow = 0, noteCell = 0;
    bool foot = false;
    QVERIFY(doc->FindNote("收款", noteRow, noteCell, foot));
    view->GoToCell(noteRow, noteCell, 0, docframe::RegionName::HEAD, 0, 0, false);
    view->SetCellText(noteRow, noteCell, docframe::RegionName::HEAD, "0009");
    view->OnCellCommitted("0009", noteRow, noteCell, docframe::RegionName::HEAD);
    QCOMPARE(doc->NoteFlag("收款"), '1');
    view->GoToCell(0, doc->GetDisplayColumn(CBkDoc::kSummary), 0, docframe::RegionName::TEXT, 0, 0, false);
    qvtest::SettleEvents();
    Shot(window, "slip_sheet_blue_head.png");
    view->GoToCell(noteRow, noteCell, 0, docframe::RegionName::HEAD, 0, 0, false);
    qvtest::WhenShown<CBankAccountsDlg>([](CBankAccountsDlg* accounts) {
      for (int row = 0; row < accounts->List().topLevelItemCount(); ++row)
        accounts->List().topLevelItem(row)->setSelected(accounts->List().RowCode(row) == "0002");
      accounts->accept();
    });
    view->PickCellValue();
    QCOMPARE(doc->NoteFlag("收款"), '0');
    QCOMPARE(doc->PayeeName(), std::string("本级单位"));
    // An unknown unit typed turns blue; the unit chosen with F2 clears it.
    const int unitCol = doc->GetDisplayColumn(CBkDoc::kUnit);
    doc->SetCellText(0, unitCol, docframe::RegionName::TEXT, "777");
    view->OnCellCommitted("777", 0, unitCol, docframe::RegionName::TEXT);
    QCOMPARE(doc->Flags(0)[static_cast<std::size_t>(unitCol)], '1');
    view->GoToCell(0, unitCol, 0, docframe::RegionName::TEXT, 0, 0, false);
    qvtest::WhenShown<CSubAccountTableDlg>([](CSubAccountTableDlg* table) {
      table->state.group = 9;
      table->state.currentCode = "101";
      table->done(QDialog::Accepted);
    });
    view->PickCellValue();
    QCOMPARE(doc->ColumnText(0, CBkDoc::kUnit), std::string("101"));
    QCOMPARE(doc->Flags(0)[static_cast<std::size_t>(unitCol)], '0');
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57603));  // 文件 > 保存
    QCOMPARE(ui.texts, std::vector<std::string>{});
    QCOMPARE(SqlString(&db, "Select DH & ',' & Fs & ',' & My From YsMoney"), std::string("00001,2,600"));
    QCOMPARE(ListTexts(list), (std::vector<std::string>{"00001", "新单"}));
    QCOMPARE(doc->Head().DH, std::string("00002"));  // a new slip follows

    // A second slip of 500.00 passes the indicator: declined, nothing stored, rows kept.
    doc->Head().MNO = {"0001", "0002"};
    doc->Head().T = "20260315";
    doc->NotifyAllNotes(true);
    FillRow(*doc, *view, 0, "500");
    qvtest::SettleEvents();
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57603));  // 文件 > 保存
    QCOMPARE(ui.texts, (std::vector<std::string>{"下列（单位 - 科目）金额超标：\n\n101 - 201\n\n继续吗？"}));
    QCOMPARE(SqlString(&db, "Select Count(*) From YsMoney"), std::string("1"));
    QCOMPARE(doc->ColumnText(0, CBkDoc::kAmount), std::string("500"));
    Shot(window, "slip_sheet.png");

    // With unsaved edits another number cannot be selected, and the slip commands wait.
    QVERIFY(!list->IsCommandAllowed(43125));
    journey::ClickRow(list, list->topLevelItem(0));
    QCOMPARE(list->SelectedTexts(), (std::vector<std::string>{"新单"}));
    QCOMPARE(doc->ColumnText(0, CBkDoc::kAmount), std::string("500"));

    // The month box filters the list.
    window->MonthBox()->setCurrentIndex(4);
    list->OnMonthChosen(4);
    QCOMPARE(ListTexts(list), (std::vector<std::string>{"新单"}));
    list->OnMonthChosen(3);
    QCOMPARE(ListTexts(list), (std::vector<std::string>{"00001", "新单"}));
    view->SetModified(false);
  }

  // The sheet opens on every month, and its month box says so ("全年", not a blank box).
  void theMonthBoxNamesAllMonths() {
    progtest::ProgramFixture program(*home_, "xyz");
    CBkChildFrm* window = OpenSheet(program, FileWithOneSlip());
    QVERIFY(window != nullptr);
    qvtest::SettleEvents();
    QVERIFY(window->MonthBox() != nullptr);
    QCOMPARE(window->MonthBox()->currentIndex(), 0);
    QCOMPARE(window->MonthBox()->currentText(), QStringLiteral("全年"));
    QCOMPARE(ListTexts(window->List()), (std::vector<std::string>{"00001", "新单"}));
  }

  // With the month box on 全年 the list gives no month: 生成记账凭证 proposes the month of
  // the chosen slip, and the voucher is stored in it.
  void aVoucherFromTheWholeYearsListTakesTheSlipsMonth() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/全年凭证"), [](CQvDatabase& db) {
      InsertSlipFixture(db);
      db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ) Values('101','国库存款','1','0','0')");
      db.Execute("Update YsBank Set KKO='101' Where KNO='0001'");
      db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,"
                 "Cer,PR) Values('2','00001','20260305','03',0,'办公费','501','3201','','','','9101',600,'0001','0002',"
                 "'102','101','','',0)");
    });
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    CBkChildFrm* window = OpenSheet(program, file);
    QVERIFY(window != nullptr);
    qvtest::SettleEvents();
    QCOMPARE(window->MonthBox()->currentText(), QStringLiteral("全年"));
    CBkListView* list = window->List();
    QTreeWidgetItem* slip = journey::RowNamed(list, QStringLiteral("00001"));
    QVERIFY(slip != nullptr);
    journey::ClickRow(list, slip);
    QString month, number;
    const progtest::DialogPolicy generate = [&](QWidget* w) {
      auto* dlg = qobject_cast<CSlipVoucherDlg*>(w);
      if (dlg == nullptr) return false;
      month = dlg->MonthEdit()->text();
      number = dlg->NumberEdit()->text();
      journey::Shot(dlg, "slip_voucher_whole_year.png");
      journey::TypeOver(dlg->DayEdit(), QStringLiteral("20"));
      journey::TypeOver(dlg->AttachmentsEdit(), QStringLiteral("1"));
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      return true;
    };
    program.Ui().texts.clear();
    QVERIFY(program.ClickContextEntry(list->viewport(), progtest::ItemPoint(list, slip), qvtreasury::kCmdSlipVouchers,
                                      generate));
    QCOMPARE(month, QStringLiteral("03"));
    QCOMPARE(number, QStringLiteral("0001"));
    QCOMPARE(program.Ui().texts, std::vector<std::string>{"凭证生成完毕！"});
    QCOMPARE(journey::Rows(file, "Select T,TT,Cer From CerDir"), QStringLiteral("20260320|03|0001"));
    QCOMPARE(journey::Rows(file, "Select KTT,Cer From YsMoney"), QStringLiteral("03|0001"));
    program.Stop();
  }

  // A stored slip and 新单 chosen together (click, Ctrl+click) leave the sheet without a
  // slip: its date stands empty, never 0000年00月00日.
  void aSheetOfSeveralSlipsHasNoDate() {
    progtest::ProgramFixture program(*home_, "xyz");
    CBkChildFrm* window = OpenSheet(program, FileWithOneSlip());
    QVERIFY(window != nullptr);
    qvtest::SettleEvents();
    CBkListView* list = window->List();
    QCOMPARE(ListTexts(list), (std::vector<std::string>{"00001", "新单"}));
    journey::ClickRow(list, list->topLevelItem(0));
    QCOMPARE(list->SelectedTexts(), (std::vector<std::string>{"00001"}));
    journey::ClickRow(list, list->topLevelItem(1), Qt::ControlModifier);
    QCOMPARE(list->SelectedTexts(), (std::vector<std::string>{"00001", "新单"}));
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CBkDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    std::string year, month, day;
    QVERIFY(doc->GetNoteText("制证年", year) && doc->GetNoteText("制证月", month) && doc->GetNoteText("制证日", day));
    QCOMPARE(year + "|" + month + "|" + day, std::string("||"));
    const Drawn drawn = DrawnTexts(window->Grid());
    QVERIFY2(!drawn.whole.contains(QStringLiteral("0000")) && !drawn.whole.contains(QStringLiteral("|00|")),
             qPrintable(drawn.whole));
    journey::Shot(window, "slip_sheet_two_chosen.png");
  }

  void aSlipTypedByKeysAndClicksIsSavedAndAnOverrunTogetherStoresNothingOnEnter() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/拨款明细表"), InsertSlipFixture);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    CBkChildFrm* window = OpenSheet(program, file);
    QVERIFY(window != nullptr);
    qvtest::SettleEvents();
    CGridWidget* grid = window->Grid();
    QVERIFY(grid != nullptr);
    std::vector<std::string>& said = program.Ui().texts;
    said.clear();

    // 付款 has the caret; Enter on it goes on to 收款.
    TypeAndEnter(grid, QStringLiteral("0001"));
    TypeAndEnter(grid, QStringLiteral("0002"));
    TypeLine(grid, 0, QStringLiteral("办公费"), QStringLiteral("300"));
    TypeLine(grid, 1, QStringLiteral("差旅费"), QStringLiteral("400"));
    // The head names the accounts' holders; no text of the grid is cut, the amounts'
    // last digits among them.
    const Drawn typed = DrawnTexts(grid);
    QVERIFY2(typed.whole.contains(QStringLiteral("|财政局|")) && typed.whole.contains(QStringLiteral("|本级单位|")),
             qPrintable(typed.whole));
    QVERIFY2(typed.whole.contains(QStringLiteral("|300.00|")) && typed.whole.contains(QStringLiteral("|400.00|")),
             qPrintable(typed.whole + " cut: " + typed.cut));
    QVERIFY2(!typed.whole.contains(QStringLiteral("|财政资金|")), qPrintable(typed.whole));
    QVERIFY2(typed.cut.isEmpty(), qPrintable(typed.cut));
    journey::Shot(window, "slip_sheet_typed.png");
    QVERIFY(program.ClickMenuEntry(QStringLiteral("文件(&F)"), kFileSave));
    QCOMPARE(said, std::vector<std::string>{});
    QCOMPARE(journey::Rows(file, "Select DH,RN,Fs,Mry,KNO,KNO0,KNO4,My,MNO0,MNO1 From YsMoney Order By RN"),
             QStringLiteral("00001|0|2|办公费|501|3201|9101|300|0001|0002;00001|1|2|差旅费|501|3201|9101|400|0001|0002"));
    QCOMPARE(ListTexts(window->List()), (std::vector<std::string>{"00001", "新单"}));

    // The next slip: 收款 clicked. 200, 200 and 100 are each within the 300 left, not
    // together: the last two lines are over, and their unit and account are named once.
    TypeAndEnter(grid, QStringLiteral("0001"));
    ClickHeadField(grid, "收款");
    TypeAndEnter(grid, QStringLiteral("0002"));
    TypeLine(grid, 0, QStringLiteral("印刷费"), QStringLiteral("200"));
    TypeLine(grid, 1, QStringLiteral("邮电费"), QStringLiteral("200"));
    TypeLine(grid, 2, QStringLiteral("水电费"), QStringLiteral("100"));
    program.Ui().realQuestions = true;
    QString asked;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool noIsDefault = false;
    const progtest::DialogPolicy enter = [&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box == nullptr) return false;
      asked = box->text();
      icon = box->icon();
      noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
      journey::Shot(box, "slip_sheet_over_quota.png");
      QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, Qt::Key_Return);
      return true;
    };
    QVERIFY(program.ClickMenuEntry(QStringLiteral("文件(&F)"), kFileSave, enter));
    QCOMPARE(asked, QStringLiteral("下列（单位 - 科目）金额超标：\n\n101 - 201\n\n继续吗？"));
    QCOMPARE(icon, QMessageBox::Information);
    QVERIFY(noIsDefault);
    QCOMPARE(journey::Rows(file, "Select Count(*) From YsMoney"), QStringLiteral("2"));
    auto* doc = dynamic_cast<CBkDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->ColumnText(1, CBkDoc::kAmount), std::string("200"));  // the rows stay

    // Only a deliberate 是 stores the overspend.
    const progtest::DialogPolicy yes = [](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box == nullptr) return false;
      QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
      return true;
    };
    QVERIFY(program.ClickMenuEntry(QStringLiteral("文件(&F)"), kFileSave, yes));
    QCOMPARE(journey::Rows(file, "Select DH,Sum(My) From YsMoney Group By DH Order By DH"),
             QStringLiteral("00001|700;00002|500"));
    QCOMPARE(ListTexts(window->List()), (std::vector<std::string>{"00001", "00002", "新单"}));
    program.Ui().realQuestions = false;
    program.Stop();
  }

  // Every row of an opened slip cleared (Ctrl+A, Delete) and Ctrl+S: that save would delete
  // the slip, so it asks as the list's deletion does, 否 the default. Enter declines: the
  // slip stays stored and the sheet keeps its cleared rows, still changed. 是 deletes it and
  // a new slip follows, whose save without a row is refused with a word.
  void aSaveOfAClearedSlipAsksBeforeDeletingIt() {
    const std::string file = FileWithOneSlip();
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    CBkChildFrm* window = OpenSheet(program, file);
    QVERIFY(window != nullptr);
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CBkDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    CBkListView* list = window->List();
    CGridWidget* grid = window->Grid();
    journey::ClickRow(list, journey::RowNamed(list, QStringLiteral("00001")));
    QVERIFY(qvtest::WaitFor([&] { return doc->ExistingSlip() && doc->ColumnText(0, CBkDoc::kAmount) == "600"; }));

    journey::MainWindowActiveAgain(program);
    journey::ClickCell(grid, 0, doc->GetDisplayColumn(CBkDoc::kSummary));
    QVERIFY(qvtest::WaitFor([&] { return grid->hasFocus(); }));
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Delete);
    QVERIFY(doc->AreAllRowsBlank());
    std::vector<std::string>& said = program.Ui().texts;
    said.clear();
    // The questions come up as message boxes, answered by their own buttons (until the end
    // of the test, also when it fails).
    struct RealQuestions {
      progtest::FixtureServices& ui;
      explicit RealQuestions(progtest::FixtureServices& services) : ui(services) { ui.realQuestions = true; }
      ~RealQuestions() { ui.realQuestions = false; }
    };
    std::optional<RealQuestions> real(std::in_place, program.Ui());
    QString asked;
    bool noIsDefault = false;
    const progtest::DialogPolicy enter = [&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box == nullptr) return false;
      asked = box->text();
      noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
      journey::Shot(box, "slip_sheet_cleared_save.png");
      QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, Qt::Key_Return);
      return true;
    };
    program.WithDialogs([&] { QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier); }, enter);
    QCOMPARE(asked, QStringLiteral("真的要删除这 1 张凭证吗？"));
    QVERIFY(noIsDefault);
    QCOMPARE(journey::Rows(file, "Select DH,Mry,My From YsMoney"), QStringLiteral("00001|办公费|600"));
    QCOMPARE(list->SelectedTexts(), std::vector<std::string>{"00001"});
    QVERIFY(doc->ExistingSlip());
    QVERIFY(doc->AreAllRowsBlank());
    QVERIFY(doc->IsViewModified());
    journey::Shot(window, "slip_sheet_cleared_kept.png");

    const progtest::DialogPolicy yes = [](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box == nullptr) return false;
      QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
      return true;
    };
    journey::MainWindowActiveAgain(program);  // after the question, as the window system does
    program.WithDialogs([&] { QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier); }, yes);
    QCOMPARE(journey::Rows(file, "Select Count(*) From YsMoney"), QStringLiteral("0"));
    QCOMPARE(ListTexts(list), std::vector<std::string>{"新单"});
    QVERIFY(!doc->ExistingSlip());
    real.reset();

    // The new slip: its head typed, no row, Ctrl+S.
    said.clear();
    journey::MainWindowActiveAgain(program);
    TypeAndEnter(grid, QStringLiteral("0001"));
    TypeAndEnter(grid, QStringLiteral("0002"));
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(said, std::vector<std::string>{"没有有效记录行！"});
    QCOMPARE(journey::Rows(file, "Select Count(*) From YsMoney"), QStringLiteral("0"));
    QCOMPARE(ListTexts(list), std::vector<std::string>{"新单"});
    program.Stop();
  }

  // The budget account typed and Tab: the accounting account its group proposes stands in
  // the next cell, chosen whole, and the account typed there replaces it.
  void anAccountTypedOverTheProposedOneReplacesIt() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/会计科目"), InsertSlipFixture);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    CBkChildFrm* window = OpenSheet(program, file);
    QVERIFY(window != nullptr);
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CBkDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    CGridWidget* grid = window->Grid();
    const int budget = doc->GetDisplayColumn(CBkDoc::kBudget);
    const int account = doc->GetDisplayColumn(CBkDoc::kAccount);
    QCOMPARE(account, budget + 1);  // no department or category between them in this file

    journey::MainWindowActiveAgain(program);
    journey::ClickCell(grid, 0, budget);
    QVERIFY(qvtest::WaitFor([&] { return grid->hasFocus(); }));
    progtest::TypeText(grid, QStringLiteral("201"));
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(grid->View()->CurrentCol(), account);
    QCOMPARE(doc->ColumnText(0, CBkDoc::kAccount), std::string("501"));
    journey::Shot(window, "slip_sheet_account_proposed.png");
    TypeAndEnter(grid, QStringLiteral("502"));
    QCOMPARE(doc->ColumnText(0, CBkDoc::kAccount), std::string("502"));
    if (auto* view = dynamic_cast<CBkView*>(doc->GetFirstView())) view->SetModified(false);
    program.Stop();
  }

  // The head's account fields are four characters wide: a code typed into 收款, reached by
  // Enter and by a click, shows whole in its editor, and so does 付款's.
  void theHeadAccountEditorsShowTheirWholeCode() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/收款编辑"), InsertSlipFixture);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    CBkChildFrm* window = OpenSheet(program, file);
    QVERIFY(window != nullptr);
    qvtest::SettleEvents();
    CGridWidget* grid = window->Grid();
    QVERIFY(grid != nullptr);
    auto* doc = dynamic_cast<CBkDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    const auto editorShowsWhole = [&](const QString& code) {
      QVERIFY(grid->View()->CaretRect().has_value());  // the editor is drawn
      const Drawn drawn = DrawnTexts(grid);
      QVERIFY2(drawn.cut.isEmpty(), qPrintable(drawn.cut));
      QVERIFY2(PartsDrawn(drawn, code).isEmpty(), qPrintable(PartsDrawn(drawn, code).join('|')));
      QVERIFY2(drawn.all.contains(code), qPrintable(drawn.whole));
    };

    // The window system makes the window active; 付款 is clicked (the editor shows while the
    // grid has the focus).
    journey::MainWindowActiveAgain(program);
    ClickHeadField(grid, "付款");
    QVERIFY(qvtest::WaitFor([&] { return grid->hasFocus(); }));
    progtest::TypeText(grid, QStringLiteral("0001"));
    editorShowsWhole(QStringLiteral("0001"));
    QTest::keyClick(grid, Qt::Key_Return);
    progtest::TypeText(grid, QStringLiteral("0002"));
    std::string typed;
    QVERIFY(doc->GetNoteText("收款", typed));
    QCOMPARE(typed, std::string("0002"));
    editorShowsWhole(QStringLiteral("0002"));
    journey::Shot(window, "slip_sheet_payee_editor.png");
    QTest::keyClick(grid, Qt::Key_Return);

    // Clicked again, with the caret at the code's start.
    ClickHeadField(grid, "收款");
    QTest::keyClick(grid, Qt::Key_Home);
    editorShowsWhole(QStringLiteral("0002"));
    if (auto* view = dynamic_cast<CBkView*>(doc->GetFirstView())) view->SetModified(false);
    program.Stop();
  }

  // The list pane offers what every list view of the program offers, by real input: its
  // right-click menu (the slip commands, 删除, 全选, 反向选择, 查找, 打印机设置 and the
  // four view modes), the keys the menu shows, Ctrl-click, find, and the view modes.
  void theListPaneOffersTheListViewsEntries() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/拨款明细表列表"), [](CQvDatabase& db) {
      InsertSlipFixture(db);
      for (auto [dh, amount] : {std::pair{"00001", 300}, {"00002", 200}})
        db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
                   "Values('0',?,'20260315','03',1,'办公费','501','3201','801','','','9101',?,'0001','0002','102',"
                   "'','','',0)",
                   {dh, amount});
    });
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    CBkChildFrm* window = OpenSheet(program, file);
    QVERIFY(window != nullptr);
    progtest::ShowSlipsOfMarch(window);
    CBkListView* list = window->List();
    QCOMPARE(list->Texts(), (std::vector<std::string>{"00001", "00002", "新单"}));
    std::vector<std::string>& said = program.Ui().texts;
    said.clear();

    // The menu on the first slip: the slip commands, then the list view's own entries.
    QTreeWidgetItem* first = journey::RowNamed(list, QStringLiteral("00001"));
    journey::ClickRow(list, first);
    QCOMPARE(list->SelectedTexts(), std::vector<std::string>{"00001"});
    QStringList shown;
    for (const progtest::SeenCommand& c : program.ReadContextMenu(list->viewport(), progtest::ItemPoint(list, first)))
      shown << QStringLiteral("%1 %2%3").arg(c.id).arg(c.text, c.enabled ? QString() : QStringLiteral(" (灰)"));
    QCOMPARE(shown, (QStringList{QStringLiteral("43007 删除(&R)\tDelete"), QStringLiteral("43125 套打银行凭证"),
                                 QStringLiteral("44403 复核"), QStringLiteral("44404 取消复核"),
                                 QStringLiteral("44409 生成记账凭证"), QStringLiteral("57642 全选(&A)\tCtrl+A"),
                                 QStringLiteral("43025 反向选择(&F)\tCtrl+R"), QStringLiteral("57636 查找(&F)\tCtrl+F"),
                                 QStringLiteral("57606 打印机设置 ..."), QStringLiteral("43008 大图标(&G)"),
                                 QStringLiteral("43009 小图标(&M)"), QStringLiteral("43010 列表(&L)"),
                                 QStringLiteral("43011 详细资料(&D)")}));

    // Ctrl+A chooses every row (the sheet empties), Ctrl+R turns the choice round.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(list->SelectedTexts(), (std::vector<std::string>{"00001", "00002", "新单"}));
    QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(list->SelectedTexts(), std::vector<std::string>{});
    // A click and a Ctrl-click choose two slips; a Ctrl-click on a chosen one lets it go.
    journey::ClickRow(list, first);
    journey::ClickRow(list, journey::RowNamed(list, QStringLiteral("00002")), Qt::ControlModifier);
    QCOMPARE(list->SelectedTexts(), (std::vector<std::string>{"00001", "00002"}));
    journey::ClickRow(list, first, Qt::ControlModifier);
    QCOMPARE(list->SelectedTexts(), std::vector<std::string>{"00002"});

    // Ctrl+F asks for the text; a number not listed is told, one listed is chosen.
    auto find = [&](const QString& text) {
      return [text](QWidget* w) {
        auto* dlg = qobject_cast<CListFindDlg*>(w);
        if (dlg == nullptr) return false;
        journey::TypeOver(dlg->TargetBox()->lineEdit(), text);
        journey::Click(dlg, QStringLiteral("确认"));
        return true;
      };
    };
    program.WithDialogs([&] { QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier); }, find(QStringLiteral("9")));
    QCOMPARE(said, std::vector<std::string>{"没有查找到含 “9”的项！"});
    QVERIFY(program.ClickContextEntry(list->viewport(), progtest::ItemPoint(list, first), 57636, find(QStringLiteral("01"))));
    QCOMPARE(list->SelectedTexts(), std::vector<std::string>{"00001"});

    // 详细资料 shows the column's head, 列表 hides it again.
    QVERIFY(list->isHeaderHidden());
    QVERIFY(program.ClickContextEntry(list->viewport(), progtest::ItemPoint(list, first), 43011));
    QVERIFY(!list->isHeaderHidden());
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("单号"));
    journey::ClickRow(list, first);
    journey::Shot(window, "slip_sheet_list_details.png");
    QVERIFY(program.ClickContextEntry(list->viewport(), progtest::ItemPoint(list, first), 43010));
    QVERIFY(list->isHeaderHidden());

    // 打印机设置 brings up the printer set-up.
    program.DialogsSeen().clear();
    QVERIFY(program.ClickContextEntry(list->viewport(), progtest::ItemPoint(list, first), 57606));
    QVERIFY(!program.DialogsSeen().empty());
    QVERIFY2(program.DialogsSeen().front().rfind("QPrintDialog", 0) == 0, program.DialogsSeen().front().c_str());

    // Delete on the chosen slip asks first; declined, the slip stays.
    journey::ClickRow(list, first);
    said.clear();
    program.WithDialogs([&] { QTest::keyClick(list, Qt::Key_Delete); });
    QCOMPARE(said, std::vector<std::string>{"真的要删除这 1 张凭证吗？"});
    QCOMPARE(list->Texts(), (std::vector<std::string>{"00001", "00002", "新单"}));
    program.Stop();
  }
};

QTEST_MAIN(SlipSheetWindowTest)
#include "slip_sheet_window_test.moc"
