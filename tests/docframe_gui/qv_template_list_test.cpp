// The window of a table module in the template box: its entries with the operator's
// rights, which the person cannot tick, its view style and its module menu.

#include <QMenu>
#include <QTreeWidget>
#include <QtTest>

#include "demo_module.h"
#include "docframe/gui/form_data_type_windows.h"
#include "docframe/gui/qv_template_list.h"
#include "shell/qv_app.h"

namespace {

// The order of the bases matters: CDemoDataType is built first, so the window half receives a
// reference to a form type that already exists.
struct DemoGui : CDemoDataType, CFormDataTypeWindows {
  DemoGui() : CFormDataTypeWindows(static_cast<CFormDataType&>(*this)) {}
  // Adds a second entry to the demo kind, bound to right "0114". The test grants only "0001", so
  // this entry must be listed but stay unticked.
  void RegisterTemplates() override {
    CDemoDataType::RegisterTemplates();
    FindTemplateByKind(kDemoKind)->AddEntry(1, "演示单据（限）", "只供有权者", true, "0114", 0, false);
  }
  // Two commands with a separator between them give three actions, which is why the test finds the
  // second command at index 2.
  void BuildModuleMenu(docframe::CommandList& menu) const override {
    menu.Append(44500, "科目 ...");
    menu.AppendSeparator();
    menu.Append(44501, "单位 ...");
  }
};

}  // namespace

class QvTemplateListTest : public QObject {
  Q_OBJECT
 private slots:
  void listsEntriesWithRightsTheUserCannotTick() {
    CQvApp app;
    app.SetRightsText("0001 ");
    auto* module = static_cast<DemoGui*>(app.CreateModule(std::make_unique<DemoGui>()));
    QWidget box;
    QVERIFY(module->CreateModuleWindow(&box));
    auto* list = qobject_cast<CQvTemplateList*>(module->GetBoxWindow());
    QVERIFY(list != nullptr);
    QCOMPARE(list->objectName(), QString("module90"));
    // The cast makes both sides the same pointer type; the list is one object seen through its
    // window interface.
    QCOMPARE(module->GetModuleWindow(), static_cast<docframe::ModuleWindow*>(list));

    static_cast<CQvDataTypeWindows*>(module)->RefreshWindow();  // as the template box calls it
    // One entry comes from the demo registration and one from the override above.
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->headerItem()->text(0), QString("文档模板"));
    QCOMPARE(list->headerItem()->text(3), QString("功能说明"));
    const QTreeWidgetItem* first = list->topLevelItem(0);
    QCOMPARE(first->text(0), QString("演示单据"));
    QCOMPARE(first->text(1), QString("901"));
    QCOMPARE(first->text(2), QString("0"));
    QCOMPARE(first->text(3), QString("演示单据"));
    QVERIFY(list->GetCheck(0));
    QVERIFY(!list->GetCheck(1));  // right "0114" missing

    // Sets the tick directly on the tree item, as a click would, and expects the list to answer by
    // the operator's rights: GetCheck(1) must still be false afterwards.
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QVERIFY(!list->GetCheck(1));

    list->SelectRow(1);
    QCOMPARE(list->SelectedCount(), 1);
    QCOMPARE(list->FirstSelected(), 1);
    // The style is read back through the list's own getter, so this checks the stored style and
    // not the drawing.
    list->SetViewStyle(docframe::ListViewStyle::SmallIcons);
    QCOMPARE(list->ViewStyle(), docframe::ListViewStyle::SmallIcons);

    QMenu* menu = module->LoadModuleMenu();
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->actions().size(), 3);
    QCOMPARE(menu->actions().at(2)->text(), QString("单位 ..."));
  }
};

QTEST_MAIN(QvTemplateListTest)
#include "qv_template_list_test.moc"
