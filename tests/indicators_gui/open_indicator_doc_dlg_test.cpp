// Dialog 925 offscreen: the caption, the columns of the switches, the filters reloading
// the list, the context menu of the list with its rules, review from the list, and OK
// without a selection.
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QtTest>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "indicators/doc_number_words.h"
#include "indicators/gui/open_indicator_doc_dlg.h"
#include "indicators/indicator_record.h"
#include "indicators/yszb_open_list.h"
#include "indicators/zb_data_type.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "temp_dir.h"
#include "treasury/zys_data_type.h"
#include "menu_input.h"

namespace {

struct IndicatorApp : CQvApp {
  IndicatorApp() { extension_ = "cwd"; }
  void CreateModules() override {
    CreateModule(std::make_unique<CZbDataType>());
    CreateModule(std::make_unique<CZysDataType>());
  }
};

void Store(CQvDatabase& db, const std::string& dh, const std::string& account, const std::string& department,
           const std::string& reviewer) {
  CIndicatorRecord h;
  h.T = "20260315";
  h.TT = "03";
  h.DH = dh;
  h.WNZ = "财预";
  h.WNO = std::stoi(dh);
  h.Mry = "摘要" + dh;
  h.OP = 1;
  h.KNO0 = account.substr(0, 1);
  h.OPNO0 = "101";
  h.OPNO2 = reviewer;
  h.Insert(true, 0, 0, 0, db, dbFailOnError);
  CIndicatorRecord r = h;
  r.KNO0 = account;
  r.KNO1 = department;
  r.KNO4 = "901";
  r.MY = 10;
  std::vector<CIndicatorRecord> rows{r};
  qvind::InsertIndicatorRows(0, 0, rows, db);
}

QStringList Column(CIndicatorDocListCtrl* list, int column) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
  return texts;
}

}  // namespace

class OpenIndicatorDocDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void filtersMenuReviewAndOk() {
    ScopedDbPasswords passwords(DbPasswordList{"test-current", "test-older", "test-legacy"});
    TempDir dir;
    IndicatorApp app;
    app.CreateModules();
    ScriptedServices ui;
    CQvDatabase db;
    QVERIFY(CreateDatabase(&db, dir.File("2026.cwd")));
    app.CreateNewYearFile(db, 2026);
    app.SetYearDatabase(&db);
    CQvSession session(app, false);
    session.Environment().SetPathAndOperator(dir.File("2026.cwd"), "101");
    app.SetRightsText("1254 1260 ");
    for (auto [code, name] : {std::pair{"801", "办公室"}, {"802", "财务科"}})
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
    QVERIFY(qvind::InsertDocNumberWord("财预", db));
    Store(db, "00001", "30101", "801", "");
    Store(db, "00002", "40101", "802", "");
    Store(db, "00003", "30101", "802", "102");

    qvind::IndicatorOpenRequest request;
    request.title = "支出指标文书（一）";
    request.lbPattern = "?0";
    request.rightCode = "54";
    request.twoOperators = true;
    request.overlayPrint = true;
    request.handlingNumbers = {"00002"};
    COpenIndicatorDocDlg dlg(db, request);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("打开支出指标文书（一）"));
    CIndicatorDocListCtrl* list = dlg.List();
    QStringList heads;
    for (int c = 0; c < list->columnCount(); ++c) heads << list->headerItem()->text(c);
    QCOMPARE(heads, (QStringList{"单号", "文号", "摘要", "制作1", "制作2", "复核"}));
    QCOMPARE(Column(list, 0), (QStringList{"00001", "00002", "00003"}));
    QCOMPARE(list->selectedItems().size(), 1);  // the remembered one
    QCOMPARE(dlg.CategoryCombo()->count(), 4);
    QCOMPARE(dlg.DepartmentCombo()->itemText(1).simplified(), QStringLiteral("01 办公室"));

    // Filters reload the list.
    dlg.CategoryCombo()->setCurrentIndex(2);
    emit dlg.CategoryCombo()->activated(2);
    QCOMPARE(Column(list, 0), QStringList{"00002"});
    dlg.CategoryCombo()->setCurrentIndex(0);
    dlg.DepartmentCombo()->setCurrentIndex(2);
    emit dlg.DepartmentCombo()->activated(2);
    QCOMPARE(Column(list, 0), (QStringList{"00002", "00003"}));
    dlg.ReviewedBox()->click();
    QCOMPARE(Column(list, 0), QStringList{"00003"});
    dlg.ReviewedBox()->click();
    dlg.DepartmentCombo()->setCurrentIndex(0);
    emit dlg.DepartmentCombo()->activated(0);

    // The context menu: review commands before the cut place, the cut itself gone.
    list->SelectItemsByTexts({"00003"});
    std::unique_ptr<QMenu> menu(list->CreateContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) texts << a->text();
    QVERIFY(texts.contains(QStringLiteral("复核")));
    QVERIFY(texts.contains(QStringLiteral("取消复核或操作二")));
    QVERIFY(texts.contains(QStringLiteral("套打指标文书")));
    for (QAction* a : menu->actions()) {
      QVERIFY(a->data().toInt() != qvind::kListCut);
      if (a->text() == QStringLiteral("复核")) QVERIFY(!a->isEnabled());  // already reviewed
    }

    // Review 00001 from the list.
    list->SelectItemsByTexts({"00001"});
    QVERIFY(list->IsCommandEnabled(qvind::kListReview));
    QVERIFY(list->IsCommandEnabled(qvind::kListDelete));  // made by 101, right 54 held
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvind::kListReview));
    QCOMPARE(Column(list, 5).at(0), QStringLiteral("101"));
    QVERIFY(list->selectedItems().size() == 1);  // the reviewed one stays selected
    QVERIFY(!list->IsCommandEnabled(qvind::kListReview));

    // OK without a selection stays open.
    list->clearSelection();
    ui.Clear();
    dlg.accept();
    QCOMPARE(ui.OnlyMessage(), std::string("未选择单据！"));
    QVERIFY(dlg.isVisible());
    list->SelectItemsByTexts({"00001", "00002"});
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.Request().handlingNumbers, (std::vector<std::string>{"00001", "00002"}));
    app.SetYearDatabase(nullptr);
  }
};

QTEST_MAIN(OpenIndicatorDocDlgTest)
#include "open_indicator_doc_dlg_test.moc"
