// The special print settings dialog: forms, paper, the field list and the field dialog,
// the coordinate chart, and printing the field list.
#include <QCheckBox>
#include <QComboBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>

#include "scripted_qt_services.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/lists/list_commands.h"
#include "shell/coordinate_chart_job.h"
#include "shell/gui/print_field_dlg.h"
#include "shell/gui/print_layout_list_ctrl.h"
#include "shell/gui/special_print_dlg.h"
#include "shell/qv_app.h"
#include "shell/qv_data_type.h"
#include "temp_dir.h"
#include "ui/valid_edit.h"
#include "menu_input.h"
#include "when_shown.h"

namespace {

// A module with two overlay-print forms; it writes the default layout of the first.
struct SlipModule : CQvDataType {
  void RegisterTemplates() override {
    moduleId_ = 1;
    label_ = "国库";
    RegisterTemplate(nullptr);
    CQvDataType::RegisterTemplates();
  }
  // Names both forms on every call, but writes a layout only for 6001. A call with all false and
  // code 6002 returns early, so the second form keeps no fields and no paper of its own, which the
  // first test relies on.
  void GetOverlayPrintFields(bool all, int code, std::vector<int>& codes, std::vector<std::string>& names,
                             CQvDatabase& db) override {
    codes.insert(codes.end(), {6001, 6002});
    names.insert(names.end(), {"划款凭证", "支票"});
    if (!all && code != 6001) return;
    // What is stored under 6001 goes first, so a repeated call ends with fields 1 and 2 alone.
    // Restoring the defaults depends on this to drop the fields a user added.
    CSysParam().DeleteCode(6001, &db);
    CPrintJob paper;
    paper.pageWidth = 2400;
    paper.pageLength = 1400;
    paper.SavePaperSize(6001, &db);
    const char* captions[] = {"收款人", "金额"};
    // Ids start at 1 while the captions start at index 0. Field 1 lands at (100,200) and field 2
    // at (200,200), the texts the tests expect in the position column.
    for (int id = 1; id <= 2; ++id) {
      CPrintField f;
      f.id = id;
      f.caption = captions[id - 1];
      f.x = 100 * id;
      f.y = 200;
      f.Save(6001, &db);
    }
  }
};

using qvtest::WhenShown;

// Reads one column from top to bottom. Comparing the whole list catches an extra, a missing or a
// misplaced row as well as a wrong text.
QStringList Column(CQvListCtrl* list, int column) {
  QStringList texts;
  for (int r = 0; r < list->topLevelItemCount(); ++r) texts << list->topLevelItem(r)->text(column);
  return texts;
}

// Without QV_SHOT_DIR nothing is saved. The result of the save is not checked, so a picture never
// decides a test.
void KeepPicture(QWidget* w, const std::string& name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

}  // namespace

// Qt Test runs the slots in the order they are declared, and all of them share one database. What
// a test saves is what the next one starts from, so moving a slot can change what the others find.
class SpecialPrintTest : public QObject {
  Q_OBJECT

 private:
  // Declared first and so destroyed last, after the members that may still use files in the
  // folder.
  TempDir home;
  std::unique_ptr<ScriptedQtServices> services;
  std::unique_ptr<CQvApp> app;
  CQvDatabase db;

 private slots:
  // The environment variables are set before the application object is made, so that whatever it
  // looks up in them leads into the temporary folder.
  void initTestCase() {
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) ::setenv(var, home.Path().c_str(), 1);
    services = std::make_unique<ScriptedQtServices>();
    app = std::make_unique<CQvApp>();
    app->CreateModule(std::make_unique<SlipModule>());
    db.Create(home.File("2026.bmd"));
    // The only table made here. The form's paper lives in it as row CS=6001, CSN=0.
    db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
  }

  // Has to run while the database holds no layout yet: only then does opening the dialog show that
  // the module is asked for its default.
  void formsAndTheirDefaultLayoutAndPaper() {
    CSpecialPrintDlg dlg(*app, db);
    dlg.show();
    QCOMPARE(dlg.FormBox()->count(), 2);
    QCOMPARE(dlg.FormBox()->itemText(0), QString("6001 划款凭证"));
    QCOMPARE(dlg.FormCode(), 6001);
    // The form had no fields: the module's layout was written and is shown.
    QCOMPARE(Column(dlg.List(), 1), (QStringList{"收款人", "金额"}));
    QCOMPARE(Column(dlg.List(), 2), (QStringList{"(100,200)", "(200,200)"}));
    // Sizes read as tenths of a millimetre: 2100 x 2970 is A4, while 2400 x 1400 matches no named
    // paper here and shows as 自定义.
    QCOMPARE(dlg.PaperBox()->currentText(), QString("2400 x 1400 自定义"));
    QVERIFY(!dlg.PaperBox()->isEnabled());
    QVERIFY(dlg.PaperCancelButton()->isHidden());
    KeepPicture(&dlg, "special-print");

    // Another form without a module layout shows no fields and A4.
    dlg.FormBox()->setCurrentIndex(1);
    // Setting the index opens no drop-down list, so the handler for its closing is called by hand.
    dlg.OnFormCloseUp();
    QCOMPARE(dlg.FormCode(), 6002);
    QCOMPARE(dlg.List()->topLevelItemCount(), 0);
    QCOMPARE(dlg.PaperBox()->currentText(), QString("2100 x 2970 A4纸"));
  }

  // One button both starts and confirms the edit. A refused size leaves the editing state on, so
  // the user can correct the text or cancel.
  void paperIsEditedConfirmedOrCancelled() {
    CSpecialPrintDlg dlg(*app, db);
    dlg.show();
    QTest::mouseClick(dlg.PaperButton(), Qt::LeftButton);
    QVERIFY(dlg.EditingPaper());
    QCOMPARE(dlg.PaperButton()->text(), QString("确认"));
    // The form cannot be switched during the edit, so the size being confirmed belongs to the form
    // it was begun for.
    QVERIFY(!dlg.FormBox()->isEnabled());
    QVERIFY(!dlg.List()->isEnabled());
    dlg.PaperBox()->setEditText("纸张");
    QTest::mouseClick(dlg.PaperButton(), Qt::LeftButton);
    QCOMPARE(services->texts.back(), std::string("未录入有效的纸张宽度！"));
    QVERIFY(dlg.EditingPaper());
    dlg.PaperBox()->setEditText("400x600");
    QTest::mouseClick(dlg.PaperButton(), Qt::LeftButton);
    QCOMPARE(services->texts.back(), std::string("纸张太小！"));
    QTest::mouseClick(dlg.PaperCancelButton(), Qt::LeftButton);
    QVERIFY(!dlg.EditingPaper());
    // Cancel brings back the stored 2400 x 1400, not the refused 400x600.
    QCOMPARE(dlg.PaperBox()->currentText(), QString("2400 x 1400 自定义"));

    QTest::mouseClick(dlg.PaperButton(), Qt::LeftButton);
    dlg.PaperBox()->setEditText("2100x2970");
    QTest::mouseClick(dlg.PaperButton(), Qt::LeftButton);
    QVERIFY(!dlg.EditingPaper());
    QCOMPARE(dlg.PaperBox()->currentText(), QString("2100 x 2970 A4纸"));
    // Stored as width, a space and length. The paper's name is not saved with them.
    QCOMPARE(SqlString(&db, "Select Rtrim(CsVal) From SysCsTab Where Cs=6001 And CsN=0"), std::string("2100 2970"));
    // OK and Enter never close the dialog.
    dlg.accept();
    QVERIFY(dlg.isVisible());
  }

  void userFieldsAreAddedNumberedAndDeletedModuleFieldsStay() {
    CSpecialPrintDlg dlg(*app, db);
    dlg.show();
    CPrintLayoutListCtrl* list = dlg.List();
    QStringList ids;
    int shown = 0;
    // A std::function, because the callback has to name itself to wait for the next dialog. OnNew
    // opens a new dialog after each accepted one, and the rejected third one ends it.
    std::function<void(CPrintFieldDlg*)> add = [&](CPrintFieldDlg* field) {
      ++shown;
      ids << field->IdEdit()->text();
      QCOMPARE(field->windowTitle(), QString("增加打印字域"));
      if (shown == 3) {
        field->reject();  // ends the repetition
        return;
      }
      field->CaptionEdit()->setText(QString("附言%1").arg(shown));
      if (shown == 1) KeepPicture(field, "print-field");
      field->accept();
      WhenShown<CPrintFieldDlg>(add);
    };
    WhenShown<CPrintFieldDlg>(add);
    list->OnNew();
    // User fields are numbered from 1000. The third dialog proposes 1002 but is cancelled, so only
    // 1000 and 1001 reach the list.
    QCOMPARE(ids, (QStringList{"1000", "1001", "1002"}));
    QCOMPARE(Column(list, 0), (QStringList{"1", "2", "1000", "1001"}));

    // A taken id is refused and the dialog stays open.
    bool refused = false;
    // The outcome goes into a flag that is checked after OnNew returns; the flag also stays false
    // if the dialog never came up.
    WhenShown<CPrintFieldDlg>([&](CPrintFieldDlg* field) {
      field->IdEdit()->setText("1001");
      field->accept();
      refused = field->isVisible() && services->texts.back() == "字域序号重复！";
      field->reject();
    });
    list->OnNew();
    QVERIFY(refused);

    // A module field keeps its id and caption; only user fields can be deleted.
    list->Logic().DeselectAll();
    list->Logic().SelectRow(0);
    QVERIFY(!list->IsCommandEnabled(qvlist::kCmdDelete));
    WhenShown<CPrintFieldDlg>([&](CPrintFieldDlg* field) {
      QCOMPARE(field->windowTitle(), QString("修改打印字域属性"));
      QVERIFY(field->IdEdit()->isReadOnly());
      QVERIFY(field->CaptionEdit()->isReadOnly());
      field->XEdit()->setText("555");
      field->ItalicBox()->setChecked(true);
      field->accept();
    });
    list->OnModify();
    // Only x was changed, so y keeps its 200.
    QCOMPARE(list->topLevelItem(0)->text(2), QString("(555,200)"));
    QCOMPARE(list->topLevelItem(0)->text(5), QString("是"));
    list->Logic().DeselectAll();
    // Row 3 is the field 1001, after 1, 2 and 1000.
    list->Logic().SelectRow(3);
    QVERIFY(list->IsCommandEnabled(qvlist::kCmdDelete));
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvlist::kCmdDelete));
    QCOMPARE(Column(list, 0), (QStringList{"1", "2", "1000"}));
    // The deleted row was the last, so the selection moves up to row 2, the field 1000.
    QCOMPARE(list->GetFirstSelected(), 2);

    // Restoring the module's layout replaces the user's fields too.
    services->answers = {true};
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, CPrintLayoutListCtrl::kCmdRestoreDefaults));
    QCOMPARE(services->texts.back(), std::string("真的要恢复默认值值？"));
    QCOMPARE(Column(list, 0), (QStringList{"1", "2"}));
    QCOMPARE(list->topLevelItem(0)->text(2), QString("(100,200)"));
  }

  void fieldListPrintsAndTheChartPrints() {
    CSpecialPrintDlg dlg(*app, db);
    dlg.show();
    bool preview = false;
    // Set up before the command, since the command returns only once the preview is closed.
    WhenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* p) {
      preview = true;
      p->reject();
    });
    QVERIFY(qvtest::ClickContextCommandOnSelection(dlg.List(), qvlist::kCmdPrint));  // "打印 ..."
    QVERIFY(preview);

    // Without a printer the chart, printed at once, shows in the preview.
    preview = false;
    WhenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* p) {
      preview = true;
      p->reject();
    });
    QVERIFY(qvtest::ClickContextCommandOnSelection(dlg.List(), CPrintLayoutListCtrl::kCmdPrintChart));
    QVERIFY(preview);

    const std::string pdf = home.File("chart.pdf");
    CCoordinateChartJob chart;
    QCOMPARE(chart.Print({qvprint::PrintTarget::Pdf, pdf}), qvprint::PrintOutcome::Printed);
    // Tells only that the file holds more than a bare minimum; the drawing itself is not compared.
    QVERIFY(std::filesystem::file_size(pdf) > 1000);
    if (const char* dir = std::getenv("QV_SHOT_DIR"))
      std::filesystem::copy_file(pdf, std::string(dir) + "/chart.pdf", std::filesystem::copy_options::overwrite_existing);
  }

  // Takes things down against the order of their making: the database, then the application, and
  // last the services it was made under.
  void cleanupTestCase() {
    db.Close();
    app.reset();
    services.reset();
  }
};

QTEST_MAIN(SpecialPrintTest)
#include "special_print_test.moc"
