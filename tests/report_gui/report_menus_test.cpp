// The report window's menus and keys, offscreen, used by mouse and keyboard: a new empty
// report gets its rows and columns from 编辑 (and a row count typed beyond what the report
// can take is refused, not cut), the commands wake up by the Parts' rules, the edit
// states are checked as they change, the storage format switches and the next save
// follows it, the cell menu reaches the window's commands, and the page setup opens in
// millimetres.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstdlib>
#include <utility>
#include <vector>

#include "formula/caculate.h"
#include "formula/gui/var_edit_dlg.h"
#include "formula/gui/var_table_dlg.h"
#include "menu_input.h"
#include "report/gui/cell_layout_dlg.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_doc_template.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/report_page_setup_dlg.h"
#include "report/gui/row_col_dlg.h"
#include "report/gui/row_col_size_dlg.h"
#include "ui/step_limited_spin.h"
#include "report/qvbb_doc.h"
#include "report/report_calc_commands.h"
#include "report/report_geometry.h"
#include "report/report_window_commands.h"
#include "report_fixture.h"
#include "scripted_qt_services.h"
#include "file_faults.h"
#include "report/file_batch.h"
#include "temp_dir.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

using qvtest::WhenShown;

namespace {

using qvtest::TypeInto;

// Answers the rows-and-columns dialog: the counts typed, OK clicked; a refused OK leaves
// it open and is cancelled.
void AnswerRowCol(const QString& rows, const QString& columns, bool* stayedOpen = nullptr) {
  WhenShown<CRowColDlg>([rows, columns, stayedOpen](CRowColDlg* dlg) {
    TypeInto(dlg->RowCount()->findChild<QLineEdit*>(), rows);
    TypeInto(dlg->ColumnCount()->findChild<QLineEdit*>(), columns);
    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    if (stayedOpen != nullptr) *stayedOpen = dlg->isVisible();
    if (dlg->isVisible()) dlg->reject();
  });
}

struct Window {
  explicit Window(qvbb::ReportStorage storage, const std::string& path = {}) {
    area.resize(1000, 700);
    area.show();
    CQvbbDocTemplate::AreaProvider() = [this] { return &area; };
    doc = docTemplate.OpenReportDocument(path, storage, -1, "", false, true);
    frame = doc != nullptr ? docTemplate.FrameOf(doc) : nullptr;
    bar = frame != nullptr ? frame->findChild<QMenuBar*>() : nullptr;
    qvtest::SettleEvents();
  }
  ~Window() { CQvbbDocTemplate::AreaProvider() = nullptr; }
  bool Enabled(int id) {
    bool enabled = false, checked = false;
    return qvtest::PeekMenuCommand(bar, id, enabled, checked) && enabled;
  }
  bool Checked(int id) {
    bool enabled = false, checked = false;
    return qvtest::PeekMenuCommand(bar, id, enabled, checked) && checked;
  }
  std::string States(const std::vector<int>& ids) {
    std::string out;
    for (int id : ids) out += Enabled(id) ? '1' : '0';
    return out;
  }

  ScriptedQtServices services;
  QMdiArea area;
  CQvbbDocTemplate docTemplate;
  CQvbbDoc* doc = nullptr;
  CQvbbChildFrm* frame = nullptr;
  QMenuBar* bar = nullptr;
};

}  // namespace

class ReportMenusTest : public QObject {
  Q_OBJECT

 private slots:
  void theMenusAndTheirCommands() {
    Window w(qvbb::ReportStorage::Database);
    QVERIFY(w.bar != nullptr);
    QStringList titles;
    for (QAction* a : w.bar->actions()) titles << a->text();
    QCOMPARE(titles, (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "格式(&O)", "报表(&R)", "窗口(&W)", "帮助(&H)"}));
    // Every command of the tables is on the bar once, with its caption.
    for (const qvbb::MenuDef& menu : qvbb::ReportWindowMenus())
      for (const qvbb::MenuEntry& e : menu.entries) {
        if (e.id == 0) continue;
        QAction* a = qvtest::MenuBarEntry(w.bar, e.id);
        QVERIFY2(a != nullptr, std::to_string(e.id).c_str());
        QCOMPARE(a->text(), QString::fromUtf8(e.caption.data(), static_cast<int>(e.caption.size())));
      }
    if (const char* shots = std::getenv("QV_SHOT_DIR")) {
      QTest::mouseClick(w.bar, Qt::LeftButton, {}, w.bar->actionGeometry(w.bar->actions().at(1)).center());
      qvtest::SettleEvents();
      w.area.grab().save(QString(shots) + "/report-menu-edit.png");
      if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->grab().save(QString(shots) + "/report-menu-edit-popup.png");
        popup->close();
      }
    }
  }

  void aNewReportGetsItsRowsAndColumnsFromTheMenu() {
    Window w(qvbb::ReportStorage::Database);
    QVERIFY(w.frame != nullptr);
    QCOMPARE(w.doc->report.nRowNum, 0);
    // Empty: 增加行、栏 and the text state only, besides what is always there.
    const std::vector<int> ids = {43302, 43317, 43305, 43301, 43304, qvbb::kCmdSave, qvbb::kCmdPageSetup,
                                  qvbb::kCmdEditText, qvbb::kCmdEditFetch, qvbb::kCmdEditAudit, 43324, 43119,
                                  qvbb::kCmdFileFormat, qvbb::kCmdFormatBar};
    QCOMPARE(w.States(ids), std::string("10000001000011"));

    AnswerRowCol("5", "4");
    QVERIFY(qvtest::ClickMenuCommand(w.bar, 43302));
    QCOMPARE(w.doc->report.nRowNum, 5);
    QCOMPARE(w.doc->report.nColNum, 4);
    QCOMPARE(w.States(ids), std::string("11111111111111"));

    // 900 more rows are more than the report takes: refused with the message, not cut to 90.
    bool stayedOpen = false;
    AnswerRowCol("900", "0", &stayedOpen);
    QVERIFY(qvtest::ClickMenuCommand(w.bar, 43302));
    QVERIFY(stayedOpen);
    QCOMPARE(w.services.texts, std::vector<std::string>{"企图增加的行数太多！"});
    QCOMPARE(w.doc->report.nRowNum, 5);

    // The edit states: from the menu and by key, the current one checked.
    QVERIFY(qvtest::ClickMenuCommand(w.bar, qvbb::kCmdEditAudit));
    QCOMPARE(w.doc->editState, 2);
    QVERIFY(w.Checked(qvbb::kCmdEditAudit));
    QVERIFY(!w.Checked(qvbb::kCmdEditText));
    QTest::keyClick(w.frame->Panes()->View(0), Qt::Key_F4);
    QCOMPARE(w.doc->editState, 1);
    QVERIFY(w.Checked(qvbb::kCmdEditFetch));
    QVERIFY(!w.Checked(qvbb::kCmdEditAudit));
    QVERIFY(!w.Enabled(qvbb::kCmdEditSubTable));  // no sub-table

    // 对话栏 off and on from 查看, with its check mark.
    QVERIFY(w.Checked(qvbb::kCmdFormatBar));
    QVERIFY(qvtest::ClickMenuCommand(w.bar, qvbb::kCmdFormatBar));
    QVERIFY(w.frame->FormatBar()->isHidden());
    QVERIFY(!w.Checked(qvbb::kCmdFormatBar));
    QVERIFY(qvtest::ClickMenuCommand(w.bar, qvbb::kCmdFormatBar));
    QVERIFY(!w.frame->FormatBar()->isHidden());
  }

  void rowsDeletedAndSizedFromTheMenus() {
    Window w(qvbb::ReportStorage::Database);
    AnswerRowCol("5", "4");
    QVERIFY(qvtest::ClickMenuCommand(w.bar, 43302));
    // 编辑 → 删除行、栏: two rows from the current one.
    AnswerRowCol("2", "0");
    QVERIFY(qvtest::ClickMenuCommand(w.bar, 43317));
    QCOMPARE(w.doc->report.nRowNum, 3);
    QCOMPARE(w.doc->report.nColNum, 4);
    // 格式 → 设置行高、栏宽: the current row 12 millimetres high.
    const std::int32_t second = w.doc->report.aRowHeight[1];
    WhenShown<CRowColSizeDlg>([](CRowColSizeDlg* dlg) {
      QVERIFY(!dlg->KeepHeights()->isChecked());  // the rows all alike: their height offered
      TypeInto(dlg->Height()->findChild<QLineEdit*>(), QStringLiteral("12"));
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    QVERIFY(qvtest::ClickMenuCommand(w.bar, 43305));
    QCOMPARE(w.doc->report.aRowHeight[0], 120);
    QCOMPARE(w.doc->report.aRowHeight[1], second);
  }

  void theStorageFormatSwitchesAndTheNextSaveFollows() {
    TempDir dir;
    Window w(qvbb::ReportStorage::Database);
    AnswerRowCol("2", "2");
    QVERIFY(qvtest::ClickMenuCommand(w.bar, 43302));
    QVERIFY(w.Checked(qvbb::kCmdDatabaseFormat));
    QCOMPARE(w.frame->windowTitle(), QStringLiteral("新报表"));

    // 表保存格式：文件: the check moves and the title follows; Ctrl+S asks for a file.
    QVERIFY(qvtest::ClickMenuCommand(w.bar, qvbb::kCmdFileFormat));
    QVERIFY(w.Checked(qvbb::kCmdFileFormat));
    QVERIFY(!w.Checked(qvbb::kCmdDatabaseFormat));
    QCOMPARE(w.frame->windowTitle(), QStringLiteral("新报表文件"));
    const std::string path = dir.File("switched.QVN");
    WhenShown<QFileDialog>([&](QFileDialog* dlg) { QVERIFY(qvtest::ChooseFile(dlg, QString::fromStdString(path))); });
    QTest::keyClick(w.frame->Panes()->View(0), Qt::Key_S, Qt::ControlModifier);
    CQvbbData back;
    QVERIFY(back.ReadFile(path, false).ok);
    QCOMPARE(back.nRowNum, 2);
    QCOMPARE(w.frame->windowTitle(), QStringLiteral("switched.QVN"));
    QVERIFY(!w.doc->IsModified());

    // Back to 表保存格式：数据库: a report without a number is new there.
    QVERIFY(qvtest::ClickMenuCommand(w.bar, qvbb::kCmdDatabaseFormat));
    QCOMPARE(w.frame->windowTitle(), QStringLiteral("新报表"));
    QVERIFY(w.doc->IsModified());
    QVERIFY(qvtest::ClickMenuCommand(w.bar, qvbb::kCmdFileFormat));
    QVERIFY(!w.doc->IsModified());
  }

  // Ctrl+S on a new report file: the name typed in the save dialog is where it goes, or
  // the person is told why not. A name in a "folder" that is a pipe: no folder. A name
  // free when chosen that another program takes during the save: its file stays, the
  // window keeps the title it had, and the next Ctrl+S asks for a name again: cancelled,
  // nothing is written; the same name chosen, the box asks before replacing the file.
  void aNewReportFileGoesWhereTheSaveDialogSaysOrNowhere() {
    TempDir dir;
    const testfaults::LonelyFifo pipe(dir.File("管道"));
    QVERIFY(pipe.Made());
    Window w(qvbb::ReportStorage::File);
    AnswerRowCol("2", "2");
    QVERIFY(qvtest::ClickMenuCommand(w.bar, 43302));
    const auto save = [&](const std::string& name) {
      if (!name.empty())
        WhenShown<QFileDialog>([&](QFileDialog* dlg) { QVERIFY(qvtest::ChooseFile(dlg, QString::fromStdString(name))); });
      w.services.texts.clear();
      QTest::keyClick(w.frame->Panes()->View(0), Qt::Key_S, Qt::ControlModifier);
      return qvtest::WaitFor([&] { return !w.services.texts.empty(); });
    };
    const std::string inPipe = pipe.Path() + "/月报.QVN";
    QVERIFY(save(inPipe));
    QCOMPARE(w.services.texts, std::vector<std::string>{"报表“" + inPipe + "”没有保存：“" + pipe.Path() +
                                                         "”不是文件夹，而是一个命名管道（FIFO）。"});
    QVERIFY(w.doc->IsModified());

    const std::string chosen = dir.File("月报.QVN");
    qvbb::FileBatch::FaultBeforeRename() = [&](std::size_t) {
      if (!QFileInfo::exists(QString::fromStdString(chosen))) (void)fixture::WindowReport().WriteFile(chosen);
      return true;
    };
    const bool shown = save(chosen);
    qvbb::FileBatch::FaultBeforeRename() = nullptr;
    QVERIFY(shown);
    QCOMPARE(w.services.texts, std::vector<std::string>{"文件“" + chosen + "”没有保存：文件已存在。原有的文件没有改动。"});
    QVERIFY(w.doc->IsModified());
    QCOMPARE(w.frame->windowTitle(), QStringLiteral("新报表文件"));
    const int theirs = fixture::WindowReport().nRowNum;
    const auto readBack = [&] {
      CQvbbData back;
      return back.ReadFile(chosen, false).ok ? back.nRowNum : -1;
    };
    bool cancelled = false;
    WhenShown<QFileDialog>([&](QFileDialog* dlg) {
      dlg->reject();
      cancelled = true;
    });
    QTest::keyClick(w.frame->Panes()->View(0), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(qvtest::WaitFor([&] { return cancelled; }));
    QCOMPARE(readBack(), theirs);
    QVERIFY(w.doc->IsModified());
    QString asked;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      asked = box->text();
      box->button(QMessageBox::Yes)->click();
    });
    WhenShown<QFileDialog>([&](QFileDialog* dlg) { QVERIFY(qvtest::ChooseFile(dlg, QString::fromStdString(chosen))); });
    QTest::keyClick(w.frame->Panes()->View(0), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(qvtest::WaitFor([&] { return !w.doc->IsModified(); }));
    QVERIFY2(asked.contains(QStringLiteral("月报.QVN")), qPrintable(asked));
    QCOMPARE(readBack(), 2);
    QCOMPARE(w.frame->windowTitle(), QStringLiteral("月报.QVN"));
  }

  void theCellMenuRunsTheWindowsCommands() {
    TempDir dir;
    const std::string path = dir.File("决算表.QVN");
    QVERIFY(fixture::WindowReport().WriteFile(path).ok);
    Window w(qvbb::ReportStorage::File, path);
    CQvbbView* view = w.frame->Panes()->View(0);
    const qvbb::PaneGeometry g(w.doc->report, view->Pane(), qvbb::DeviceScale::Screen(w.doc->report.nScrFact));
    const qvdraw::Rect cell = g.CellRect(1, 3);
    const QPoint centre((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    // A click makes the cell current; the status bar names it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(w.frame->StatusPane(2)->text(), QStringLiteral("B栏,4行"));
    std::unique_ptr<QMenu> menu(view->CreateContextMenu());
    std::vector<int> ids;
    for (QAction* a : menu->actions()) ids.push_back(a->data().toInt());
    // Undo, redo | cut, copy, paste | 报表计算 at position 7, the cell text | the four format dialogs.
    const std::vector<int> expected{57643, 57644, 0, 57635, 57634, 57637, 0, 43319, 33359, 0, 43301, 43303, 43304, 43318};
    QCOMPARE(ids, expected);
    // Each format dialog comes up from the right button.
    const std::pair<int, const char*> dialogs[] = {
        {43301, "CFontPickDlg"}, {43303, "CTableLineDlg"}, {43304, "CCellLayoutDlg"}, {43318, "CNumberFormatDlg"}};
    for (const auto& [id, dialog] : dialogs) {
      QString shown;
      WhenShown<QDialog>([&shown](QDialog* dlg) {
        shown = QString::fromLatin1(dlg->metaObject()->className());
        dlg->reject();
      });
      QVERIFY2(qvtest::ClickContextCommand(view->viewport(), centre, id), dialog);
      QCOMPARE(shown, QString::fromLatin1(dialog));
    }
  }

  void theReportsVariablesFromTheReportMenu() {
    Window w(qvbb::ReportStorage::Database);
    AnswerRowCol("2", "2");
    QVERIFY(qvtest::ClickMenuCommand(w.bar, 43302));
    // 报表 → 变量表...: 新增 a variable #d = 2*3, both dialogs confirmed.
    WhenShown<CVarTableDlg>([](CVarTableDlg* dlg) {
      WhenShown<CVarEditDlg>([](CVarEditDlg* edit) {
        TypeInto(edit->NameEdit(), QStringLiteral("#d"));
        edit->ExpressionEdit()->setFocus();
        QTest::keyClick(edit->ExpressionEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit->ExpressionEdit(), QStringLiteral("2*3"));
        QTest::mouseClick(edit->NumberButton(), Qt::LeftButton);
        QTest::mouseClick(edit->OkButton(), Qt::LeftButton);
      });
      QTest::mouseClick(dlg->NewButton(), Qt::LeftButton);
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    QVERIFY(qvtest::ClickMenuCommand(w.bar, qvbb::kCmdVariables));
    CQvVariable d;
    QVERIFY(w.doc->report.varTable.Lookup("#d", d));
    QCOMPARE(d.expression, std::string("2*3"));
    QCOMPARE(d.type, kTypeNumber);
  }

  void thePageSetupOpensInMillimetres() {
    TempDir dir;
    const std::string path = dir.File("决算表.QVN");
    QVERIFY(fixture::WindowReport().WriteFile(path).ok);
    Window w(qvbb::ReportStorage::File, path);
    bool millimetres = false, centimetres = true, portrait = false;
    WhenShown<CReportPageSetupDlg>([&](CReportPageSetupDlg* dlg) {
      millimetres = dlg->MillimetresRadio()->isChecked();
      centimetres = dlg->CentimetresRadio()->isChecked();
      portrait = dlg->PortraitRadio()->isChecked();
      dlg->reject();
    });
    QVERIFY(qvtest::ClickMenuCommand(w.bar, qvbb::kCmdPageSetup));
    QVERIFY(millimetres);
    QVERIFY(!centimetres);
    QVERIFY(portrait);
  }
};

QTEST_MAIN(ReportMenusTest)
#include "report_menus_test.moc"
