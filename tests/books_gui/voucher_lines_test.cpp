// The voucher window's generated lines, offscreen: an entry template run step by step
// in dialog 877 and the exchange carry-over, both inserted at the caret.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "accounting/entry_template.h"
#include "accounting/gui/voucher_child_frm.h"
#include "accounting/gui/voucher_list_dlg.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_doc.h"
#include "accounting/voucher_line_sources.h"
#include "accounting/voucher_view.h"
#include "accounting/voucher_view_rules.h"
#include "accounting/zw_data_type.h"
#include "books/gui/book_windows.h"
#include "books/gui/entry_template_dlg.h"
#include "docframe/doc_template.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "formula/formula_environment.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "temp_dir.h"
#include "menu_input.h"
#include "module_program.h"
#include "window_bench.h"
#include "when_shown.h"

namespace {

// Formulas reach the accounting fetch functions through the application's modules.
struct AppFormulas : formula::FormulaEnvironment {
  explicit AppFormulas(CQvApp& app) : app_(app) { formula::InstallEnvironment(this); }
  ~AppFormulas() override { formula::InstallEnvironment(nullptr); }
  CQvDatabase* YearDatabase() override { return app_.GetYearDatabase(); }
  std::string OperatorName() override { return "会计"; }
  std::string DataFileExtension() override { return "bmd"; }
  int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& value,
                         int& type) override {
    return app_.CallModuleFunction(evaluator, name, args, value, type);
  }
  formula::ReportSource* Reports() override { return nullptr; }
  CQvApp& app_;
};

void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

using docframe::RegionName;

}  // namespace

class VoucherLinesTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<qvtest::ModuleProgram> program_;
  CQvDatabase* db_ = nullptr;

  // "account debit credit" of every row that has an account.
  static std::string Rows(CQvDoc& doc) {
    std::string out;
    const int a = doc.GetDisplayColumn(CQvzwpzDoc::kColAccount);
    const int d = doc.GetDisplayColumn(CQvzwpzDoc::kColDebit);
    const int c = doc.GetDisplayColumn(CQvzwpzDoc::kColCredit);
    const int s = doc.GetDisplayColumn(CQvzwpzDoc::kColSummary);
    for (int r = 0; r < doc.RowCount(); ++r) {
      if (doc.CellText(r, a).empty()) continue;
      out += (out.empty() ? "" : "|") + doc.CellText(r, s) + " " + doc.CellText(r, a) + " " + doc.CellText(r, d) +
             "/" + doc.CellText(r, c);
    }
    return out;
  }

 private slots:
  void init() {
    program_ = std::make_unique<qvtest::ModuleProgram>(
        [](CQvApp& app) { app.CreateModule(std::make_unique<CZwDataType>()); });
    qvtest::YearFileRows rows;
    rows.rights = "0101 0114 0116 0117 0118 0121 0122 0124";
    rows.fill = [](CQvDatabase& db) {
      if (!qvacc::AddVoucherClass({"1", "收款"}, db)) return false;
      for (const char* code : {"1001", "1002", "1002-1", "1002-2", "2001", "6061"})
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,?,1,'0','0')", {code, std::string("科目") + code});
      db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN) Values('1010','欧元户',1,'0','2','EUR')");
      db.Execute("Insert Into WBT(WNO,NA,HO) Values('EUR','欧元','6061')");
      db.Execute("Insert Into WBR(WNO,T,MY1,MY2) Values('EUR','20260101',1,6.9)");
      db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                 "Values('20260110','1001',1,'','购汇','1010',1,6800,1000,'4','01','101','0','0')");
      CEntryTemplate t;
      t.N = 1;
      t.NA = "月末结转";
      t.bz = 2;
      if (!qvacc::InsertEntryTemplate(t, db)) return false;
      CEntryTemplateLine balance;
      balance.RN = 1;
      balance.MRY = "\"结转\"";
      balance.KNO = "2001";
      balance.F = -1;
      balance.FML = "1:p()-dp()";
      CEntryTemplateLine parent = balance;
      parent.RN = 2;
      parent.KNO = "1002";
      parent.F = 1;
      parent.FML = "60";
      return qvacc::InsertEntryTemplateLine(1, balance, db) && qvacc::InsertEntryTemplateLine(1, parent, db);
    };
    QVERIFY(program_->Start(dir_.Path().string(), rows));
    db_ = program_->Db();
    qvacc::gui::InstallVoucherWindows();
    qvbooks::gui::InstallBookWindows();
    // The set-up dialog in choosing mode is the accounting dialogs' own test; here it
    // chooses template 1.
    qvacc::InstalledLineSources().chooseTemplate = [](CQvDatabase&, int& number) {
      number = 1;
      return true;
    };
  }
  void cleanup() {
    qvacc::InstalledLineSources() = {};
    qvacc::InstallVoucherListDialog(nullptr);
    qvacc::InstallAccountChooser(nullptr);
    CFormFrameHost::InstallFrameClass("CQvzwpzChild", nullptr);
    program_.reset();
  }

  void templateAndCarryOverLinesGoInAtTheCaret() {
    ScriptedServices ui;
    AppFormulas formulas(program_->App());
    qvtest::WindowBench bench;
    CFormFrameHost& host = bench.Host();

    CQvDocTemplate* t = program_->Template(CQvzwpzDoc::kKind);
    QVERIFY(t != nullptr);
    auto* doc = dynamic_cast<CQvzwpzDoc*>(t->OpenFormDocument(t->Entries().front(), false, true, false));
    QVERIFY(doc != nullptr);
    auto* frame = qobject_cast<CQvzwpzChild*>(host.FrameOf(*doc));
    QVERIFY(frame != nullptr);
    frame->showMaximized();
    QCoreApplication::processEvents();
    auto* view = dynamic_cast<CQvzwpzView*>(doc->GetFirstView());
    QVERIFY(view != nullptr);
    view->GoToCell(0, 0, 0, RegionName::TEXT, 0, 0, true);

    // Step by step: the balancing line waits for its pass, then confirm.
    std::vector<std::string> buttons;
    std::vector<std::string> amounts;
    qvtest::WhenShown<CEntryTemplateDlg>([&](CEntryTemplateDlg* dlg) {
      buttons.push_back(dlg->StartButton()->text().toStdString());
      dlg->PauseBox()->click();
      for (int press = 0; press < 3; ++press) {
        dlg->StartButton()->click();
        buttons.push_back(dlg->StartButton()->text().toStdString());
        amounts.push_back(dlg->List()->item(6, 1)->text().toStdString());
      }
      Shot(dlg, "entry_template_dlg");
      dlg->StartButton()->click();
    });
    QVERIFY(bench.ContextCommandAtCaret(frame, CQvzwpzView::kCmdEntryTemplates));
    QVERIFY2(ui.shown.empty(), ui.LastMessage().c_str());
    QCOMPARE(buttons, (std::vector<std::string>{"开始(&S)", "继续(&S)", "继续(&S)", "确认(&S)"}));
    std::string shown;
    for (const std::string& a : amounts) shown += a + ";";
    QVERIFY2(amounts == (std::vector<std::string>{"60", "60", "120"}), shown.c_str());
    QVERIFY2(Rows(*doc) == "结转 1002-1 60/|结转 1002-2 60/|结转 2001 /120", Rows(*doc).c_str());
    QCOMPARE(doc->Head().bz, std::string("2"));
    QCOMPARE(frame->FetchFlagCombo()->currentIndex(), 2);
    QCOMPARE(view->CurrentRow(), 3);
    QVERIFY(view->IsModified());

    // The carry-over of the voucher's month: 1000 euros held at 6800, now 6900.
    QVERIFY(bench.ContextCommandAtCaret(frame, CQvzwpzView::kCmdExchangeCarry));
    QVERIFY2(ui.shown.empty(), ui.LastMessage().c_str());
    const std::string m = std::to_string(std::atoi(doc->Head().TT.c_str()));
    QVERIFY2(Rows(*doc) == "结转 1002-1 60/|结转 1002-2 60/|结转 2001 /120|转出" + m + "月份汇兑收益 1010 100/|转入" + m +
                             "月份汇兑收益 6061 /100",
             Rows(*doc).c_str());
    double debit = 0;
    double credit = 0;
    view->SumAmounts(0, doc->RowCount() - 1, debit, credit);
    QVERIFY(qvacc::BalanceDifferenceText(debit, credit).empty());
    frame->Grid()->viewport()->repaint();
    Shot(frame, "voucher_generated_lines");

    // The voucher's lines saved as a template: RN 1..5 without formulas.
    qvacc::InstalledLineSources().addTemplate = [](CQvDatabase& db, CEntryTemplate& proposed) {
      proposed.N = qvacc::NextEntryTemplateNumber(db);
      return qvacc::InsertEntryTemplate(proposed, db);
    };
    QVERIFY(bench.ContextCommandAtCaret(frame, CQvzwpzView::kCmdSaveTemplate));
    QVERIFY2(ui.shown.empty(), ui.LastMessage().c_str());
    std::vector<CEntryTemplateLine> saved;
    QCOMPARE(qvacc::LoadEntryTemplateLines(2, saved, *db_), 5);
    CEntryTemplate stored;
    QCOMPARE(stored.LoadByNumber(2, *db_), std::string("结转"));
    QCOMPARE(saved[4].RN, 5);
    QCOMPARE(saved[4].KNO, std::string("6061"));
    QCOMPARE(saved[4].F, -1);
    QVERIFY(saved[4].FML.empty());
    view->SetModified(false);
    QVERIFY(qvtest::ClickMenuCommand(bench.Bar(), 57602));  // 文件 > 关闭
    QCoreApplication::processEvents();
    QVERIFY(host.FrameOf(*doc) == nullptr);
  }
};

QTEST_MAIN(VoucherLinesTest)
#include "voucher_lines_test.moc"
