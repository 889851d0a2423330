// Dialog 794 on two year files signed in as operator 102: a report and a sub-table
// exported to a ".bbdata" file and loaded by the receiving unit, the tree's command
// rules, and no scratch database left behind.
#include <QLineEdit>
#include <QMenu>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "identity_app.h"
#include "menu_input.h"
#include "report/bb_data.h"
#include "report/bb_tables.h"
#include "report/gui/bb_exchange_tree.h"
#include "report/gui/report_exchange_dlg.h"
#include "report/gui/report_exchange_list.h"
#include "row_text.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "temp_dir.h"
#include "ui/valid_edit.h"

namespace fs = std::filesystem;

namespace {

QTreeWidgetItem* Find(QTreeWidget& tree, const QString& text) {
  const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

bool Empty(const fs::path& folder) { return fs::is_empty(folder); }

}  // namespace

class ReportExchangeDlgTest : public QObject {
  Q_OBJECT

 private:
  TempDir home_;
  TempDir temp_;
  std::unique_ptr<ScopedEnv> homeEnv_;
  std::unique_ptr<ScopedEnv> tempEnv_;
  std::unique_ptr<BudgetIdentityApp> app_;
  std::unique_ptr<ScriptedServices> ui_;
  std::unique_ptr<CQvSession> session_;
  CQvDatabase upper_;
  int run_ = 0;

  CQvDatabase& Lower() { return *session_->Environment().GetDatabase(); }
  static void SaveReport(CQvDatabase& db, int number, const std::string& name, const std::string& upward) {
    CQvbbData report;
    report.nColNum = 3;
    report.nRowNum = 3;
    report.FitArrays();
    report.sNa = name;
    report.srptNo = upward;
    report.SetCellText(0, 0, "期末数");
    QVERIFY(report.SaveToDatabase(number, "", false, db).ok);
  }

 private slots:
  void initTestCase() {
    homeEnv_ = std::make_unique<ScopedEnv>("HOME", home_.Path().string());
    tempEnv_ = std::make_unique<ScopedEnv>("TMPDIR", temp_.Path().string());
  }
  void cleanupTestCase() {
    tempEnv_.reset();
    homeEnv_.reset();
  }

  // The lower unit's year file (signed in) with report 3 and its sub-table 1; the upper
  // unit's year file with report 5.
  void init() {
    ui_ = std::make_unique<ScriptedServices>();
    app_ = std::make_unique<BudgetIdentityApp>();
    const std::string lower = home_.File("下级" + std::to_string(++run_) + "/2025.bmd");
    const std::string upper = home_.File("上级" + std::to_string(run_) + "/2025.bmd");
    QVERIFY(app_->MakeYearFile(lower, 2025));
    QVERIFY(app_->MakeYearFile(upper, 2025));
    session_ = std::make_unique<CQvSession>(*app_, false);
    QVERIFY(session_->Environment().Open(lower, "102", false, "bmd"));
    app_->SetYearDatabase(session_->Environment().GetDatabase());
    qvbb::CreateReportTables(Lower());
    SaveReport(Lower(), 3, "资产表", "5");
    Lower().Execute("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(3,'1',2,2,'12.5')");
    Lower().Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(3,'1','城区','5\\1')");
    QVERIFY(OpenDatabase(&upper_, upper));
    qvbb::CreateReportTables(upper_);
    SaveReport(upper_, 5, "汇总表", "");
  }
  void cleanup() {
    upper_.Close();
    session_.reset();
    app_.reset();
    ui_.reset();
  }

  void exportThenLoadRoundTrip() {
    const std::string file = home_.File("第一分局报表数据.bbdata");
    {
      CReportExchangeDlg dlg(0, Lower());
      dlg.show();
      QCOMPARE(dlg.windowTitle(), QStringLiteral("导出报表"));
      QCOMPARE(dlg.OkButton()->text(), QStringLiteral("&S.导出"));
      // Report 3 and its sub-table into the list through the tree's open command.
      for (const char* item : {"(3)资产表", "(1)城区"}) {
        QTreeWidgetItem* found = Find(*dlg.Tree(), QString::fromUtf8(item));
        QVERIFY2(found != nullptr, item);
        QVERIFY(qvtest::ClickContextCommand(dlg.Tree()->viewport(), qvtest::ItemCentre(dlg.Tree(), found),
                                            qvlist::kCmdOpen));
      }
      QCOMPARE(dlg.List()->topLevelItemCount(), 2);
      QCOMPARE(dlg.List()->topLevelItem(1)->text(0), QStringLiteral("5\\1"));
      // An edited upward number that is no code is refused and put back.
      dlg.List()->topLevelItem(0)->setText(0, QStringLiteral("5;x"));
      QCOMPARE(ui_->LastMessage(), std::string("上报表号中有非法字符！"));
      QCOMPARE(dlg.List()->topLevelItem(0)->text(0), QStringLiteral("5"));
      dlg.List()->topLevelItem(0)->setText(0, QStringLiteral(" 7 "));
      QCOMPARE(dlg.List()->topLevelItem(0)->text(0), QStringLiteral("7"));
      dlg.UnitEdit()->setText(QStringLiteral("第一分局"));
      ui_->Clear();
      dlg.SaveData();  // no path
      QCOMPARE(ui_->OnlyMessage(), std::string("未指定备份件！"));
      dlg.PathEdit()->setText(QString::fromStdString(file));
      if (const char* shots = std::getenv("QV_SHOT_DIR")) dlg.grab().save(QString(shots) + "/dialog-794-export.png");
      ui_->Clear();
      QVERIFY(!dlg.SaveData());  // the dialog stays open
      QCOMPARE(ui_->OnlyMessage(), "已成功地将报表卸出到文件：\n\t" + file + "！");
      QVERIFY(fs::exists(file));
      QVERIFY(Empty(temp_.Path()));  // the scratch database is gone
      QCOMPARE(qvtest::QueryRows(Lower(), "Select srptNo From bbInfo7 Where nNo=3 And sSubNo=''"), std::string("7"));
    }
    CReportExchangeDlg dlg(1, upper_);
    dlg.show();
    QCOMPARE(dlg.OkButton()->text(), QStringLiteral("&S.载入"));
    ui_->Clear();
    dlg.SaveData();
    QCOMPARE(ui_->OnlyMessage(), std::string("未未打开指定备份件！"));
    CReportExchangeDlg::FileChooser() = [&](bool save, const std::string&, QWidget*) -> std::optional<std::string> {
      if (save) return std::nullopt;
      return file;
    };
    ui_->Clear();
    dlg.OnBrowse();
    QCOMPARE(ui_->OnlyMessage(), "已成功打开报表数据文件：\n\t" + file + "，\n请选择要载入的报表！");
    QVERIFY(dlg.HasExchangeFile());
    QCOMPARE(dlg.UnitEdit()->text(), QStringLiteral("第一分局"));
    QCOMPARE(dlg.List()->topLevelItemCount(), 2);
    QVERIFY(dlg.List()->CheckLoadLine(0));  // report 7, a new report
    QVERIFY(dlg.List()->CheckLoadLine(1));  // 5\1 below the existing report 5
    // The tree shows what the load would write; the operator cannot export from it.
    QVERIFY(Find(*dlg.Tree(), QStringLiteral("(7)资产表")) != nullptr);
    QVERIFY(Find(*dlg.Tree(), QStringLiteral("(1)第一分局")) != nullptr);
    dlg.Tree()->setCurrentItem(Find(*dlg.Tree(), QStringLiteral("(7)资产表")));
    QVERIFY(!dlg.Tree()->IsCommandEnabled(qvlist::kCmdOpen));
    if (const char* shots = std::getenv("QV_SHOT_DIR")) dlg.grab().save(QString(shots) + "/dialog-794-load.png");
    ui_->Clear();
    dlg.SaveData();
    QCOMPARE(ui_->OnlyMessage(), std::string("数据载入完毕！"));
    QCOMPARE(qvtest::QueryRows(upper_, "Select nNo,sSubNo,sNa From bbInfo7 Order By nNo,sSubNo"),
             std::string("5||汇总表;5|1|第一分局;7||资产表"));
    QCOMPARE(qvtest::QueryRows(upper_, "Select nx,ny,sValue From bbInfo6 Where nNo=5"), std::string("2|2|12.5"));
    QVERIFY(!Empty(temp_.Path()));  // open until the dialog closes
    dlg.reject();
    QVERIFY(!dlg.HasExchangeFile());
    QVERIFY(Empty(temp_.Path()));
    CReportExchangeDlg::FileChooser() = nullptr;
  }

  void operator101HasOnlyCalculatorRefreshAndHelp() {
    session_->Environment().SetPathAndOperator(session_->Environment().GetDataFilePath(), "101");
    CReportExchangeDlg dlg(0, Lower());
    dlg.Tree()->setCurrentItem(Find(*dlg.Tree(), QStringLiteral("(3)资产表")));
    std::unique_ptr<QMenu> menu(dlg.Tree()->CreateContextMenu());
    int enabled = 0;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      const int id = a->data().toInt();
      const bool expected = id == qvlist::kCmdCalculator || id == CQvbbTree::kCmdRefresh || id == qvlist::kCmdHelp;
      QVERIFY2(dlg.Tree()->IsCommandEnabled(id) == expected, qPrintable(a->text()));
      enabled += expected ? 1 : 0;
    }
    QCOMPARE(enabled, 3);
  }
};

QTEST_MAIN(ReportExchangeDlgTest)
#include "report_exchange_dlg_test.moc"
