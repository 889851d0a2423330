// The voucher window and the voucher list on a year file of 2026, offscreen: a voucher
// typed, saved with Ctrl+S, found in the list and reviewed by a second operator.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "accounting/gui/voucher_child_frm.h"
#include "accounting/gui/voucher_list_dlg.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_doc.h"
#include "accounting/voucher_list_logic.h"
#include "accounting/voucher_store.h"
#include "accounting/voucher_view.h"
#include "accounting/zw_data_type.h"
#include "docframe/doc_template.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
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
#include "ui/progress_dlg.h"

namespace {

void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

using docframe::RegionName;

// Notes, for each message shown, the percentage of the progress box then on screen ("" for none).
struct ProgressWatch : ScriptedServices {
  std::vector<std::string> boxes;
  void Message(const std::string& text, const std::string& caption, MessageIcon icon) override {
    std::string seen;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* box = qobject_cast<CProgressDlg*>(w); box != nullptr && box->isVisible()) seen = box->LastDrawnText();
    boxes.push_back(seen);
    ScriptedServices::Message(text, caption, icon);
  }
};

}  // namespace

class VoucherWindowTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<qvtest::ModuleProgram> program_;
  CQvDatabase* db_ = nullptr;

  CQvDocTemplate* Template(int kind) { return program_->Template(kind); }
  static void SetLine(CQvDoc& doc, int row, const char* account, const char* debit, const char* credit) {
    while (doc.RowCount() <= row) doc.AppendRows(1);
    doc.SetCellText(row, doc.GetDisplayColumn(CQvzwpzDoc::kColSummary), RegionName::TEXT, "收到拨款");
    doc.SetCellText(row, doc.GetDisplayColumn(CQvzwpzDoc::kColAccount), RegionName::TEXT, account);
    doc.SetCellText(row, doc.GetDisplayColumn(CQvzwpzDoc::kColDebit), RegionName::TEXT, debit);
    doc.SetCellText(row, doc.GetDisplayColumn(CQvzwpzDoc::kColCredit), RegionName::TEXT, credit);
  }

 private slots:
  void init() {
    program_ = std::make_unique<qvtest::ModuleProgram>(
        [](CQvApp& app) { app.CreateModule(std::make_unique<CZwDataType>()); });
    qvtest::YearFileRows rows;
    rows.rights = "0101 0114 0116 0117 0118";
    rows.fill = [](CQvDatabase& db) {
      if (!qvacc::AddVoucherClass({"1", "收款"}, db)) return false;
      for (const char* code : {"1001", "2001"})
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,?,1,'0','0')",
                   {code, std::string(code) == "1001" ? "现金" : "拨款"});
      db.Execute("Insert Into OPR(OPNO,NA) Values('103','李复核')");
      return true;
    };
    QVERIFY(program_->Start(dir_.Path().string(), rows));
    db_ = program_->Db();
    qvacc::gui::InstallVoucherWindows();
  }
  void cleanup() {
    qvacc::InstallVoucherListDialog(nullptr);
    qvacc::InstallAccountChooser(nullptr);
    CFormFrameHost::InstallFrameClass("CQvzwpzChild", nullptr);
    program_.reset();
  }

  void aVoucherIsTypedSavedFoundAndReviewed() {
    ScriptedServices ui;
    qvtest::WindowBench bench;
    CFormFrameHost& host = bench.Host();

    CQvDocTemplate* t = Template(CQvzwpzDoc::kKind);
    QVERIFY(t != nullptr);
    auto* doc = dynamic_cast<CQvzwpzDoc*>(t->OpenFormDocument(t->Entries().front(), false, true, false));
    QVERIFY(doc != nullptr);
    auto* frame = qobject_cast<CQvzwpzChild*>(host.FrameOf(*doc));
    QVERIFY(frame != nullptr);
    frame->showMaximized();
    QCoreApplication::processEvents();
    QCOMPARE(frame->FetchFlagCombo()->count(), 10);
    QVERIFY(frame->FetchFlagCombo()->isEnabled());

    SetLine(*doc, 0, "1001", "100", "");
    SetLine(*doc, 1, "2001", "", "100");
    auto* view = dynamic_cast<CQvzwpzView*>(doc->GetFirstView());
    view->SetModified(true);
    // Fetch flag 3 marks the voucher.
    emit frame->FetchFlagCombo()->activated(3);
    QCOMPARE(doc->Head().bz, std::string("3"));
    bench.PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.shown.empty(), ui.LastMessage().c_str());
    CVoucherHead stored;
    QCOMPARE(qvacc::LoadVoucherHead(doc->Head().TT, doc->Head().CER, stored, *db_), 1);
    QCOMPARE(stored.bz, std::string("3"));
    const std::string key = doc->Head().TT + "_" + doc->Head().CER;
    frame->Grid()->viewport()->repaint();
    Shot(frame, "voucher_window");
    QVERIFY(qvtest::ClickMenuCommand(bench.Bar(), 57602));  // 文件 > 关闭
    QCoreApplication::processEvents();
    QVERIFY(host.FrameOf(*doc) == nullptr);

    // As 103: the list finds it; the voucher opens read-only and F11 reviews it.
    program_->Session().Environment().SetPathAndOperator(program_->Session().Environment().GetDataFilePath(), "103");
    int listed = 0;
    qvacc::InstallVoucherListDialog([&](CQvDoc& d, bool summary) {
      CVoucherListDlg dlg(d, summary);
      dlg.show();
      listed = dlg.List()->topLevelItemCount();
      Shot(&dlg, "voucher_list");
      dlg.List()->Logic().DeselectAll();
      dlg.accept();  // nothing selected: stays open
      if (!dlg.isVisible()) return false;
      dlg.List()->SelectItemsByTexts({key});
      dlg.accept();
      return dlg.result() == QDialog::Accepted;
    });
    doc = dynamic_cast<CQvzwpzDoc*>(t->OpenFormDocument(t->Entries().front(), true, true, false));
    QVERIFY(doc != nullptr);
    QCOMPARE(listed, 1);
    frame = qobject_cast<CQvzwpzChild*>(host.FrameOf(*doc));
    QVERIFY(frame != nullptr);
    QCoreApplication::processEvents();
    QVERIFY(doc->IsReadOnlyFlag());
    QVERIFY(!frame->FetchFlagCombo()->isEnabled());
    bench.PressKey(frame, Qt::Key_F11);  // 审核
    QVERIFY2(ui.shown.empty(), ui.LastMessage().c_str());
    QCOMPARE(doc->Head().OPN, std::string("103"));
    QCOMPARE(doc->ReviewerText(), std::string("李复核(103)"));
    QVERIFY(bench.CloseWithKey(frame));
  }

  // Reviewing one's own vouchers is refused voucher by voucher: more than three show a progress
  // box stepping once per voucher, gone when the run ends; three or fewer show none.
  void reviewRunsShowTheirProgress() {
    for (const char* number : {"1001", "1002", "1003", "1004"}) {
      CVoucherHead h;
      h.T = "20260310";
      h.TT = "03";
      h.CER = number;
      h.OPP = "102";
      CVoucherLine debit, credit;
      debit.MRY = credit.MRY = "收到拨款";
      debit.KNO = "1001";
      credit.KNO = "2001";
      debit.F = 1;
      credit.F = -1;
      debit.MY = credit.MY = 100;
      QVERIFY(qvacc::StoreVoucher(h, {debit, credit}, std::nullopt, {}, false, *db_).Stored());
    }
    CQvDocTemplate* t = Template(CQvzwpzDoc::kKind);
    auto* doc = t->OpenFormDocument(t->Entries().front(), false, false, false);
    QVERIFY(doc != nullptr);
    struct Case {
      int selected;
      std::vector<std::string> boxes;
    } cases[] = {{4, {"25％", "50％", "75％", "100％"}}, {3, {"", "", ""}}};
    for (const Case& c : cases) {
      ProgressWatch ui;
      CVoucherListDlg dlg(*doc, false);
      dlg.show();
      dlg.MonthCombo()->setCurrentIndex(3);
      emit dlg.MonthCombo()->activated(3);
      QCOMPARE(dlg.List()->topLevelItemCount(), 4);
      std::vector<std::string> chosen = {"03_1001", "03_1002", "03_1003", "03_1004"};
      chosen.resize(static_cast<std::size_t>(c.selected));
      dlg.List()->Logic().DeselectAll();
      QCOMPARE(dlg.List()->SelectItemsByTexts(chosen), c.selected);
      // 复核登账 from the list's right-click menu, on a chosen voucher.
      QVERIFY(qvtest::ClickContextCommandOnSelection(dlg.List(), CVoucherListCtrl::kCmdReview));
      std::string seen;
      for (const std::string& b : ui.boxes) seen += "[" + b + "]";
      QVERIFY2(ui.boxes == c.boxes, seen.c_str());
      for (QWidget* w : QApplication::allWidgets())
        if (auto* box = qobject_cast<CProgressDlg*>(w)) QVERIFY(!box->isVisible());
      // Nothing was reviewed; the list and its selection are as before.
      QCOMPARE(dlg.SelectedKeys().size(), std::size_t(c.selected));
      QCOMPARE(dlg.List()->topLevelItemCount(), 4);
      dlg.reject();
    }
    doc->OnCloseDocument();
  }

  void theListFlagsExcludeEachOther() {
    ScriptedServices ui;
    CQvDocTemplate* t = Template(CQvzwpzDoc::kKind);
    auto* doc = t->OpenFormDocument(t->Entries().front(), false, false, false);
    QVERIFY(doc != nullptr);
    CVoucherListDlg dlg(*doc, false);
    dlg.show();
    dlg.FlagBox(qvacc::ListFlag::Reviewed)->click();
    QVERIFY(dlg.Filter().reviewed);
    dlg.FlagBox(qvacc::ListFlag::Reviewable)->click();
    QVERIFY(dlg.Filter().reviewable && !dlg.Filter().reviewed);
    QVERIFY(!dlg.FlagBox(qvacc::ListFlag::Reviewed)->isChecked());
    dlg.reject();
    QCOMPARE(doc->RememberedConditions().at(3), std::string("1"));
    QCOMPARE(doc->RememberedConditions().at(10), std::string("0"));
    doc->OnCloseDocument();
  }
};

QTEST_MAIN(VoucherWindowTest)
#include "voucher_window_test.moc"
