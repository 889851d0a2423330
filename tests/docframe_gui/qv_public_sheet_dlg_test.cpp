// The template list's context menu and the document-properties sheet on the demo
// document, offscreen: the menu's commands, the four pages with their rows, an edit
// dialog refusing and OK writing the changed name.

#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include "demo_module.h"
#include "demo_world.h"
#include "docframe/class_factories.h"
#include "docframe/gui/form_data_type_windows.h"
#include "docframe/gui/properties_edit_dlgs.h"
#include "docframe/gui/properties_page_lists.h"
#include "docframe/gui/qv_public_sheet_dlg.h"
#include "docframe/gui/qv_template_list.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/lists/list_commands.h"
#include "scoped_globals.h"
#include "scripted_qt_services.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "temp_dir.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

struct DemoGui : CDemoDataType, CFormDataTypeWindows {
  DemoGui() : CFormDataTypeWindows(static_cast<CFormDataType&>(*this)) {}
};

QStringList MenuTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return texts;
}

}  // namespace

class PublicSheetDlgTest : public QObject {
  Q_OBJECT
 private slots:
  void listMenuAndSheetPages() {
    TempDir dir;
    ScriptedQtServices services;
    qvtest::DemoWorld<DemoGui> world(dir, 2);
    QVERIFY(world.ok);
    CQvEnvironment& env = world.env;
    auto* module = world.module;
    QWidget box;
    QVERIFY(module->CreateModuleWindow(&box));
    auto* list = qobject_cast<CQvTemplateList*>(module->GetBoxWindow());
    QVERIFY(list != nullptr);
    static_cast<CQvDataTypeWindows*>(module)->RefreshWindow();
    list->SelectRow(0);

    // The context menu: the template commands in front of copy, no modify and no cut.
    QMenu* menu = list->CreateContextMenu();
    const QStringList texts = MenuTexts(menu);
    const int add = static_cast<int>(texts.indexOf(QStringLiteral("增加文档模板(&A)")));
    QVERIFY(add > 0);
    QCOMPARE(texts.mid(add, 9), (QStringList{"增加文档模板(&A)", "文档属性 ...", "卸出文档结构 ...", "载入文档结构 ...", "-",
                                            "修改模块标签标题 ...", "关闭文档模板框(&X)", "-", "复制(&C)\tCtrl+C"}));
    for (const QString& text : texts) QVERIFY(!text.startsWith(QStringLiteral("修改(&S)")) && !text.startsWith(QStringLiteral("剪切")));
    for (QAction* a : menu->actions())
      if (a->data().toInt() == qvlist::kCmdDelete) QVERIFY(!a->isEnabled());  // a registered entry
    delete menu;

    // The sheet on the demo document: four pages with the definition's rows.
    CQvDocTemplate* demoTemplate = module->FindTemplateByKind(kDemoKind);
    CQvDoc* doc = demoTemplate->OpenFormDocument(demoTemplate->Entries().front(), true, false, false);
    QVERIFY(doc != nullptr);
    CQvPublicSheetDlg sheet(*doc, "文档属性", nullptr);
    QCOMPARE(sheet.Pages()->count(), 4);
    QCOMPARE(sheet.Pages()->tabText(1), QStringLiteral("栏 属 性  "));
    auto* columns = sheet.findChild<CColumnListCtrl*>();
    auto* blocks = sheet.findChild<CTopWordListCtrl*>();
    auto* notes = sheet.findChild<CHeadNoteListCtrl*>();
    QVERIFY(columns && blocks && notes);
    QCOMPARE(columns->topLevelItemCount(), static_cast<int>(doc->Definition().columns.size()));
    QCOMPARE(columns->topLevelItem(0)->text(1), QStringLiteral("品名"));
    QCOMPARE(blocks->topLevelItemCount(), static_cast<int>(doc->Definition().topWords.size()));
    QCOMPARE(notes->topLevelItemCount(), static_cast<int>(doc->Definition().notes.size()));
    QCOMPARE(sheet.findChild<QLineEdit*>(QStringLiteral("number"))->isEnabled(), false);

    // A new block when every head cell is covered: the message, no dialog.
    blocks->OnNew();
    QCOMPARE(QString::fromStdString(services.texts.back()), QStringLiteral("栏头单元块已被定义完毕！"));

    // The column dialog refuses an empty name and keeps the columns.
    columns->SelectOnly(1);
    qvtest::WhenShown<CColumnEditDlg>([&](CColumnEditDlg* dlg) {
      auto* name = dlg->findChild<CValidEdit*>();
      name->setText(QString());
      QVERIFY(!dlg->SaveData());
      QCOMPARE(QString::fromStdString(services.texts.back()), QStringLiteral("栏名不能为空，重输！"));
      dlg->reject();
    });
    columns->OnModify();
    QCOMPARE(columns->topLevelItemCount(), static_cast<int>(doc->Definition().columns.size()));

    // OK writes the changed name.
    sheet.show();
    QVERIFY(qvtest::WaitExposed(&sheet));
    if (const char* shots = std::getenv("QV_SHOT_DIR")) sheet.grab().save(QString::fromUtf8(shots) + "/sheet.png");
    sheet.findChild<CValidEdit*>(QStringLiteral("name"))->setText(QStringLiteral("演示单据甲"));
    QVERIFY(sheet.SaveData());
    CFormDefinition stored(env.GetDatabase(), kDemoKind, 0);
    QVERIFY(stored.ReadListRow());
    QCOMPARE(QString::fromStdString(stored.sFna), QStringLiteral("演示单据甲"));

    // Two blocks copied and pasted are appended with their names and corners.
    const int before = blocks->topLevelItemCount();
    QVERIFY(before >= 2);
    blocks->SelectOnly(0);
    blocks->topLevelItem(1)->setSelected(true);
    blocks->Copy();
    blocks->Paste();
    QCOMPARE(blocks->topLevelItemCount(), before + 2);
    for (int column = 0; column < 3; ++column)
      QCOMPARE(blocks->topLevelItem(before + 1)->text(column), blocks->topLevelItem(1)->text(column));
    QVERIFY(blocks->topLevelItem(before)->isSelected() && !blocks->topLevelItem(0)->isSelected());

    // Delete on the last block removes it and selects the block now last.
    blocks->SelectOnly(before + 1);
    QTest::keyClick(blocks, Qt::Key_Delete);
    QCOMPARE(blocks->topLevelItemCount(), before + 1);
    QVERIFY(blocks->topLevelItem(before)->isSelected());
  }
};

QTEST_MAIN(PublicSheetDlgTest)
#include "qv_public_sheet_dlg_test.moc"
