// The report catalogue of the "报表" tab on a year file signed in as operator 102: item
// texts and order, images, command rules, the sub-table and password dialogs, delete,
// copy and paste, and the open-files dialog.
#include <QCheckBox>
#include <QFileDialog>
#include <QMenu>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "foundation/clipboard_text.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/lists/list_commands.h"
#include "identity_app.h"
#include "menu_input.h"
#include "report/bb_tables.h"
#include "report/gui/bb_data_type_gui.h"
#include "report/gui/qvbb_tree.h"
#include "report/gui/report_password_dlg.h"
#include "report/gui/sub_table_dlg.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "temp_dir.h"
#include "ui/valid_edit.h"
#include "when_shown.h"

using qvtest::WhenShown;

namespace {

QStringList Texts(QTreeWidgetItem* item) {
  QStringList texts;
  for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
  return texts;
}

QTreeWidgetItem* Find(CQvbbTree& tree, const QString& text) {
  const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

int Image(QTreeWidgetItem* item) { return item->data(0, CQvbbTree::kImageRole).toInt(); }

// The right button on the item, then the command's entry of the menu.
bool Choose(CQvbbTree& tree, QTreeWidgetItem* item, int id) {
  return qvtest::ClickContextCommand(tree.viewport(), qvtest::ItemCentre(&tree, item), id);
}

using qvlist::kCmdCopy;
using qvlist::kCmdDelete;
using qvlist::kCmdPaste;

}  // namespace

class CatalogTreeTest : public QObject {
  Q_OBJECT

 private:
  TempDir home_;
  std::unique_ptr<ScopedEnv> homeEnv_;
  std::unique_ptr<BudgetIdentityApp> app_;
  std::unique_ptr<ScriptedServices> ui_;
  std::unique_ptr<CQvSession> session_;
  std::unique_ptr<CQvbbTree> tree_;
  int run_ = 0;

  CQvDatabase& Db() { return *session_->Environment().GetDatabase(); }
  void AddSub(int n, const char* sub, const char* name = "月") {
    Db().Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,'')", {n, std::string(sub), std::string(name)});
  }
  void AddReport(int n, const char* name) {
    Db().Execute("Insert Into bbInfo(nNo,sNa,sCopyRight,sWritePsd,sReadPsd,nRowNum,nColNum) Values(?,?,'','','',-2,-2)",
                 {n, std::string(name)});
    AddSub(n, "", name);
  }
  long Count(const char* where) { return SqlLong(&Db(), std::string("Select Count(*) From bbInfo7 ") + where); }

 private slots:
  void initTestCase() { homeEnv_ = std::make_unique<ScopedEnv>("HOME", home_.Path().string()); }
  void cleanupTestCase() { homeEnv_.reset(); }

  // A fresh year file with reports 2, 5 and 10; report 5 has sub-tables 1, 2, 10 and 10\1.
  void init() {
    ui_ = std::make_unique<ScriptedServices>();
    app_ = std::make_unique<BudgetIdentityApp>();
    const std::string path = home_.File("账套" + std::to_string(++run_) + "/2025.bmd");
    QVERIFY(app_->MakeYearFile(path, 2025));
    session_ = std::make_unique<CQvSession>(*app_, false);
    QVERIFY(session_->Environment().Open(path, "102", false, "bmd"));
    app_->SetYearDatabase(session_->Environment().GetDatabase());
    qvbb::CreateReportTables(Db());
    AddReport(2, "甲表");
    AddReport(5, "乙表");
    AddReport(10, "丙表");
    for (const char* sub : {"10", "2", "1", "10\\1"}) AddSub(5, sub, sub);
    tree_ = std::make_unique<CQvbbTree>();
    tree_->Create();
    tree_->show();
    tree_->FillTree();
  }
  void cleanup() {
    tree_.reset();
    session_.reset();
    app_.reset();
    ui_.reset();
    CQvbbTree::SetExchangeDialog({});
  }

  void itemsStandInNumericOrderWithTheirImages() {
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("我的报表"));
    QCOMPARE(Image(root), 0);
    QCOMPARE(Texts(root), (QStringList{"(2)甲表", "(5)乙表", "(10)丙表"}));
    QTreeWidgetItem* five = root->child(1);
    QCOMPARE(Texts(five), (QStringList{"(1)1", "(2)2", "(10)10"}));
    QCOMPARE(Texts(five->child(2)), QStringList{"(1)10\\1"});
    QCOMPARE(Image(five->child(2)->child(0)), 3);
    QCOMPARE(tree_->currentItem(), root->child(0));  // nothing remembered: the first report
    QCOMPARE(Image(five), 1);
    five->setExpanded(true);
    QCOMPARE(Image(five), 2);
    five->setExpanded(false);
    QCOMPARE(Image(five), 1);
    five->child(2)->setExpanded(true);
    QCOMPARE(Image(five->child(2)), 3);

    std::vector<std::string> path;
    tree_->setCurrentItem(five->child(2)->child(0));
    QCOMPARE(tree_->GetItemPath(path), 3);
    QCOMPARE(path, (std::vector<std::string>{"5", "10", "1"}));
    tree_->setCurrentItem(root);
    QCOMPARE(tree_->GetItemPath(path), 0);
  }

  void commandRulesFollowSelectionRightsAndOperator() {
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    tree_->setCurrentItem(root);
    QVERIFY(tree_->IsCommandEnabled(qvlist::kCmdNew));
    for (int id : {qvlist::kCmdModify, qvlist::kCmdDelete, qvlist::kCmdCopy, CQvbbTree::kCmdMonthSubTables})
      QVERIFY2(!tree_->IsCommandEnabled(id), qPrintable(QString::number(id)));
    tree_->setCurrentItem(root->child(1));
    for (int id : {qvlist::kCmdNew, qvlist::kCmdOpen, qvlist::kCmdModify, qvlist::kCmdDelete, qvlist::kCmdCopy,
                   CQvbbTree::kCmdMonthSubTables, CQvbbTree::kCmdQuarterSubTables})
      QVERIFY2(tree_->IsCommandEnabled(id), qPrintable(QString::number(id)));
    QVERIFY(!tree_->IsCommandEnabled(qvlist::kCmdCut));
    QVERIFY(!tree_->IsCommandEnabled(CQvbbTree::kCmdPasteStructure));  // nothing copied
    // Export and load: the exchange dialog, then the module rights 0303 and 0304.
    QVERIFY(!tree_->IsCommandEnabled(CQvbbTree::kCmdExportReports));
    CQvbbTree::SetExchangeDialog([](int, CQvDatabase&, QWidget*) {});
    QVERIFY(!tree_->IsCommandEnabled(CQvbbTree::kCmdExportReports));
    app_->SetRightsText("0303 ");
    QVERIFY(tree_->IsCommandEnabled(CQvbbTree::kCmdExportReports));
    QVERIFY(!tree_->IsCommandEnabled(CQvbbTree::kCmdLoadReports));
    app_->SetRightsText("0304 ");
    QVERIFY(tree_->IsCommandEnabled(CQvbbTree::kCmdLoadReports));

    // The context menu: the catalogue's commands, no cut.
    std::unique_ptr<QMenu> menu(tree_->CreateContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) texts << a->text();
    for (const char* t : {"产生当前报表的月子表", "产生当前报表的季子表", "修改模块标签标题 ...", "粘贴子表结构 ...",
                          "用文件对话框打开 ...", "关闭文档模板框(&X)", "刷新", "导出报表 ...", "载入报表 ..."})
      QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
    QVERIFY(!texts.contains(QStringLiteral("产生当前报表的单位子表")));  // no unit items
    QVERIFY(std::none_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith("剪切"); }));

    // The administrator sees everything greyed but calculator, refresh and help.
    session_->Environment().SetPathAndOperator(session_->Environment().GetDataFilePath(), "101");
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      const int id = a->data().toInt();
      const bool expected = id == qvlist::kCmdCalculator || id == CQvbbTree::kCmdRefresh || id == qvlist::kCmdHelp;
      QVERIFY2(tree_->IsCommandEnabled(id) == expected, qPrintable(a->text()));
    }
  }

  void unitSubTablesNeedUnitItems() {
    Db().Execute("Create Table PRG(KNO Char(20), NA Char(40))");
    Db().Execute("Insert Into PRG(KNO,NA) Values('101','部门')");
    tree_->setCurrentItem(Find(*tree_, "(2)甲表"));
    auto unitCommand = [this] {
      std::unique_ptr<QMenu> menu(tree_->CreateContextMenu());
      for (QAction* a : menu->actions())
        if (a->data().toInt() == CQvbbTree::kCmdUnitSubTables) return a->text();
      return QString();
    };
    QCOMPARE(unitCommand(), QString());
    Db().Execute("Insert Into PRG(KNO,NA) Values('901','一分局')");
    QCOMPARE(unitCommand(), QStringLiteral("产生当前报表的单位子表"));
  }

  void monthAndQuarterSubTablesAppearInOrder() {
    QVERIFY(Choose(*tree_, tree_->topLevelItem(0)->child(0), CQvbbTree::kCmdMonthSubTables));  // report 2
    QTreeWidgetItem* two = Find(*tree_, "(2)甲表");
    QCOMPARE(tree_->currentItem(), two);
    QCOMPARE(Texts(two), (QStringList{"(1)月", "(2)月", "(3)月", "(4)月", "(5)月", "(6)月", "(7)月", "(8)月", "(9)月",
                                      "(10)月", "(11)月", "(12)月"}));
    QVERIFY(Choose(*tree_, two, CQvbbTree::kCmdQuarterSubTables));
    QCOMPARE(ui_->OnlyMessage(), std::string("该表已有子表！"));
    QCOMPARE(ui_->shown.back().icon, MessageIcon::Error);
  }

  void deleteSelectsTheNextOrThePreviousReport() {
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    ui_->QueueAnswer(Answer::Yes);
    QVERIFY(Choose(*tree_, root->child(1), kCmdDelete));
    QCOMPARE(ui_->OnlyMessage(), std::string("真的要删除此表吗？"));
    QCOMPARE(Count("Where nNo=5"), 0L);
    root = tree_->topLevelItem(0);
    QCOMPARE(tree_->currentItem()->text(0), QStringLiteral("(10)丙表"));
    ui_->QueueAnswer(Answer::Yes);
    QVERIFY(Choose(*tree_, tree_->currentItem(), kCmdDelete));
    QCOMPARE(tree_->currentItem()->text(0), QStringLiteral("(2)甲表"));
    ui_->QueueAnswer(Answer::No);
    QVERIFY(Choose(*tree_, tree_->currentItem(), kCmdDelete));
    QCOMPARE(Count("Where nNo=2"), 1L);
  }

  void subTableIsCopiedAsStructureOnly() {
    Find(*tree_, "(5)乙表")->setExpanded(true);
    QVERIFY(Choose(*tree_, Find(*tree_, "(10)10"), kCmdCopy));
    ui_->Clear();
    QVERIFY(Choose(*tree_, Find(*tree_, "(2)甲表"), kCmdPaste));
    QCOMPARE(ui_->OnlyMessage(), std::string(qvbb::kNoPasteableReport));
    QCOMPARE(Count("Where nNo=2"), 1L);
    QVERIFY(Choose(*tree_, Find(*tree_, "(2)甲表"), CQvbbTree::kCmdPasteStructure));
    QCOMPARE(Texts(Find(*tree_, "(2)甲表")), QStringList{"(1)10\\1"});

    // A whole report pasted in the same file is a copy under the next number.
    QVERIFY(Choose(*tree_, Find(*tree_, "(5)乙表"), kCmdCopy));
    QVERIFY(Choose(*tree_, tree_->currentItem(), kCmdPaste));
    QCOMPARE(tree_->currentItem()->text(0), QStringLiteral("(11)复件_乙表"));
    QCOMPARE(Texts(tree_->currentItem()).size(), 3);

    // A forged clipboard text changes nothing.
    ui_->Clear();
    ui_->SetClipboardData(ClipboardFormatMimeType(CQvbbTree::kClipboardFormat),
                          "复制" + Db().GetName() + "\n5' Or '1'='1\n", "");
    QVERIFY(Choose(*tree_, tree_->currentItem(), kCmdPaste));
    QCOMPARE(ui_->OnlyMessage(), std::string(qvbb::kNoPasteableReport));
    QCOMPARE(Count(""), 13L);
  }

  void newSubTableProposesTheNextNumber() {
    bool checked = false;
    WhenShown<CSubTableDlg>([&](CSubTableDlg* dlg) {
      checked = dlg->windowTitle() == QStringLiteral("新增子表") &&
                dlg->Field(qvbb::SubTableField::SubNo)->text() == QStringLiteral("11") &&
                dlg->Field(qvbb::SubTableField::SubName)->text() == QStringLiteral("2") &&
                !dlg->Field(qvbb::SubTableField::ParentNumber)->isEnabled();
      qvtest::TypeInto(dlg->Field(qvbb::SubTableField::SubNo), QString());
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);  // refused: the dialog stays
      checked = checked && dlg->isVisible();
      qvtest::TypeInto(dlg->Field(qvbb::SubTableField::SubNo), QStringLiteral("3"));
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    QVERIFY(Choose(*tree_, Find(*tree_, "(5)乙表"), qvlist::kCmdNew));
    QVERIFY(checked);
    QCOMPARE(ui_->Texts(), (std::vector<std::string>{"子表号不能为空！", "没有安装报表处理模块！"}));
    QCOMPARE(Count("Where nNo=5"), 5L);  // nothing is written before the document is saved
  }

  void modifyRenumbersAfterThePassword() {
    Db().Execute("Update bbInfo Set sWritePsd='Ab1' Where nNo=5");
    Find(*tree_, "(5)乙表")->setExpanded(true);
    WhenShown<CReportPasswordDlg>([](CReportPasswordDlg* dlg) {
      qvtest::TypeInto(dlg->PasswordEdit(), QStringLiteral("ab1"));
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      qvtest::TypeInto(dlg->PasswordEdit(), QStringLiteral("Ab1"));
      WhenShown<CSubTableDlg>([](CSubTableDlg* sub) {
        qvtest::TypeInto(sub->Field(qvbb::SubTableField::SubNo), QStringLiteral("12"));
        QTest::mouseClick(sub->OkButton(), Qt::LeftButton);
      });
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    QVERIFY(Choose(*tree_, Find(*tree_, "(10)10"), qvlist::kCmdModify));
    QCOMPARE(ui_->Texts(), std::vector<std::string>{"输入的密码不正确。密码应区分大小写字母。"});
    QCOMPARE(Count("Where nNo=5 And sSubNo In ('12','12\\1')"), 2L);
    QCOMPARE(tree_->currentItem()->text(0), QStringLiteral("(12)10"));
  }

  void subTableDialogMasksItsFields() {
    CSubTableDlg dlg(qvbb::SubTableDlgMode::ModifyReport, 5, "", Db());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("修改母表"));
    QCOMPARE(dlg.Field(qvbb::SubTableField::ParentName)->text(), QStringLiteral("乙表"));
    QVERIFY(!dlg.Field(qvbb::SubTableField::SubNo)->isEnabled());
    CValidEdit* name = dlg.Field(qvbb::SubTableField::ParentName);
    name->setText(QString(30, QChar(0x6708)));  // 60 GBK bytes
    QCOMPARE(name->text().size(), 30);
    name->setText(QString(31, QChar(0x6708)));
    QCOMPARE(name->text().size(), 30);  // 62 bytes are refused
    name->setText(QStringLiteral("表\U0001F600"));
    QCOMPARE(name->text().size(), 30);  // a character GBK lacks is refused
    name->setText(QStringLiteral("a'b"));
    QCOMPARE(name->text().size(), 30);
    CValidEdit* number = dlg.Field(qvbb::SubTableField::ParentNumber);
    number->setText(QStringLiteral("12345"));
    QCOMPARE(number->text(), QStringLiteral("5"));
    CValidEdit* sub = dlg.Field(qvbb::SubTableField::SubNo);
    sub->setText(QStringLiteral("1\\2"));
    QCOMPARE(sub->text(), QStringLiteral("1\\2"));
    sub->setText(QStringLiteral("1/2"));
    QCOMPARE(sub->text(), QStringLiteral("1\\2"));
    sub->setText(QStringLiteral("1234567890123456"));
    QCOMPARE(sub->text(), QStringLiteral("1\\2"));
  }

  void openWithoutReportWindowTellsThePerson() {
    QVERIFY(Choose(*tree_, Find(*tree_, "(5)乙表"), qvlist::kCmdOpen));
    QCOMPARE(ui_->OnlyMessage(), std::string("没有安装报表处理模块！"));
    QCOMPARE(ui_->shown.back().icon, MessageIcon::Error);
  }

  void openFilesDialogOffersTheReportFiles() {
    QCheckBox* readOnly = nullptr;
    std::unique_ptr<QFileDialog> dlg(CBbDataTypeGui::CreateReportFilesDialog(nullptr, readOnly));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("打开报表文件"));
    QCOMPARE(dlg->fileMode(), QFileDialog::ExistingFiles);
    QVERIFY(dlg->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dlg->defaultSuffix(), QStringLiteral("BSJ"));
    QCOMPARE(dlg->nameFilters().size(), 3);
    QVERIFY(readOnly != nullptr && readOnly->text() == QStringLiteral("以只读方式打开"));
  }
};

QTEST_MAIN(CatalogTreeTest)
#include "catalog_tree_test.moc"
