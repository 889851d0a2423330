/*
 * Drives the code entry dialog by keys, menu and mouse over a small tree of codes held in memory.
 * AccountDlg supplies what the dialog asks for: it fills the list with the codes directly under
 * CurrentCode(), tells which codes are leaves and takes in pasted ones. Opening or leaving a level
 * changes CurrentCode(), and the list then shows that level.
 */
#include <QAction>
#include <QMenu>
#include <QtTest>
#include <set>

#include "foundation/lists/list_commands.h"
#include "recording_services.h"
#include "ui/code_entry_dlg.h"
#include "ui/progress_dlg.h"

using namespace qvlist;

namespace {

// A code table kept in memory.
class AccountDlg : public CCodeEntryDlg {
 public:
  explicit AccountDlg(int mode = kMaintain) : CCodeEntryDlg(610, nullptr, "/data/2025.bmd", mode) {}
  // A set keeps the codes sorted, so the rows of a level come in a fixed order that the tests can
  // name by index.
  std::set<std::string> codes = {"101", "101-01", "101-02", "101-03", "205", "205-01"};

  void SetupColumns() override { CodeList()->InsertColumns({100, 200}, {"代码", "名称"}); }
  void LoadLevel() override {
    CodeList()->clear();
    // At the top CurrentCode() is empty and only 101 and 205 match; under 101 the rows are 101-01
    // to 101-03.
    for (const auto& c : codes)
      if (GetParentCode(c) == CurrentCode()) CodeList()->AppendRow({c, "科目" + c});
  }
  bool IsLeafCode(const std::string& code) override {
    for (const auto& c : codes)
      if (c.rfind(code + "-", 0) == 0) return false;
    return true;
  }
  bool IsCodeReferenced(const std::string&) override { return false; }
  bool PasteCode(CQvDatabase*, const std::string&, std::string& newCode, bool) override {
    // False when the code is already in the table, since a set refuses a duplicate.
    return codes.insert(newCode).second;
  }
  // The percentage the progress box shows at each step of a paste.
  void StepPasteProgress() override {
    // The base call comes first so that the text read afterwards belongs to this step. The texts
    // are gathered here because the box is gone once the paste ends.
    CCodeEntryDlg::StepPasteProgress();
    if (PasteProgressBox()) progress.push_back(PasteProgressBox()->LastDrawnText());
  }
  std::vector<std::string> progress;
};

std::vector<std::string> Texts(CQvListCtrl* list) {
  std::vector<std::string> texts;
  for (int r = 0; r < list->topLevelItemCount(); ++r) texts.push_back(list->topLevelItem(r)->text(0).toStdString());
  return texts;
}

}  // namespace

class CodeEntryDlgTest : public QObject {
  Q_OBJECT
 private slots:
  void copyAndPasteUnderAnotherCodeWithKeys() {
    RecordingServices services;
    AccountDlg dlg;
    dlg.show();
    CCodeListCtrl* list = dlg.CodeList();
    QCOMPARE(Texts(list), (std::vector<std::string>{"101", "205"}));
    QTest::keyClick(list, Qt::Key_Return);  // opens the level of 101, the dialog stays
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.CurrentCode(), std::string("101"));
    // Clears the selection left from opening the level, so that only the two named codes are
    // copied.
    list->Logic().DeselectAll();
    list->SelectItemsByTexts({"101-02", "101-03"});
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Left);
    QCOMPARE(dlg.CurrentCode(), std::string(""));
    list->Logic().DeselectAll();
    list->SelectItemByText("205", false);
    QTest::keyClick(list, Qt::Key_Right);
    QCOMPARE(dlg.CurrentCode(), std::string("205"));
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    // 101-02 and 101-03 arrive as 205-02 and 205-03 beside the 205-01 already there, and only the
    // new ones are selected.
    QCOMPARE(Texts(list), (std::vector<std::string>{"205-01", "205-02", "205-03"}));
    QCOMPARE(list->Logic().SelectedTexts(), (std::vector<std::string>{"205-02", "205-03"}));
    QCOMPARE(dlg.progress, (std::vector<std::string>{"50％", "100％"}));  // one step per code
    QVERIFY(dlg.PasteProgressBox() == nullptr);
    QVERIFY(services.texts.empty());
  }

  void menuOffersBackAndForwardBeforeCut() {
    RecordingServices services;
    AccountDlg dlg;
    dlg.show();
    std::unique_ptr<QMenu> menu(dlg.CodeList()->CreateContextMenu());
    QStringList ids;
    for (QAction* a : menu->actions()) ids << (a->isSeparator() ? QString("-") : QString::number(a->data().toInt()));
    // Five entries from index 4 on, with separators counted; back and forward are therefore
    // actions 5 and 6 below.
    QCOMPARE(ids.mid(4, 5), (QStringList{"-", "43012", "43013", "-", "57635"}));
    QVERIFY(!menu->actions()[5]->isEnabled());  // back at the top level
    QVERIFY(menu->actions()[6]->isEnabled());
    dlg.setWindowTitle("会计科目");
    qvlist::ListPrintKey key;
    QVERIFY(dlg.CodeList()->ResolvePrintKey(key));  // the dialog's number and caption
    // 610 is the number AccountDlg hands to its base class.
    QCOMPARE(key.key, 610);
    QCOMPARE(QString::fromStdString(key.title), QString("会计科目"));
  }

  void chooseModeClosesWithTheCode() {
    RecordingServices services;
    AccountDlg dlg(CodeEntryLogic::kChooseLeaf);
    dlg.SetCurrentCode("101-02");
    dlg.show();
    QCOMPARE(dlg.CodeList()->Logic().SelectedTexts(), (std::vector<std::string>{"101-02"}));
    QTest::mouseDClick(dlg.CodeList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       dlg.CodeList()->visualItemRect(dlg.CodeList()->topLevelItem(1)).center());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.CurrentCode(), std::string("101-02"));
  }
};

QTEST_MAIN(CodeEntryDlgTest)
#include "code_entry_dlg_test.moc"
