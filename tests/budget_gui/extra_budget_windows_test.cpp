// Windows of the extra-budgetary form (variant "ywd") as operator 101 uses them:
// - 支付业务明细账, double-clicked in the 账务 tab, the account chosen in the picker's list
//   and the unit walked to: its column heads and the 科目/页码/单位 line stand above the
//   rows on the screen and on the printed page, amounts without thousands separators;
//   without linked accounts, or with group 2 linked alone, it says why and stays shut;
//   the account chosen for an opening that was refused is the one proposed next time;
// - 设置→子目 ...: the units' extra column is headed "统筹比％" (the lower units keep
//   "账套路径"), and a new own-level unit asks for its 统筹比％ without a folder button.
// QV_SHOT_DIR keeps the windows and the printed page.

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "command_output.h"
#include "docframe/grid_print_job.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "doubleentry/gui/sub_account_item_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/db/qv_database.h"
#include "program_fixture.h"
#include "program_steps.h"
#include "shell/gui/mdi_client.h"
#include "temp_dir.h"
#include "treasury/yw_book_doc.h"
#include "wait_for.h"
#include "when_shown.h"

using docframe::RegionName;

namespace {

void Shot(QWidget* w, const char* name) {
  if (const char* shots = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(shots) + "/" + name);
}

// The row of the list whose code is `code`, or null.
QTreeWidgetItem* Row(QTreeWidget* list, const QString& code) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0) == code) return list->topLevelItem(i);
  return nullptr;
}

void DoubleClick(QTreeWidget* list, QTreeWidgetItem* item) {
  const QPoint at = qvtest::OnName(list, item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QString LastHeading(QTreeWidget* list) { return list->headerItem()->text(list->columnCount() - 1); }

// Accounts of the form, unit 9101 本级甲 and its movements: an opening balance, a voucher
// of 12345.67 and a slip of 3456.78 on account 501.
void Seed(CQvDatabase& db) {
  for (auto [code, name] : {std::pair{"401", "单位预算外收入"}, {"501", "单位预算外支出"}, {"301", "单位预算外结余"}})
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
               "Values(?,?,'1','0','0','','0',0,0,'','','','','')",
               {std::string(code), std::string(name)});
  db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('9101','本级甲','','10')");
  db.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
             "Values('20260101','01','',0,'期 初 余 额','501','','','','','9101','101','0',-1,0,2000,'4','0','0')");
  db.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
             "Values('20260310','03','0001',1,'安排支出','501','','','','','9101','101','0',-1,0,12345.67,'4','0','0')");
  db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
             "Values('1','00001','20260320','03',0,'拨付','501','','','','','9101',3456.78,'','','101','','','',0)");
}

void Link(CQvDatabase& db, int group, const char* account) {
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,?,'',?)", {group, std::string(account)});
}

// Picks the account (the choice list's last entry, or its first with Home) and walks to
// unit 9101.
void PickAccountAndUnit(CSubAccountTableDlg* dlg, Qt::Key which = Qt::Key_End) {
  QComboBox* accounts = dlg->ChoiceCombo();
  accounts->setFocus();
  QTest::keyClick(accounts, which);
  QTreeWidget* list = dlg->List();
  if (QTreeWidgetItem* own = Row(list, QStringLiteral("1"))) DoubleClick(list, own);
  // Its units come into the list.
  (void)qvtest::WaitFor([&] { return Row(list, QStringLiteral("101")) != nullptr; });
  if (QTreeWidgetItem* unit = Row(list, QStringLiteral("101"))) DoubleClick(list, unit);
}

}  // namespace

class ExtraBudgetWindowsTest : public QObject {
  Q_OBJECT

 private:
  // Each test starts the program on a home of its own, as on a new computer.
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<ScratchHome> home_;

 private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    home_ = std::make_unique<ScratchHome>(*dir_);
  }
  void cleanup() {
    home_.reset();
    dir_.reset();
  }

  void thePaymentLedgerShowsItsHeadsAboveTheRows() {
    progtest::ProgramFixture program(*home_, "ywd");
    QVERIFY(program.StartFirstTime(dir_->File("home") + "/Quvane数据/预算外甲", 1280, 800));
    CQvMainFrm* frame = program.Frame();
    CQvDatabase& db = *program.App().GetYearDatabase();
    qvtest::GrantRights(program.App(), program.App().GetRightsText() + " 0101 ");
    Seed(db);
    Link(db, 0, "401");
    Link(db, 2, "501");
    Link(db, 4, "301");

    QString offered;
    qvtest::WhenShown<CSubAccountTableDlg>([&](CSubAccountTableDlg* dlg) {
      offered = dlg->ChoiceCombo()->itemText(dlg->ChoiceCombo()->count() - 1);
      Shot(dlg, "payment-ledger-picker.png");
      PickAccountAndUnit(dlg);
    });
    QVERIFY(qvtest::ClickTemplateTab(frame, QStringLiteral("账务")));
    QVERIFY(qvtest::DoubleClickTemplateEntry(frame, QStringLiteral("支付业务明细账")));
    QCOMPARE(offered, QStringLiteral("501 单位预算外支出"));
    const auto windows = frame->MdiClient()->subWindowList();
    QCOMPARE(windows.size(), qsizetype(1));
    auto* window = qobject_cast<CFormChildFrm*>(windows.front());
    QVERIFY(window != nullptr);
    window->showMaximized();
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CYwBookDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->HeadText(0), std::string("科目：单位预算外支出"));
    QCOMPARE(doc->HeadText(1), std::string("单位：本级甲"));
    const int summary = doc->GetDisplayColumn(CYwBookDoc::kSummary);
    const int indicator = doc->GetDisplayColumn(CYwBookDoc::kFirstAmount);
    QCOMPARE(doc->CellText(1, summary), std::string("安排支出"));
    QCOMPARE(doc->CellText(1, indicator), std::string("12345.67"));

    // On the screen: the 科目/页码/单位 line, then the column heads, then the rows.
    CForthView* view = window->Grid()->View();
    QVERIFY(view->HeadRows() >= 1);
    QCOMPARE(view->FormHeadRows(), 1);
    const qvdraw::Rect heads = view->GetCellRect(0, summary, RegionName::FORMHEAD, nullptr);
    const qvdraw::Rect first = view->GetCellRect(0, summary, RegionName::TEXT, nullptr);
    QVERIFY2(heads.bottom <= first.top, qPrintable(QString("heads end %1, row 1 starts %2").arg(heads.bottom).arg(first.top)));
    window->Grid()->viewport()->repaint();
    Shot(frame, "payment-ledger.png");

    // On paper: the same order, the amounts as the ledger writes them.
    const std::string pdf = dir_->File("支付业务明细账.pdf");
    qvprint::PrintRequest request;
    request.target = qvprint::PrintTarget::Pdf;
    request.pdfPath = pdf;
    QCOMPARE(docframe::PrintView(*view, request), qvprint::PrintOutcome::Printed);
    QVERIFY(std::filesystem::exists(pdf));
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
      const std::string text = qvtest::CommandOutput("pdftotext -layout '" + pdf + "' -");
      const auto line = [&text](const char* part) {
        const std::size_t at = text.find(part);
        return at == std::string::npos ? -1 : static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
      };
      QVERIFY2(line("12345.67") >= 0, text.c_str());
      QVERIFY2(text.find("12,345.67") == std::string::npos, text.c_str());
      QVERIFY2(line("3456.78") >= 0, text.c_str());
      // The page's font gives some characters as their radical forms (⽀, ⽉): the heads are
      // found by the characters that come through unchanged.
      QVERIFY2(line("科目：") >= 0 && line("付指标") > line("科目：") && line("12345.67") > line("付指标"),
               text.c_str());
      QVERIFY2(line("第 1 页") == line("科目："), text.c_str());
    }
    if (const char* shots = std::getenv("QV_SHOT_DIR")) {
      (void)std::system(("cp '" + pdf + "' '" + shots + "/payment-ledger.pdf'").c_str());
      (void)std::system(("pdftotext -layout '" + pdf + "' '" + shots + "/payment-ledger.txt'").c_str());
    }
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57602));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    program.Stop();
  }

  void thePaymentLedgerSaysWhyItStaysShut() {
    progtest::ProgramFixture program(*home_, "ywd");
    QVERIFY(program.StartFirstTime(dir_->File("home") + "/Quvane数据/预算外乙", 1280, 800));
    CQvMainFrm* frame = program.Frame();
    CQvDatabase& db = *program.App().GetYearDatabase();
    qvtest::GrantRights(program.App(), program.App().GetRightsText() + " 0101 ");
    Seed(db);
    QVERIFY(qvtest::ClickTemplateTab(frame, QStringLiteral("账务")));
    const std::string setUp = "\n请在“设置／设置子目结构”中为科目组指定会计科目。";

    // No expenditure group has an account: nothing to choose, said before any dialog.
    qvtest::UnexpectedDialogs dialogs([](QDialog* d) { return qobject_cast<CSubAccountTableDlg*>(d) != nullptr; });
    program.Ui().texts.clear();
    QVERIFY(qvtest::DoubleClickTemplateEntry(frame, QStringLiteral("支付业务明细账")));
    QCOMPARE(program.Ui().texts,
             std::vector<std::string>{"还没有为支出科目组指定会计科目，支付业务明细账无科目可选！" + setUp});
    QVERIFY(frame->MdiClient()->subWindowList().isEmpty());

    // Group 2 linked alone: the picker is answered, then the missing groups are named.
    Link(db, 2, "501");
    bool picked = false;
    qvtest::WhenShown<CSubAccountTableDlg>([&](CSubAccountTableDlg* dlg) {
      PickAccountAndUnit(dlg);
      picked = true;
    });
    program.Ui().texts.clear();
    QVERIFY(qvtest::DoubleClickTemplateEntry(frame, QStringLiteral("支付业务明细账")));
    QVERIFY(picked);
    QCOMPARE(program.Ui().texts,
             std::vector<std::string>{"科目组“单位预外算收入”、“单位预算外结余”未指定会计科目，"
                                      "不能列出科目“501”的支付业务明细账！" + setUp});
    QVERIFY(frame->MdiClient()->subWindowList().isEmpty());
    QCOMPARE(dialogs.titles, QStringList{});
    program.Stop();
  }

  // 502 (group 3) opens; 501 (group 2, while groups 0 and 4 have no account) is refused;
  // the next opening proposes 501, the account last chosen, not 502.
  void thePickerProposesTheAccountOfTheRefusedOpening() {
    progtest::ProgramFixture program(*home_, "ywd");
    QVERIFY(program.StartFirstTime(dir_->File("home") + "/Quvane数据/预算外丁", 1280, 800));
    CQvMainFrm* frame = program.Frame();
    CQvDatabase& db = *program.App().GetYearDatabase();
    qvtest::GrantRights(program.App(), program.App().GetRightsText() + " 0101 ");
    Seed(db);
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
               "Values('502','政府调剂支出','1','0','0','','0',0,0,'','','','','')");
    Link(db, 2, "501");
    Link(db, 3, "502");
    QVERIFY(qvtest::ClickTemplateTab(frame, QStringLiteral("账务")));

    const auto open = [&](Qt::Key which, QString* proposed) {
      qvtest::WhenShown<CSubAccountTableDlg>([which, proposed](CSubAccountTableDlg* dlg) {
        if (proposed != nullptr) *proposed = dlg->ChoiceCombo()->currentText();
        PickAccountAndUnit(dlg, which);
      });
      program.Ui().texts.clear();
      return qvtest::DoubleClickTemplateEntry(frame, QStringLiteral("支付业务明细账"));
    };
    QVERIFY(open(Qt::Key_End, nullptr));  // 502
    QCOMPARE(program.Ui().texts, std::vector<std::string>{});
    QCOMPARE(frame->MdiClient()->subWindowList().size(), qsizetype(1));
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57602));  // 文件 → 关闭
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QString proposed;
    QVERIFY(open(Qt::Key_Home, &proposed));  // 501: refused
    QCOMPARE(proposed, QStringLiteral("502 政府调剂支出"));
    QCOMPARE(program.Ui().texts.size(), std::size_t{1});
    QVERIFY(frame->MdiClient()->subWindowList().isEmpty());

    QVERIFY(open(Qt::Key_Home, &proposed));
    QCOMPARE(proposed, QStringLiteral("501 单位预算外支出"));
    program.Stop();
  }

  void theUnitsShowTheirPoolingRatio() {
    progtest::ProgramFixture program(*home_, "ywd");
    QVERIFY(program.StartFirstTime(dir_->File("home") + "/Quvane数据/预算外丙", 1280, 800));
    CQvMainFrm* frame = program.Frame();
    qvtest::GrantRights(program.App(), program.App().GetRightsText() + " 0111 ");  // keeps the items
    QVERIFY(qvtest::ClickTemplateTab(frame, QStringLiteral("账务")));
    QString topHeading, lowerHeading, ownHeading, fieldLabel;
    bool folderButton = true;
    qvtest::WhenShown<CSubAccountTableDlg>([&](CSubAccountTableDlg* table) {
      QComboBox* groups = table->GroupCombo();
      groups->setFocus();
      QTest::keyClick(groups, Qt::Key_End);  // 9: the units
      QTreeWidget* list = table->List();
      topHeading = LastHeading(list);
      Shot(table, "units-top.png");
      DoubleClick(list, Row(list, QStringLiteral("2")));  // 下级
      lowerHeading = LastHeading(list);
      table->CloseButton()->click();  // back to the top
      DoubleClick(list, Row(list, QStringLiteral("1")));  // 本级
      ownHeading = LastHeading(list);
      qvtest::WhenShown<CSubAccountItemDlg>([&](CSubAccountItemDlg* item) {
        for (QLabel* label : item->findChildren<QLabel*>())
          if (label->isVisible() && label->text().startsWith(QStringLiteral("&3.")) && label->buddy() != nullptr &&
              label->buddy()->isVisible())
            fieldLabel = label->text();  // its "&3." a shortcut, not shown as text
        folderButton = false;
        for (QPushButton* b : item->findChildren<QPushButton*>()) folderButton |= b->isVisible() && b->text() == "…";
        Shot(item, "unit-item.png");
        item->reject();
        QTimer::singleShot(0, table, [table] {
          table->CloseButton()->click();
          table->CloseButton()->click();
        });
      });
      table->NewButton()->click();
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 43802));
    QCOMPARE(topHeading, QStringLiteral("统筹比％"));
    QCOMPARE(lowerHeading, QStringLiteral("账套路径"));
    QCOMPARE(ownHeading, QStringLiteral("统筹比％"));
    QCOMPARE(fieldLabel, QStringLiteral("&3.统筹比％："));
    QVERIFY(!folderButton);
    program.Stop();
  }
};

QTEST_MAIN(ExtraBudgetWindowsTest)
#include "extra_budget_windows_test.moc"
