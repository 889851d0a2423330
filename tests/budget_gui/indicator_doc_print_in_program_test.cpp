// An expenditure indicator document as an official paper in the program under the
// variant "cwd": its title, body and copy-to texts generated in form 923, saved,
// reviewed, and printed to a PDF file whose text holds the number, the signer line, the
// title, the unit, the body, the closing and the copy-to line (QV_SHOT_DIR keeps the
// window, the PDF and page 1 as a picture). Command 44412 opens the page setup.

#include <QComboBox>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "command_output.h"
#include "budget/gui/budget_app_gui.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "first_start_script.h"
#include "foundation/db/qv_database.h"
#include "indicators/doc_number_words.h"
#include "indicators/gui/indicator_page_setup_dlg.h"
#include "indicators/gui/yszb_child_frm.h"
#include "indicators/gui/yszb_form_view.h"
#include "indicators/indicator_print_job.h"
#include "indicators/yszb_doc.h"
#include "indicators/yszb_open_list.h"
#include "indicators/yszb_view.h"
#include "indicators/zb_data_type.h"
#include "scratch_home_test_case.h"
#include "scripted_qt_services.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_main_frm.h"
#include "temp_dir.h"
#include "two_digit_levels.h"
#include "wait_for.h"
#include "when_shown.h"
#include "program_fixture.h"
#include "menu_input.h"

namespace {

using docframe::RegionName;

std::string Output(const std::string& command) { return qvtest::CommandOutput(command); }

void Shot(QWidget* w, const char* name) {
  // Without QV_SHOT_DIR nothing is grabbed or written, so the checks run the same with or without
  // pictures.
  if (const char* shots = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(shots) + "/" + name);
}

}  // namespace

class IndicatorDocPrintInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  // One slot holds the whole journey because its stages build on each other: the codes and the
  // unit name stored first turn up in the generated texts, and the saved document is then reviewed
  // and printed by its number.
  void aGeneratedNoticePrintsAsAnOfficialPaper() {
    progtest::ProgramFixture program(*home_, "cwd");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/指标单位", 1280, 800));
    ScriptedQtServices& ui = program.Ui();
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    CQvDatabase& db = *GetYearDatabase();
    qvtest::StoreTwoDigitLevels(db);
    // Appended to the text already there, with a space on both sides, so that the new numbers
    // cannot run together with the old ones.
    app.SetRightsText(app.GetRightsText() + " 1202 1252 1254 1260 ");
    // The leading digit tells the kind of code and is left out in the grid: 01 typed in the unit
    // column means 901 第一中学, and 0101 in the account column means 30101 基本工资 below 301 工资福利支出.
    for (auto [code, name] : {std::pair{"801", "办公室"}, {"901", "第一中学"}, {"602", "项目支出"},
                              {"301", "工资福利支出"}, {"30101", "基本工资"}})
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
    // This name signs the generated body, above the date, and is looked for again in the PDF.
    db.Execute("Update SysTab Set NA=?", {"市财政局"});
    QVERIFY(qvind::InsertDocNumberWord("财预", db));

    // 44412 opens the page setup of the year file.
    QCOMPARE(app.CommandState(qvind::kPageSetupCommand), 1);
    bool shown = false;
    // Registered before the menu click, because the dialog is answered while that click is still
    // running. The flag is needed since the checks in the lambda would be skipped silently if no
    // dialog came up.
    qvtest::WhenShown<CIndicatorPageSetupDlg>([&](CIndicatorPageSetupDlg* dlg) {
      shown = true;
      QVERIFY(dlg->OkButton()->isEnabled());
      dlg->reject();
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), qvind::kPageSetupCommand));
    QVERIFY(shown);

    auto* module = dynamic_cast<CZbDataType*>(app.FindDataType(CZbDataType::kModuleId));
    CQvDocTemplate* t = module->FindTemplateByKind(qvind::kExpenditureTemplate);
    QVERIFY(t != nullptr);
    QVERIFY(t->OpenFormDocument(*t->FindEntry(0), false, true, false) != nullptr);
    const auto windows = frame->MdiClient()->subWindowList();
    QCOMPARE(windows.size(), qsizetype(1));
    auto* window = qobject_cast<CYsZbChildFrm*>(windows.front());
    QVERIFY(window != nullptr);
    window->showMaximized();
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CYsZbDoc*>(window->Document());
    CYsZbFormView* form = window->HeadForm();
    // T holds year, month and day in eight digits: 20261105 becomes 二○二六年十一月五日 under the body and
    // 2026年11月5日 in the copy-to text. WNZ, that year and WNO make up the printed 财预〔2026〕12号. The
    // fields are set in the record itself, so UpdateFromDocument must follow to bring them into
    // the form.
    doc->Head().T = "20261105";
    doc->Head().Mry = "教育经费";
    doc->Head().WNZ = "财预";
    doc->Head().WNO = 12;
    form->UpdateFromDocument();

    auto* view = dynamic_cast<CYsZbView*>(window->Grid()->View());
    // Enters a cell through calls on the view. Missing rows are appended first, the column is
    // looked up by its code and not by a fixed position, and OnCellCommitted comes last, once the
    // text is in the cell.
    auto type = [&](int row, int code, const char* text) {
      while (doc->RowCount() <= row) view->AppendRows(1);
      const int col = doc->ColumnOf(code);
      view->GoToCell(row, col, 0, RegionName::TEXT, 0, 0, false);
      view->SetCellText(row, col, RegionName::TEXT, text);
      view->OnCellCommitted(text, row, col, RegionName::TEXT);
    };
    type(0, qvind::kColDepartment, "01");
    type(0, qvind::kColUnit, "01");
    type(0, qvind::kColAccount, "0101");
    type(0, qvind::kColCategory, "02");
    // The body states the amount in 万元: 1234500 / 10000 = 123.45.
    type(0, qvind::kColAmount, "1234500");
    view->InitLayout();
    view->UpdateScrollSizes(true);

    // 自动生成: title, body and copy-to text.
    for (int id : {1050, 1049, 1051}) {
      auto* button = qobject_cast<QPushButton*>(form->Control(id));
      // Checked first because click() does nothing on a disabled button, which would only show
      // later as a missing text.
      QVERIFY(button != nullptr && button->isEnabled());
      button->click();
    }
    // A reference, so the comparisons below see what the buttons and focus events change in the
    // document.
    const CIndicatorRecord& head = doc->Head();
    QCOMPARE(head.TP, std::string("教育经费"));
    // rfind with position 0 matches only at the very start, so nothing may stand before the unit's
    // name.
    QVERIFY2(head.Text.rfind("第一中学：\n    现下达教育经费123.45万元，此款列入：（01类）工资福利支出、（01款）基本工资。", 0) == 0,
             head.Text.c_str());
    QVERIFY2(head.Text.find("市财政局\n    二○二六年十一月五日") != std::string::npos, head.Text.c_str());
    QVERIFY2(head.CopyTo.find("2026年11月5日印发") != std::string::npos, head.CopyTo.c_str());
    // Focus on an emptied text generates it again; a text the user changed is kept.
    auto* body = qobject_cast<QPlainTextEdit*>(form->Control(1014));
    auto* note = qobject_cast<QPlainTextEdit*>(form->Control(1016));
    // A copy, since head.Text itself changes when the editor is emptied.
    const std::string generatedBody = head.Text;
    body->setPlainText(QString());
    note->setPlainText(QStringLiteral("抄送：教育局"));
    for (QWidget* w : {static_cast<QWidget*>(body), static_cast<QWidget*>(note)}) {
      // Sent by hand, so the editors get the event whether or not the window is active.
      QFocusEvent in(QEvent::FocusIn);
      QApplication::sendEvent(w, &in);
    }
    QCOMPARE(head.Text, generatedBody);
    QCOMPARE(head.CopyTo, std::string("抄送：教育局"));
    // Replaces the note typed above with the generated copy-to text before the document is saved.
    qobject_cast<QPushButton*>(form->Control(1051))->click();
    window->Grid()->viewport()->repaint();
    Shot(frame, "indicator-notice-window.png");

    view->SetModified(true);
    ui.texts.clear();
    QVERIFY2(doc->DoFileSave(), ui.texts.empty() ? "no message" : ui.texts.back().c_str());
    const std::string dh = doc->Head().DH;
    QCOMPARE(qvind::ReviewListed({dh}, false, db), std::vector<std::string>{dh});

    // The reviewed document as 套打指标文书 prints it, into a PDF file.
    const std::string pdf = dir_.File("指标文书.pdf");
    qvprint::PrintRequest request;
    request.target = qvprint::PrintTarget::Pdf;
    request.pdfPath = pdf;
    {
      CIndicatorPrintJob job(db);
      QCOMPARE(job.PrintDocuments({dh}, request), qvprint::PrintOutcome::Printed);
    }
    QVERIFY(std::filesystem::exists(pdf));
    // pdftotext is optional: where it is not installed, the test settles for the outcome and the
    // existence of the file.
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
      std::string text = Output("pdftotext '" + pdf + "' -");
      // Some CJK fonts map these characters to their radical code points in the PDF.
      for (auto [radical, plain] : {std::pair{"⼀", "一"}, {"⼆", "二"}, {"⼗", "十"}, {"⽉", "月"}, {"⽇", "日"}})
        for (std::size_t at = text.find(radical); at != std::string::npos; at = text.find(radical, at))
          text.replace(at, std::strlen(radical), plain);
      for (const char* part : {"财预〔2026〕12号", "签发：", "教育经费", "第一中学：", "现下达教育经费123.45万元",
                               "此款请专款专用，特此通知", "市财政局", "二○二六年十一月五日", "抄送："})
        QVERIFY2(text.find(part) != std::string::npos, (std::string(part) + "\n" + text).c_str());
    }
    if (const char* shots = std::getenv("QV_SHOT_DIR")) {
      (void)std::system(("cp '" + pdf + "' '" + shots + "/indicator-notice.pdf'").c_str());
      (void)std::system(("pdftoppm -r 60 -png -f 1 -l 1 '" + pdf + "' '" + shots + "/indicator-notice-page'").c_str());
    }

    // The head form prints the window's document the same way.
    const std::string fromForm = dir_.File("窗口.pdf");
    request.pdfPath = fromForm;
    QCOMPARE(form->PrintDocument(request), qvprint::PrintOutcome::Printed);
    QVERIFY(std::filesystem::exists(fromForm));

    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57602));  // 文件 > 关闭
    // Deletes the closed window now and not at some later turn of the event loop; window, form,
    // doc, view and head must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    program.Stop();
  }
};

QTEST_MAIN(IndicatorDocPrintInProgramTest)
#include "indicator_doc_print_in_program_test.moc"
