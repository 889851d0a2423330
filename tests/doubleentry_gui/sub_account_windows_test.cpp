// The sub-account set-up windows of the treasury variant's program, opened from the 国库
// tab's 设置 menu by the operator with every right: 一般子目结构 makes an account
// multi-dimensional through its list's 新增 (the next new structure then starts empty) and
// lists each structure as its groups; 数据汇总 backs up the units' ledger sets from its
// list's right-click menu and reports the batch with the picture of its outcome.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "doubleentry/gui/sub_account_structure_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/db/qv_database.h"
#include "foundation/lists/list_commands.h"
#include "menu_input.h"
#include "scratch_home_test_case.h"
#include "treasury_program.h"
#include "ui/folder_dlg.h"

namespace {

using namespace detest;

constexpr int kStructures = 43804;  // 一般子目结构 ...
constexpr int kUnitData = 43815;    // 数据汇总 ...
constexpr int kBatchBackup = 43820;

// The messages with the picture each was shown with.
class IconServices : public progtest::FixtureServices {
 public:
  void Message(const std::string& text, const std::string& caption, MessageIcon icon) override {
    icons.push_back(icon);
    FixtureServices::Message(text, caption, icon);
  }
  std::vector<MessageIcon> icons;
};

// The text of the list row whose first column is `code`, in the column; "" without one.
QString Cell(QTreeWidget* list, const QString& code, int column) {
  QTreeWidgetItem* row = RowNamed(list, code);
  return row != nullptr ? row->text(column) : QString();
}

}  // namespace

class SubAccountWindowsTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  // 新增 in the structure list, account 601 typed and saved: the dialog comes up again
  // for the next account with the account field empty (601 is multi-dimensional now and
  // cannot be assigned twice). The 子目结构 column lists the groups of each structure.
  void aSavedStructureIsNotProposedAgain() {
    const std::string file = YearFile(dir_.File("home/Quvane数据/结构单位"), [](CQvDatabase& db) {
      db.Execute("Delete From SUBT Where KNO In ('501','601')");
      db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) "
                 "Values('501','一般预算支出',1,'a','0',1,'3','8','','','9')");
      db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values('601','事业收入',1,'0','0')");
    });
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));

    std::vector<QString> proposed;
    QString structure501, structure601, direction601;
    bool answered = false;
    QVERIFY(ChooseSetting(program, kTab, kStructures, [&](QWidget* w) {
      if (auto* assign = qobject_cast<CSubAccountAssignDlg*>(w)) {
        proposed.push_back(assign->AccountEdit()->text());
        if (proposed.size() == 2) Shot(assign, "sub-account-structure-next.png");
        if (proposed.size() == 1) {
          TypeOver(assign->AccountEdit(), QStringLiteral("601"));
          Click(assign, QStringLiteral("S.确认"));  // dimension 1 keeps the group proposed
        } else {
          Click(assign, QStringLiteral("X.取消"));
        }
        return true;
      }
      auto* list = qobject_cast<CSubAccountStructureDlg*>(w);
      if (list == nullptr) return false;
      answered = true;
      QTreeWidgetItem* first = list->List()->topLevelItem(0);
      if (first == nullptr) return false;
      ClickRow(list->List(), first);
      if (!qvtest::ClickContextCommandOnSelection(list->List(), qvlist::kCmdNew)) return false;
      Shot(list, "sub-account-structures.png");
      structure501 = Cell(list->List(), QStringLiteral("501"), 2);
      structure601 = Cell(list->List(), QStringLiteral("601"), 2);
      direction601 = Cell(list->List(), QStringLiteral("601"), 3);
      Click(list, QStringLiteral("S.确认"));
      return true;
    }));
    QVERIFY(answered);
    QCOMPARE(proposed.size(), std::size_t{2});
    QCOMPARE(proposed.front(), QStringLiteral("501"));  // the row chosen in the list
    QCOMPARE(proposed.back(), QString());
    QCOMPARE(journey::Rows(file, "Select OP,K0 From SUBT Where KNO='601'"), QStringLiteral("a|0"));
    QCOMPARE(structure601, QStringLiteral("0一般预算收入"));
    QCOMPARE(direction601, QStringLiteral("借"));
    QCOMPARE(structure501, QStringLiteral("3一般预算支出、8业务部门、9单位"));
    program.Stop();
  }

  // 备份单位账套数据 on the units chosen in 数据汇总: a unit whose ledger set opens is
  // backed up and the report carries the information picture; a unit without a ledger
  // set cannot be handled and the report carries the warning one.
  void theBatchReportShowsThePictureOfItsOutcome() {
    const std::string unitFolder = dir_.File("home/Quvane数据/本级账套");
    progtest::YearFileSpec unit;
    unit.variant = kVariant;
    unit.folder = unitFolder;
    QVERIFY(!progtest::MakeYearFile(unit).empty());
    const std::string file = YearFile(dir_.File("home/Quvane数据/汇总单位"), [&unitFolder](CQvDatabase& db) {
      db.Execute("Update PRG Set Path=? Where KNO='91'", {unitFolder});
    });
    QVERIFY(!file.empty());
    const std::string backups = dir_.File("home/备份");
    std::filesystem::create_directories(backups);
    progtest::BasicProgramFixture<IconServices> program(*home_, kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    IconServices& ui = program.Ui();

    const struct {
      const char* unit;
      const char* said;
      MessageIcon icon;
    } cases[] = {
        {"1", "下列1个单位数据已被成功处理：", MessageIcon::Information},
        {"2", "下列1个单位数据无法处理：", MessageIcon::Warning},
    };
    for (const auto& c : cases) {
      ui.texts.clear();
      ui.icons.clear();
      bool chose = false;
      QVERIFY(ChooseSetting(program, kTab, kUnitData, [&](QWidget* w) {
        if (auto* folder = qobject_cast<CFolderDlg*>(w)) {
          TypeOver(folder->FolderEdit(), QString::fromStdString(backups));
          QTest::mouseClick(folder->OkButton(), Qt::LeftButton);
          return true;
        }
        auto* table = qobject_cast<CSubAccountTableDlg*>(w);
        if (table == nullptr) return false;
        QTreeWidgetItem* row = RowNamed(table->List(), QString::fromLatin1(c.unit));
        if (row == nullptr) return false;
        ClickRow(table->List(), row);
        chose = qvtest::ClickContextCommandOnSelection(table->List(), kBatchBackup);
        QTest::mouseClick(table->CloseButton(), Qt::LeftButton);
        return true;
      }));
      QVERIFY(chose);
      QCOMPARE(ui.texts.size(), std::size_t{1});
      QVERIFY2(ui.texts.front().find(c.said) != std::string::npos, ui.texts.front().c_str());
      QCOMPARE(static_cast<int>(ui.icons.front()), static_cast<int>(c.icon));
    }
    QCOMPARE(std::distance(std::filesystem::directory_iterator(backups), std::filesystem::directory_iterator()), 1);
    program.Stop();
  }
};

QTEST_MAIN(SubAccountWindowsTest)
#include "sub_account_windows_test.moc"
