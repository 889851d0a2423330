// An expenditure indicator document in the running program under the variant "cwd": a
// superior indicator document is stored; operator 101 makes 支出指标文书（一）, switches
// the head form to 分配上级, chooses the source in dialog 925 (its undistributed amount
// shown), distributes it to two units, saves; File Open lists the document, which is
// reviewed in the list and opened again read-only.

#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QtTest>
#include <cstdlib>

#include "budget/gui/budget_app_gui.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "first_start_script.h"
#include "foundation/db/qv_database.h"
#include "indicators/doc_number_words.h"
#include "indicators/gui/open_indicator_doc_dlg.h"
#include "indicators/gui/yszb_child_frm.h"
#include "indicators/gui/yszb_form_view.h"
#include "indicators/indicator_record.h"
#include "indicators/yszb_doc.h"
#include "indicators/yszb_open_list.h"
#include "indicators/yszb_view.h"
#include "indicators/zb_data_type.h"
#include "scratch_home_test_case.h"
#include "scripted_qt_services.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_main_frm.h"
#include "temp_dir.h"
#include "two_digit_levels.h"
#include "wait_for.h"
#include "when_shown.h"
#include "program_fixture.h"
#include "menu_input.h"

namespace {

using docframe::RegionName;

// Null when no window is open, when there are several, or when the one window is of another class,
// so callers check the result before using it.
CYsZbChildFrm* OnlyFrame(CQvMainFrm* frame) {
  const auto windows = frame->MdiClient()->subWindowList();
  return windows.size() == 1 ? qobject_cast<CYsZbChildFrm*>(windows.front()) : nullptr;
}

void Shot(QWidget* w, const char* name) {
  if (const char* shots = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(shots) + "/" + name);
}

}  // namespace

class IndicatorDocWindowTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  // The amounts tie the stages together: the stored source offers 1000, the new document hands out
  // 600 and 400 of it, and reopening must bring back those two rows. Each stage needs the database
  // state left by the one before.
  void anAllocationMadeSavedListedAndReviewed() {
    progtest::ProgramFixture program(*home_, "cwd");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/指标单位", 1280, 800));
    ScriptedQtServices& ui = program.Ui();
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    CQvDatabase& db = *GetYearDatabase();
    qvtest::StoreTwoDigitLevels(db);  // the codes below (901, 30101, ...) are built on them
    app.SetRightsText(app.GetRightsText() + " 1252 1254 1260 ");
    // Cells take these codes without their leading digit, which the column implies: 01 and 02
    // under the unit column are 901 and 902, 0101 and 0102 under the account column are 30101 and
    // 30102.
    for (auto [code, name] : {std::pair{"801", "办公室"}, {"802", "财务科"}, {"901", "第一中学"}, {"902", "第二中学"},
                              {"602", "项目支出"}, {"301", "工资福利支出"}, {"30101", "基本工资"},
                              {"30102", "津贴补贴"}})
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
    QVERIFY(qvind::InsertDocNumberWord("财预", db));

    // The superior document 00001: 1000 on 30101.
    CIndicatorRecord source;
    source.T = "20260310";
    source.TT = "03";
    source.DH = "00001";
    source.WNZ = "财预";
    source.WNO = 8;
    source.Mry = "上级下达";
    source.LB = 11;
    source.OP = 1;
    source.KNO0 = "3";
    source.OPNO0 = "101";
    source.Insert(true, 0, 0, 0, db, dbFailOnError);
    // Copied from the head so that the line carries the same DH, date and document number; only
    // the account and the amount differ. The shared DH ties the line to document 00001.
    CIndicatorRecord line = source;
    line.KNO0 = "30101";
    line.MY = 1000;
    std::vector<CIndicatorRecord> lines{line};
    qvind::InsertIndicatorRows(0, 0, lines, db);

    auto* module = dynamic_cast<CZbDataType*>(app.FindDataType(CZbDataType::kModuleId));
    QVERIFY(module != nullptr);
    CQvDocTemplate* t = module->FindTemplateByKind(qvind::kExpenditureTemplate);
    QVERIFY(t != nullptr);

    // 1. File New 支出指标文书（一）.
    QVERIFY(t->OpenFormDocument(*t->FindEntry(0), false, true, false) != nullptr);
    CYsZbChildFrm* window = OnlyFrame(frame);
    QVERIFY(window != nullptr);
    window->showMaximized();
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CYsZbDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    CYsZbFormView* form = window->HeadForm();
    QCOMPARE(form->Form(), 923);
    auto* splitter = qobject_cast<QSplitter*>(form->parentWidget());
    QVERIFY(splitter != nullptr);
    QCOMPARE(splitter->indexOf(form), 0);  // above the grid
    doc->Head().T = "20260315";
    doc->Head().Mry = "分配工资指标";
    doc->Head().WNZ = "财预";
    doc->Head().WNO = 9;
    // The head fields were written straight into the record, so the form has to be refreshed
    // before its controls are used.
    form->UpdateFromDocument();

    // Switch to 分配上级: nothing typed yet, so no question; the source-account column appears.
    QVERIFY(!doc->IsReadOnlyFlag());
    QVERIFY(form->Radio(1)->isEnabled());
    // Clicking the button runs the program's own switch of kind, which sets LB to 10 and rebuilds
    // the columns. Setting LB directly would test neither.
    form->Radio(1)->click();
    QVERIFY(!form->Radio(0)->isChecked());
    QCOMPARE(doc->Head().LB, 10);
    QVERIFY(doc->ColumnOf(qvind::kColSource) >= 0);
    QVERIFY(form->Control(1048)->isEnabled());

    // Choose the source in dialog 925, its undistributed amount shown.
    std::string listed;
    // Has to be registered before the button is clicked, because the dialog opens and is answered
    // inside that click.
    qvtest::WhenShown<COpenIndicatorDocDlg>([&](COpenIndicatorDocDlg* dlg) {
      CIndicatorDocListCtrl* list = dlg->List();
      // Header texts are each followed by a space, then the cells of the first row are each
      // preceded by a bar. The expected string ends in a bar because the source has no reviewer
      // yet, which leaves the last cell empty.
      for (int c = 0; c < list->columnCount(); ++c) listed += list->headerItem()->text(c).toStdString() + " ";
      // With an empty list the row is left out, and the comparison of the text fails instead of a
      // null item being read.
      if (list->topLevelItemCount() > 0)
        for (int c = 0; c < list->columnCount(); ++c) listed += "|" + list->topLevelItem(0)->text(c).toStdString();
      Shot(dlg, "indicator-source-dialog.png");
      list->SelectItemsByTexts({"00001"});
      dlg->accept();
    });
    qobject_cast<QPushButton*>(form->Control(1048))->click();
    QCOMPARE(listed, std::string("单号 文号 摘要 未分配数 制作 复核 |00001|财预8|上级下达|1000.00|101|"));
    // DM keeps the number of the chosen source. Its single line arrives as the first row, with
    // 30101 shown as 0101 in the source column.
    QCOMPARE(doc->Head().DM, std::string("00001"));
    QCOMPARE(doc->RowCount(), 1);
    QCOMPARE(doc->CellText(0, doc->ColumnOf(qvind::kColSource)), std::string("0101"));
    QVERIFY(qobject_cast<QPushButton*>(form->Control(1048))->text().contains(QStringLiteral("财预8")));

    // 2. Distribute to two units and save.
    auto* view = dynamic_cast<CYsZbView*>(window->Grid()->View());
    QVERIFY(view != nullptr);
    // The column is looked up on each call because its position depends on the kind of document:
    // the source column came in only with the switch above. Rows are appended until the wanted one
    // exists, so row 1 is created by its first cell.
    auto type = [&](int row, int code, const char* text) {
      while (doc->RowCount() <= row) view->AppendRows(1);
      const int col = doc->ColumnOf(code);
      view->GoToCell(row, col, 0, RegionName::TEXT, 0, 0, false);
      view->SetCellText(row, col, RegionName::TEXT, text);
      view->OnCellCommitted(text, row, col, RegionName::TEXT);
    };
    // Both rows draw on source account 0101 but go to different accounts, 0101 and 0102. Together
    // they use up the source exactly: 600 + 400 = 1000.
    for (int row : {0, 1}) {
      type(row, qvind::kColDepartment, "01");
      type(row, qvind::kColUnit, row == 0 ? "01" : "02");
      type(row, qvind::kColSource, "0101");
      type(row, qvind::kColAccount, row == 0 ? "0101" : "0102");
      type(row, qvind::kColCategory, "02");
      type(row, qvind::kColAmount, row == 0 ? "600" : "400");
    }
    view->InitLayout();  // the rows typed by the test, as the grid counts them after typing
    view->UpdateScrollSizes(true);
    view->SetModified(true);
    window->Grid()->viewport()->repaint();
    Shot(frame, "indicator-typed.png");
    // Emptied so that a failed save reports its own message and not one left from an earlier step.
    ui.texts.clear();
    QVERIFY2(doc->DoFileSave(), ui.texts.empty() ? "no message" : ui.texts.back().c_str());
    const std::string dh = doc->Head().DH;
    // One stored row for each row typed, both under the kind 10 chosen by the radio button.
    QCOMPARE(SqlLong(&db, "Select Count(*) From YsZb Where DH=? And LB='10'", {dh}), 2L);
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57602));  // 文件 > 关闭
    // Carries out the pending deletion at once, so the count of windows below is final. The old
    // window, doc, form and view pointers are dead from here; window and doc are fetched anew
    // after reopening.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame->MdiClient()->subWindowList().isEmpty());

    // 3. File Open lists the document; it is reviewed in the list and opened read-only.
    std::string reviewer;
    // The list appears while OpenFormDocument is running, so its handler must be in place before
    // that call.
    qvtest::WhenShown<COpenIndicatorDocDlg>([&](COpenIndicatorDocDlg* dlg) {
      CIndicatorDocListCtrl* list = dlg->List();
      list->SelectItemsByTexts({dh});
      QVERIFY(list->IsCommandEnabled(qvind::kListReview));
      // 复核 from the list's right-click menu, on the chosen document.
      QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvind::kListReview));
      const int last = list->columnCount() - 1;
      // The row is found by its number, since the list may also hold other documents and its order
      // is not relied on. The reviewer is read after the command, from the last column.
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).toStdString() == dh) reviewer = list->topLevelItem(i)->text(last).toStdString();
      Shot(dlg, "indicator-open-list.png");
      dlg->accept();
    });
    // With true as the second argument the template goes through the open list; the call with
    // false above made a new document.
    QVERIFY(t->OpenFormDocument(*t->FindEntry(0), true, true, false) != nullptr);
    QCOMPARE(reviewer, std::string("101"));
    window = OnlyFrame(frame);
    QVERIFY(window != nullptr);
    window->showMaximized();
    qvtest::SettleEvents();
    doc = dynamic_cast<CYsZbDoc*>(window->Document());
    QCOMPARE(doc->Head().DH, dh);
    // The review made in the list is what locks the document: the same rows come back, but the
    // head form no longer accepts input in control 1004.
    QVERIFY(doc->IsReadOnlyFlag());
    QCOMPARE(doc->Entry().value, 1);
    QCOMPARE(doc->RowCount(), 2);
    QVERIFY(!window->HeadForm()->Control(1004)->isEnabled());
    // Longer than the bare label means that a name follows it, without fixing which name.
    QVERIFY(doc->ReviewerSignature().size() > std::string("复核：").size());
    window->Grid()->viewport()->repaint();
    Shot(frame, "indicator-reviewed.png");
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57602));  // 文件 > 关闭
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    program.Stop();
  }
};

QTEST_MAIN(IndicatorDocWindowTest)
#include "indicator_doc_window_test.moc"
