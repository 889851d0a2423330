/*
 * Tests the check boxes and the clipboard of the tree control. Add builds the items, and a state
 * set on one of them is expected to spread to its descendants but not to its ancestors or
 * siblings. The clipboard test sends a cut by key, compares the raw text and then reads it back
 * through the tree.
 */
#include <QtTest>

#include "foundation/clipboard_text.h"
#include "foundation/lists/list_commands.h"
#include "recording_services.h"
#include "ui/qv_tree_ctrl.h"

using namespace qvlist;

namespace {

class CatalogueTree : public CQvTreeCtrl {
 public:
  std::string GetTreeName() override { return "报表目录"; }
  int GetClipboardFormat() override { return 530; }
};

// A null parent makes a top-level item. Either way the tree ends up owning the item through its
// parent, so nothing here deletes it.
QTreeWidgetItem* Add(CQvTreeCtrl& tree, QTreeWidgetItem* parent, const char* text) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
  item->setText(0, QString::fromUtf8(text));
  tree.SetCheckable(item);
  return item;
}

}  // namespace

class QvTreeCtrlTest : public QObject {
  Q_OBJECT
 private slots:
  void checkCarriesDownItsSubtreeOnly() {
    CatalogueTree tree;
    QTreeWidgetItem* root = Add(tree, nullptr, "2025");
    QTreeWidgetItem* a = Add(tree, root, "一月");
    QTreeWidgetItem* a1 = Add(tree, a, "资产负债表");
    QTreeWidgetItem* a1x = Add(tree, a1, "附表");
    QTreeWidgetItem* a2 = Add(tree, a, "收支表");
    QTreeWidgetItem* b = Add(tree, root, "二月");
    tree.collapseAll();

    // The change must reach a1x two levels down although the branches are collapsed.
    a->setCheckState(0, Qt::Checked);  // as a click on its box does
    for (QTreeWidgetItem* item : {a1, a1x, a2}) QCOMPARE(item->checkState(0), Qt::Checked);
    QCOMPARE(root->checkState(0), Qt::Unchecked);
    QCOMPARE(b->checkState(0), Qt::Unchecked);

    // Clearing spreads downwards as well, so a parent may stay checked above an unchecked child.
    a1->setCheckState(0, Qt::Unchecked);
    QCOMPARE(a1x->checkState(0), Qt::Unchecked);
    QCOMPARE(a->checkState(0), Qt::Checked);  // ancestors are left alone
    QCOMPARE(a2->checkState(0), Qt::Checked);

    // Changing the text signals an item change too. If that carried the state down, the checked
    // `a` would check a1 again.
    a->setText(0, "一月份");  // another change of the item carries nothing
    QCOMPARE(a1->checkState(0), Qt::Unchecked);

    tree.show();
    // Space acts on the current item. The child added next starts unchecked, so its later state
    // can only come from b.
    tree.setCurrentItem(b);
    Add(tree, b, "报表");
    QTest::keyClick(&tree, Qt::Key_Space);
    QCOMPARE(b->checkState(0), Qt::Checked);
    QCOMPARE(b->child(0)->checkState(0), Qt::Checked);
  }

  void clipboardCarriesThePath() {
    RecordingServices services;
    CatalogueTree tree;
    tree.Init();
    QTreeWidgetItem* root = Add(tree, nullptr, "2025");
    QTreeWidgetItem* leaf = Add(tree, Add(tree, root, "一月"), "资产负债表");
    // No item is current yet, so there is no path to copy.
    QVERIFY(!tree.IsCommandEnabled(kCmdCopy));
    std::vector<std::string> path;
    QCOMPARE(tree.GetItemPath(path, root), 1);
    tree.setCurrentItem(leaf);
    QVERIFY(tree.IsCommandEnabled(kCmdCopy));
    QTest::keyClick(&tree, Qt::Key_X, Qt::ControlModifier);
    std::string text;
    QVERIFY(GetClipboardText(text, 530));
    // The word for cut and the tree's name share the first line; the labels follow from the root
    // down to the leaf, one per line.
    QCOMPARE(QString::fromStdString(text), QString("剪切报表目录\n2025\n一月\n资产负债表\n"));
    bool cut = false;
    QVERIFY(tree.ReadClipboard(path, cut));
    QVERIFY(cut);
    // As the content was cut, reading it once withdraws paste.
    QVERIFY(!tree.IsCommandEnabled(kCmdPaste));
  }
};

QTEST_MAIN(QvTreeCtrlTest)
#include "qv_tree_ctrl_test.moc"
