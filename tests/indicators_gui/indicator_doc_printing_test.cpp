// 套打指标文书 (44413) from the open list of indicator documents: the selected documents
// print in one run, the print dialog shown once; Cancel there prints none.
#include <QtTest>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "indicators/gui/open_indicator_doc_dlg.h"
#include "indicators/indicator_record.h"
#include "indicators/yszb_open_list.h"
#include "indicators/zb_data_type.h"
#include "scoped_globals.h"
#include "scripted_printing.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "temp_dir.h"
#include "treasury/zys_data_type.h"
#include "ui/qv_application.h"
#include "menu_input.h"

namespace {

struct IndicatorApp : CQvApp {
  IndicatorApp() { extension_ = "cwd"; }
  void CreateModules() override {
    CreateModule(std::make_unique<CZbDataType>());
    CreateModule(std::make_unique<CZysDataType>());
  }
};

void Store(CQvDatabase& db, const std::string& dh) {
  CIndicatorRecord h;
  h.T = "20260315";
  h.TT = "03";
  h.DH = dh;
  h.WNZ = "财预";
  h.WNO = std::stoi(dh);
  h.Mry = "摘要" + dh;
  h.OP = 1;
  h.KNO0 = "3";
  h.OPNO0 = "101";
  h.TP = "关于下达指标的通知";
  h.Text = "一中：\r\n    现下达指标。\r\n    市财政局\r\n    二○二六年三月十五日";
  h.Insert(true, 0, 0, 0, db, dbFailOnError);
  h.WriteTexts(db);
  CIndicatorRecord r = h;
  r.KNO0 = "30101";
  r.KNO4 = "901";
  r.MY = 10;
  std::vector<CIndicatorRecord> rows{r};
  qvind::InsertIndicatorRows(0, 0, rows, db);
}

}  // namespace

class IndicatorDocPrintingTest : public QObject {
  Q_OBJECT

 private slots:
  void overlayPrintOfTheSelectionIsOneRun() {
    ScopedDbPasswords passwords(DbPasswordList{"test-current", "test-older", "test-legacy"});
    TempDir dir;
    IndicatorApp app;
    app.CreateModules();
    PrintingServices ui;
    CQvDatabase db;
    QVERIFY(CreateDatabase(&db, dir.File("2026.cwd")));
    app.CreateNewYearFile(db, 2026);
    app.SetYearDatabase(&db);
    CQvSession session(app, false);
    session.Environment().SetPathAndOperator(dir.File("2026.cwd"), "101");
    app.SetRightsText("1254 1260 ");
    Store(db, "00001");
    Store(db, "00002");

    qvind::IndicatorOpenRequest request;
    request.title = "支出指标文书（一）";
    request.lbPattern = "?0";
    request.rightCode = "54";
    request.twoOperators = true;
    request.overlayPrint = true;
    COpenIndicatorDocDlg dlg(db, request);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    CIndicatorDocListCtrl* list = dlg.List();
    QVERIFY(!list->IsCommandEnabled(qvind::kListOverlayPrint));  // nothing selected
    list->SelectItemsByTexts({"00001", "00002"});
    QVERIFY(list->IsCommandEnabled(qvind::kListOverlayPrint));

    ui.runner.cancel = true;
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvind::kListOverlayPrint));
    QCOMPARE(ui.runner.runs, 1);
    QCOMPARE(ui.runner.requests.at(0).target, qvprint::PrintTarget::Dialog);
    QVERIFY(ui.runner.pages.empty());

    ui.runner.cancel = false;
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvind::kListOverlayPrint));
    QCOMPARE(ui.runner.runs, 2);
    QCOMPARE(ui.runner.pages.size(), std::size_t{2});
    QCOMPARE(ui.runner.pages[0]->Texts().at(0), std::string("财预〔2026〕1号"));
    QCOMPARE(ui.runner.pages[1]->Texts().at(0), std::string("财预〔2026〕2号"));
    QVERIFY(ui.shown.empty());
    dlg.close();
  }
};

int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  IndicatorDocPrintingTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "indicator_doc_printing_test.moc"
