// The sub-account data file dialog offscreen: it closes after an export and stays open
// after a load, with the typed unit kept.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "doubleentry/ck_type.h"
#include "doubleentry/gui/ck_data_file_dlg.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "scripted_services.h"
#include "shell/qv_app.h"
#include "temp_dir.h"
#include "ui/qv_application.h"

namespace {

// Registers just one module, the double-entry type. The test's init calls CreateModules itself
// after constructing the object.
struct DoubleEntryApp : CQvApp {
  void CreateModules() override { CreateModule(std::make_unique<CCkType>()); }
};

// Builds one 2026 year file that either side of the exchange can use. Any file already at the path
// is removed first, so creation starts from nothing, and the tables are opened before rows are
// written to them.
void MakeYearFile(CQvApp& app, CQvDatabase& db, const std::string& path) {
  std::filesystem::remove(path);
  QVERIFY(CreateDatabase(&db, path));
  app.CreateNewYearFile(db, 2026);
  GetDoubleEntryDataType()->OpenTables(db);
  // Clearing Subt leaves account 2001, inserted next, as its sole row.
  db.Execute("Delete From Subt");
  db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
             "Values('2001','应付',1,'a','0','','0',0,0,'3','','','','')");
  db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('301','甲','','')");
  // The unit's code is 901, yet the load dialog is given 01: the leading 9 is not typed there, and
  // the loaded row carries the full 901 in KNO4.
  db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('901','甲单位','','')");
}

}  // namespace

class DataFileDlgTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<DoubleEntryApp> app_;

 private slots:
  void init() {
    SetDbPasswords(DbPasswordList{"test-current", "test-older", "test-legacy"});
    app_ = std::make_unique<DoubleEntryApp>();
    app_->CreateModules();
  }
  void cleanup() { app_.reset(); }

  void exportClosesAndLoadStaysOpen() {
    ScriptedServices ui;
    CQvDatabase unit, office;
    MakeYearFile(*app_, unit, dir_.File("2026.bmd"));
    // Both year files are called 2026.bmd, so the office's copy needs its own directory.
    std::filesystem::create_directories(dir_.File("office"));
    MakeYearFile(*app_, office, dir_.File("office/2026.bmd"));
    // The one entry to travel: dated 5 March, with KNO4 empty and JC 0, the two columns the final
    // query expects to find changed.
    unit.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                 "Values('20260305','0001',1,'','2001','301','','','','',1,50,0,'4','03','101','0','0','0')");
    const std::string file = dir_.File("甲单位_03.ckbb");

    CCkDataFileDlg exporter(qvde::ExchangeMode::Export, unit, nullptr, "x.ckbb");
    exporter.show();
    QCOMPARE(exporter.windowTitle(), QStringLiteral("报出多维子目数据"));
    QVERIFY(exporter.Chooser()->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(exporter.Chooser()->viewMode(), QFileDialog::List);  // each file's name whole
    // The index counts from zero, so 2 is the third entry. Setting it in code closes no popup,
    // hence the direct call to the handler.
    exporter.PeriodList()->setCurrentIndex(2);
    exporter.OnPeriodCloseUp();
    // With both boxes cleared there would be nothing to export; the content check must tick the
    // own-rows box again.
    exporter.OwnRowsBox()->setChecked(false);
    exporter.LoadedRowsBox()->setChecked(false);
    exporter.OnContentCheck();
    QVERIFY(exporter.OwnRowsBox()->isChecked());
    if (const char* shots = std::getenv("QV_SHOT_DIR")) exporter.grab().save(QString(shots) + "/data-file-export.png");
    exporter.SubmitFile(file);
    QCOMPARE(ui.OnlyMessage(), std::string("已成功地卸出数据！"));
    QVERIFY(!exporter.isVisible());

    // OnlyMessage expects a single message, so the export's must be dropped before the load
    // reports its own.
    ui.Clear();
    CCkDataFileDlg loader(qvde::ExchangeMode::Load, office, nullptr);
    loader.show();
    QVERIFY(!loader.PeriodList()->isEnabled());
    QVERIFY(!loader.OwnRowsBox()->isEnabled());
    loader.UnitCodeEdit()->setText(QStringLiteral("01"));
    QCOMPARE(loader.UnitNameEdit()->text(), QStringLiteral("甲单位"));
    if (const char* shots = std::getenv("QV_SHOT_DIR")) loader.grab().save(QString(shots) + "/data-file-load.png");
    loader.SubmitFile(file);
    QCOMPARE(ui.OnlyMessage(), std::string("已成功地载入数据！"));
    QVERIFY(loader.isVisible());
    QCOMPARE(loader.UnitCodeEdit()->text(), QStringLiteral("01"));
    // The test never sets the loader's period; index 2 matches the exported month, 03.
    QCOMPARE(loader.PeriodList()->currentIndex(), 2);
    // The office file was given no PM rows, so the one counted came from the load.
    QCOMPARE(SqlLong(&office, "Select Count(*) From PM Where JC='1' And KNO4='901'"), 1L);
    loader.reject();
  }
};

int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  DataFileDlgTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "data_file_dlg_test.moc"
