// The variable table dialog and the variable dialog: rows and type words, the buttons'
// states, adding with a template row, the name checks, deleting, copy and paste through
// the clipboard, "取默认值" in the menu, and the table handed back only on OK.
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstdlib>

#include "formula/gui/var_edit_dlg.h"
#include "formula/gui/var_list_ctrl.h"
#include "formula/gui/var_table_dlg.h"
#include "formula/variable_rules.h"
#include "foundation/clipboard_text.h"
#include "foundation/lists/list_commands.h"
#include "scripted_qt_services.h"
#include "temp_dir.h"
#include "ui/list_menus.h"
#include "ui/valid_edit.h"
#include "when_shown.h"
#include "menu_input.h"

using qvtest::WhenShown;

namespace {

// One variable of each type word. #c has the stored type 0 instead of kTypeAny, to show that 0 is
// displayed as 自动 too.
CQvVarTable ThreeVariables() {
  CQvVarTable table(1, 0);
  table.Add({"#a", "1+1", kTypeNumber, "甲"});
  table.Add({"#b", "\"x\"", kTypeText, "乙"});
  table.Add({"#c", "#a*2", 0, "丙"});
  return table;
}

QStringList Column(QTreeWidget* list, int column) {
  QStringList texts;
  for (int r = 0; r < list->topLevelItemCount(); ++r) texts << list->topLevelItem(r)->text(column);
  return texts;
}

// Replaces the selection; without the first call the rows would be added to those already
// selected.
void Select(CQvListCtrl* list, std::initializer_list<int> rows) {
  list->Logic().DeselectAll();
  for (int r : rows) list->Logic().SelectRow(r);
}

std::vector<int> Selected(CQvListCtrl* list) { return list->Logic().SelectedRows(); }

void KeepPicture(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

}  // namespace

class VariableDialogsTest : public QObject {
  Q_OBJECT

 private:
  TempDir home;
  std::unique_ptr<ScriptedQtServices> ui;

 private slots:
  void initTestCase() {
    // Set before the services are created, so that whatever they look up in these places is found
    // in the temporary directory.
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) ::setenv(var, home.Path().c_str(), 1);
    ui = std::make_unique<ScriptedQtServices>();
  }
  // Clears the messages only; a test that expects a question sets its answer right before the step
  // that asks.
  void init() { ui->texts.clear(); }

  void rowsTypeWordsAndButtons() {
    CVarTableDlg dlg(ThreeVariables(), "2026.bmd");
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("变量的增加、修改及删除"));
    CVarListCtrl* list = dlg.List();
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("公式"));
    QCOMPARE(Column(list, 0), (QStringList{"#a", "#b", "#c"}));
    QCOMPARE(Column(list, 2), (QStringList{"数值", "字符", "自动"}));  // a stored 0 shows 自动
    // Nothing is selected when the dialog opens, so both buttons start disabled. Modify needs
    // exactly one row, while Delete also takes several.
    QVERIFY(!dlg.ModifyButton()->isEnabled());
    QVERIFY(!dlg.DeleteButton()->isEnabled());
    Select(list, {1});
    QVERIFY(dlg.ModifyButton()->isEnabled());
    QVERIFY(dlg.DeleteButton()->isEnabled());
    Select(list, {0, 2});
    QVERIFY(!dlg.ModifyButton()->isEnabled());
    QVERIFY(dlg.DeleteButton()->isEnabled());
    KeepPicture(&dlg, "variable-table");

    // The menu: "取默认值" where cut was, and no cut.
    std::unique_ptr<QMenu> menu(list->CreateContextMenu());
    // Looks through all the entries first, since the absence of cut is known only at the end.
    bool defaults = false, cut = false;
    for (QAction* a : menu->actions()) {
      defaults = defaults || MenuCommandId(a) == CVarListCtrl::kCmdTakeDefaults;
      cut = cut || MenuCommandId(a) == qvlist::kCmdCut;
    }
    QVERIFY(defaults);
    QVERIFY(!cut);
  }

  void addingTakesTheSelectedRowAsTemplateAndChecksTheName() {
    CVarTableDlg dlg(ThreeVariables(), "2026.bmd");
    dlg.show();
    // Row 1 is #b, the template for the new variable: its expression, type and note are taken
    // over, but the name starts as a bare "#", because #b is in use.
    Select(dlg.List(), {1});
    bool prefilled = false;
    WhenShown<CVarEditDlg>([&](CVarEditDlg* edit) {
      // Stored in a flag and checked after the dialog has closed. A failing QVERIFY here would
      // leave the handler early, and the dialog would stay open and block the test.
      prefilled = edit->windowTitle() == QStringLiteral("新增变量") && edit->NameEdit()->text() == "#" &&
                  edit->ExpressionEdit()->toPlainText() == "\"x\"" && edit->TextButton()->isChecked() &&
                  edit->NoteEdit()->text() == QStringLiteral("乙");
      // Every refused name leaves the dialog open for the next try. #b is in use; "#" has nothing
      // after the sign, and #a#b has a second one.
      for (const char* refused : {"#b", "#", "#a#b"}) {
        edit->NameEdit()->setText(refused);
        edit->accept();
      }
      edit->NameEdit()->setText("#d");
      // Overrides the text type that came from the template.
      edit->NumberButton()->setChecked(true);
      edit->accept();
    });
    // One handler is enough: New adds a single variable for a click and does not open the dialog
    // again.
    dlg.NewButton()->click();
    QVERIFY(prefilled);
    // "a1" cannot even be typed: the name field takes digits, letters and "#" only.
    const std::string rule(formula::kVariableNameRuleMessage);
    QCOMPARE(ui->texts, (std::vector<std::string>{"变量名“#b”已被使用！", rule, rule}));
    QCOMPARE(Column(dlg.List(), 0), (QStringList{"#a", "#b", "#c", "#d"}));
    QCOMPARE(Column(dlg.List(), 2).last(), QStringLiteral("数值"));
    // The new variable goes to the end, row 3, and is selected in place of the template.
    QCOMPARE(Selected(dlg.List()), (std::vector<int>{3}));
  }

  void modifyingKeepsOrRenamesWithinTheRules() {
    CVarTableDlg dlg(ThreeVariables(), "2026.bmd");
    dlg.show();
    Select(dlg.List(), {0});
    WhenShown<CVarEditDlg>([](CVarEditDlg* edit) {
      // The line feed becomes a blank, giving "3+ 3". The clipboard text has one field on a line,
      // so a line feed kept here would break a later copy.
      edit->ExpressionEdit()->setPlainText("3+\n3");
      edit->accept();  // the name unchanged passes
    });
    dlg.ModifyButton()->click();
    QVERIFY(ui->texts.empty());
    QCOMPARE(Column(dlg.List(), 1).first(), QStringLiteral("3+ 3"));  // one line, as copies need
    Select(dlg.List(), {0});
    bool stayed = false;
    WhenShown<CVarEditDlg>([&](CVarEditDlg* edit) {
      QCOMPARE(edit->windowTitle(), QStringLiteral("修改变量"));
      edit->NameEdit()->setText("#b");
      edit->accept();
      // Read before reject closes the dialog, as this is the only moment that tells whether the
      // name was refused.
      stayed = edit->isVisible();
      edit->reject();
    });
    dlg.ModifyButton()->click();
    QVERIFY(stayed);
    QCOMPARE(ui->texts, (std::vector<std::string>{"变量名“#b”已被使用！"}));
    QCOMPARE(Column(dlg.List(), 0), (QStringList{"#a", "#b", "#c"}));
  }

  void deletingTheLastRowsSelectsTheNewLastRow() {
    CVarTableDlg dlg(ThreeVariables(), "2026.bmd");
    dlg.show();
    // The first deleted place is row 1, and nothing is left there, so the selection goes to the
    // new last row, 0.
    Select(dlg.List(), {1, 2});
    dlg.DeleteButton()->click();
    QVERIFY(ui->texts.empty());  // no question
    QCOMPARE(Column(dlg.List(), 0), (QStringList{"#a"}));
    QCOMPARE(Selected(dlg.List()), (std::vector<int>{0}));
  }

  void copyAndPasteThroughTheClipboard() {
    // Two dialogs for two year files share nothing but the clipboard, which is how variables get
    // from one year to another.
    CVarTableDlg source(ThreeVariables(), "2025.bmd");
    source.show();
    Select(source.List(), {0, 1});
    QVERIFY(source.List()->IsCommandEnabled(qvlist::kCmdCopy));
    QVERIFY(qvtest::ClickContextCommandOnSelection(source.List(), qvlist::kCmdCopy));

    CQvVarTable target(1, 0);
    // Has the same name as a copied variable but other contents, so the paste must ask about #a.
    target.Add({"#a", "9", kTypeNumber, "旧"});
    CVarTableDlg dlg(target, "2026.bmd");
    dlg.show();
    QVERIFY(dlg.List()->IsCommandEnabled(qvlist::kCmdPaste));
    // With No, #a keeps its expression 9. #b is not in the table yet, so it is added without a
    // question and its row 1 is selected.
    ui->answers = {false};  // keep the own #a
    QVERIFY(qvtest::ClickContextCommandOnSelection(dlg.List(), qvlist::kCmdPaste));
    QCOMPARE(ui->texts, (std::vector<std::string>{"变量“#a”已存在，覆盖它吗？"}));
    QCOMPARE(Column(dlg.List(), 0), (QStringList{"#a", "#b"}));
    QCOMPARE(Column(dlg.List(), 1), (QStringList{"9", "\"x\""}));
    QCOMPARE(Selected(dlg.List()), (std::vector<int>{1}));

    // Plain text is no variable.
    SetClipboardText("#z\nzw()\n5\n\n");
    QVERIFY(!dlg.List()->IsCommandEnabled(qvlist::kCmdPaste));
  }

  void defaultsAndTheTableHandedBackOnlyOnOk() {
    CQvVarTable empty(0, 0);
    CVarTableDlg dlg(empty, "2026.bmd");
    dlg.show();
    QVERIFY(qvtest::ClickContextCommandOnSelection(dlg.List(), CVarListCtrl::kCmdTakeDefaults));
    QVERIFY(ui->texts.empty());  // an empty table asks nothing
    QCOMPARE(Column(dlg.List(), 0), (QStringList{"#z", "#y", "#y1"}));
    // The table now holds the defaults, so taking them again asks first, even though the result
    // would be the same.
    ui->answers = {false};
    QVERIFY(qvtest::ClickContextCommandOnSelection(dlg.List(), CVarListCtrl::kCmdTakeDefaults));
    QCOMPARE(ui->texts, (std::vector<std::string>{"取默认值时将先清除当前变量表，继续吗？"}));

    // Cancel hands nothing back; OK the edited copy, told as a change only when it is one.
    CQvVarTable table = ThreeVariables();
    // The handler must be waiting before EditVariableTable is called, because that call returns
    // only after the dialog has closed.
    WhenShown<CVarTableDlg>([](CVarTableDlg* d) {
      d->List()->Logic().SelectRow(2);
      d->DeleteButton()->click();
      d->reject();
    });
    QVERIFY(!formula::gui::EditVariableTable(table, "2026.bmd"));
    // #c was deleted in the dialog's copy alone, so after Cancel the caller still has three
    // variables.
    QCOMPARE(table.Count(), 3);
    // OK without a change returns false as well: the result tells whether the table changed, not
    // which button closed the dialog.
    WhenShown<CVarTableDlg>([](CVarTableDlg* d) { d->accept(); });
    QVERIFY(!formula::gui::EditVariableTable(table, "2026.bmd"));
    WhenShown<CVarTableDlg>([](CVarTableDlg* d) {
      d->List()->Logic().SelectRow(2);
      d->DeleteButton()->click();
      d->accept();
    });
    QVERIFY(formula::gui::EditVariableTable(table, "2026.bmd"));
    QCOMPARE(table.Count(), 2);
    // The edited table comes back under its key, so it can be saved to the set it came from.
    QCOMPARE(table.Module(), 1);
  }
};

// Makes the program's entry point, which runs initTestCase once and init before each of the test
// slots.
QTEST_MAIN(VariableDialogsTest)
#include "variable_dialogs_test.moc"
