// The voucher window in the running program under another variant code (the treasury
// tab kept): a new account set, operator 101 signed in; "记账凭证" chosen in the
// template box opens the voucher window, lines are typed through the grid, Ctrl+S, the
// window closed, the voucher opened again from the voucher list with a 50-line voucher,
// the two stepped through with Ctrl+PageDown and Ctrl+PageUp (the columns stay put); the
// key list printed to one PDF.

#include <QComboBox>
#include <QInputMethodEvent>
#include <QMdiSubWindow>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "accounting/gui/voucher_child_frm.h"
#include "accounting/gui/voucher_list_dlg.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_doc.h"
#include "accounting/voucher_store.h"
#include "accounting/voucher_view.h"
#include "budget/gui/budget_app_gui.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "first_start_script.h"
#include "foundation/db/qv_database.h"
#include "scratch_home_test_case.h"
#include "scripted_qt_services.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_data_type_windows.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "temp_dir.h"
#include "treasury/gui/zys_data_type_gui.h"
#include "wait_for.h"
#include "when_shown.h"
#include "program_fixture.h"
#include "menu_input.h"

namespace {

using docframe::RegionName;

CQvzwpzChild* OnlyVoucherFrame(CQvMainFrm* frame) {
  const auto windows = frame->MdiClient()->subWindowList();
  return windows.size() == 1 ? qobject_cast<CQvzwpzChild*>(windows.front()) : nullptr;
}

// Clicks the cell of the line and types the text through the grid.
void Type(CGridWidget* grid, int row, int kind, const QString& text) {
  CForthView* view = grid->View();
  const int col = view->GetDocument()->GetDisplayColumn(kind);
  QVERIFY(col >= 0);
  const qvdraw::Rect cell = view->GetCellRect(row, col, RegionName::TEXT, nullptr);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left + 4, cell.top + 4));
  bool ascii = true;
  for (QChar c : text) ascii = ascii && c.unicode() < 128;
  if (ascii) {
    QTest::keyClicks(grid, text);
  } else {  // Chinese arrives from the input method
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(grid, &commit);
  }
}

}  // namespace

class VoucherInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void theOwnVariantRemovesTheTreasuryTab() {
    QVERIFY(CBudgetAppGui().IsOwnVariant());
    QVERIFY(CBudgetAppGui("BMD").IsOwnVariant());
    QVERIFY(!CBudgetAppGui("ywd").IsOwnVariant());
  }

  void aVoucherFromTheTemplateBoxTypedSavedReopenedAndPrinted() {
    progtest::ProgramFixture program(*home_, "ywd");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/凭证单位"));
    ScriptedQtServices& ui = program.Ui();
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    CQvDatabase* db = app.GetYearDatabase();
    QVERIFY(db != nullptr);
    QVERIFY(qvacc::AddVoucherClass({"1", "收款"}, *db));
    app.SetRightsText("0101 0114 0116 0117 0118");  // a voucher keeper's rights
    for (const char* code : {"1001", "2001"})
      db->Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,?,1,'0','0')",
                  {code, std::string(code) == "1001" ? "现金" : "拨款"});

    // The treasury tab is there; its first entry is the voucher window.
    int tab = -1;
    CZysDataTypeGui* treasury = nullptr;
    for (int i = 0; i < 16 && treasury == nullptr; ++i)
      if ((treasury = dynamic_cast<CZysDataTypeGui*>(GetCurrentDataType(app.Modules(), i))) != nullptr) tab = i;
    QVERIFY(treasury != nullptr);
    CQvDocTemplate* vouchers = treasury->FindTemplateByKind(CQvzwpzDoc::kKind);
    QVERIFY(vouchers != nullptr);
    QCOMPARE(vouchers->Entries().front().name, std::string("记账凭证"));
    QVERIFY(treasury->FindTemplateByKind(101) != nullptr);
    frame->TemplateBox()->SelectModule(tab);
    treasury->GetModuleWindow()->SelectRow(0);
    ui.texts.clear();
    const bool opened = vouchers->OpenFormDocument(vouchers->Entries().front(), false, true, false) != nullptr;
    QVERIFY2(opened, (ui.texts.empty() ? std::string("no message") : ui.texts.back()).c_str());
    CQvzwpzChild* window = OnlyVoucherFrame(frame);
    QVERIFY2(window != nullptr, (ui.texts.empty() ? std::string("no message") : ui.texts.back()).c_str());
    window->showMaximized();
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CQvzwpzDoc*>(window->Document());
    QVERIFY(doc != nullptr);

    // Two lines typed through the grid; the name follows the account, Ctrl+S stores.
    CGridWidget* grid = window->Grid();
    grid->setFocus();
    Type(grid, 0, CQvzwpzDoc::kColSummary, QStringLiteral("收到拨款"));
    Type(grid, 0, CQvzwpzDoc::kColAccount, QStringLiteral("1001"));
    Type(grid, 0, CQvzwpzDoc::kColDebit, QStringLiteral("100"));
    Type(grid, 1, CQvzwpzDoc::kColSummary, QStringLiteral("收到拨款"));
    Type(grid, 1, CQvzwpzDoc::kColAccount, QStringLiteral("2001"));
    Type(grid, 1, CQvzwpzDoc::kColCredit, QStringLiteral("100"));
    Type(grid, 1, CQvzwpzDoc::kColSummary, QString());  // leaves the credit cell
    QCOMPARE(doc->CellText(0, doc->GetDisplayColumn(CQvzwpzDoc::kColSummary)), std::string("收到拨款"));
    QCOMPARE(doc->CellText(0, doc->GetDisplayColumn(CQvzwpzDoc::kColDebit)), std::string("100"));
    QCOMPARE(doc->CellText(1, doc->GetDisplayColumn(CQvzwpzDoc::kColCredit)), std::string("100"));
    grid->viewport()->repaint();
    if (const char* shots = std::getenv("QV_SHOT_DIR")) frame->grab().save(QString(shots) + "/voucher-typed.png");
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(!grid->View()->IsModified(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    const std::string key = doc->Head().TT + "_" + doc->Head().CER;
    const std::string manyKey = doc->Head().TT + "_1050";
    const CVoucherHead saved = doc->Head();  // the document goes with its window
    QCOMPARE(SqlLong(db, "Select Count(*) From P0 Where TT=? And CER=?", {saved.TT, saved.CER}), 2L);
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57602));  // 文件 > 关闭
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame->MdiClient()->subWindowList().isEmpty());

    // A 50-line voucher beside it, stored directly.
    CVoucherHead many;
    many.T = saved.T;  // the list shows the month of today's vouchers
    many.TT = saved.TT;
    many.CER = "1050";
    many.OPP = "101";
    std::vector<CVoucherLine> lines;
    for (int i = 0; i < 25; ++i)
      for (int f : {1, -1}) {
        CVoucherLine l;
        l.MRY = "第" + std::to_string(i + 1) + "笔";
        l.KNO = f > 0 ? "1001" : "2001";
        l.F = f;
        l.MY = i + 1;
        lines.push_back(l);
      }
    QVERIFY(qvacc::StoreVoucher(many, lines, std::nullopt, {}, false, *db).Stored());

    // Opened again from the voucher list, with both vouchers chosen.
    qvtest::WhenShown<CVoucherListDlg>([key, manyKey](CVoucherListDlg* dlg) {
      dlg->List()->SelectItemsByTexts({manyKey, key});
      dlg->accept();
    });
    QVERIFY(vouchers->OpenFormDocument(vouchers->Entries().front(), true, true, false) != nullptr);
    window = OnlyVoucherFrame(frame);
    QVERIFY(window != nullptr);
    doc = dynamic_cast<CQvzwpzDoc*>(window->Document());
    QCOMPARE(doc->Keys().size(), std::size_t{2});
    QCOMPARE(doc->Head().TT + "_" + doc->Head().CER, doc->Keys().front().Text());
    QCOMPARE(doc->CellText(1, doc->GetDisplayColumn(CQvzwpzDoc::kColAccount)), std::string("2001"));

    // Stepping between the 50-line voucher and the 2-line one with Ctrl+PageDown and
    // Ctrl+PageUp keeps every column where it was.
    auto* view = dynamic_cast<CQvzwpzView*>(window->Grid()->View());
    window->showMaximized();
    qvtest::SettleEvents();
    auto edges = [&] {
      std::vector<int> x;
      for (std::size_t c = 0; c <= doc->DisplayWidths().size(); ++c)
        x.push_back(view->GetColumnLineX(static_cast<int>(c), false, RegionName::TEXT, 0));
      return x;
    };
    const std::vector<int> first = edges();
    const std::string firstKey = doc->Head().CER;
    for (auto key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
      frame->activateWindow();
      QVERIFY(qvtest::WaitActive(frame));
      window->Grid()->setFocus();
      QTest::keyClick(window->Grid(), key, Qt::ControlModifier);
      qvtest::SettleEvents();
      QCOMPARE(doc->Head().CER == firstKey, key == Qt::Key_PageUp);
      QCOMPARE(edges(), first);
      if (const char* shots = std::getenv("QV_SHOT_DIR"))
        window->grab().save(QString(shots) + "/voucher-step-" + QString::number(key == Qt::Key_PageUp) + ".png");
    }

    // The key list printed to one PDF: the 50-line voucher's pages, then the other one.
    const std::string pdf = dir_.File("凭证.pdf");
    QCOMPARE(view->PrintKeyList({qvprint::PrintTarget::Pdf, pdf}, false), qvprint::PrintOutcome::Printed);
    QVERIFY(std::filesystem::exists(pdf));
    if (const char* shots = std::getenv("QV_SHOT_DIR")) {
      (void)std::system(("pdftoppm -r 50 -png '" + pdf + "' '" + shots + "/voucher-pdf'").c_str());
      window->grab().save(QString(shots) + "/voucher-reopened.png");
    }

    QVERIFY(doc->OnFileClose());
    program.Stop();
  }
};

QTEST_MAIN(VoucherInProgramTest)
#include "voucher_in_program_test.moc"
