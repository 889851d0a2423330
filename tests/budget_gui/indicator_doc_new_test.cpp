// A new indicator document in the running program (variant "cwd") starts empty: operator
// 101 makes 支出指标文书（一） from the template box (its entry clicked, 文件→新建), types
// a summary, a body and a note, ticks 3.分配本级预留 and closes the window through its
// 文件→关闭 without saving; 新建 again shows an empty summary, title, body and note and
// 年初预算 chosen (QV_SHOT_DIR keeps both head forms).

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstdlib>

#include "foundation/db/qv_database.h"
#include "indicators/doc_number_words.h"
#include "indicators/gui/yszb_child_frm.h"
#include "indicators/gui/yszb_form_view.h"
#include "indicators/yszb_doc.h"
#include "program_fixture.h"
#include "program_steps.h"
#include "scratch_home_test_case.h"
#include "shell/gui/mdi_client.h"
#include "shell/system_commands.h"
#include "temp_dir.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

void Shot(QWidget* w, const char* name) {
  if (const char* shots = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(shots) + "/" + name);
}

CYsZbChildFrm* OnlyFrame(CQvMainFrm* frame) {
  const auto windows = frame->MdiClient()->subWindowList();
  return windows.size() == 1 ? qobject_cast<CYsZbChildFrm*>(windows.front()) : nullptr;
}

// A click into the editor, then Chinese text from the input method into the widget that
// took the focus.
void TypeChinese(QWidget* editor, const QString& text) {
  // The click activates the window, as a window system does (offscreen, the menu closed
  // last stays the active window).
  QApplication::setActiveWindow(editor->window());
  QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(8, 8));
  QWidget* focused = QApplication::focusWidget();
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(focused != nullptr ? focused : editor, &commit);
  qvtest::SettleEvents();
}

// The entry chosen in the template box, then 文件→新建.
CYsZbChildFrm* NewExpenditureDocument(CQvMainFrm* frame) {
  if (!qvtest::ClickTemplateEntry(frame, QStringLiteral("支出指标文书（一）"))) return nullptr;
  if (!qvtest::ClickMenuCommand(frame->menuBar(), qvcmd::kFileNew)) return nullptr;
  CYsZbChildFrm* window = OnlyFrame(frame);
  if (window != nullptr) window->showMaximized();
  qvtest::SettleEvents();
  return window;
}

}  // namespace

class IndicatorDocNewTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void aNewDocumentStartsWithoutTheLastOnesTexts() {
    progtest::ProgramFixture program(*home_, "cwd");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/指标单位", 1280, 800));
    program.Ui().realQuestions = true;  // the save question answered on its box
    CQvMainFrm* frame = program.Frame();
    CQvDatabase& db = *program.App().GetYearDatabase();
    qvtest::GrantRights(program.App(), program.App().GetRightsText() + " 1250 1254 ");
    QVERIFY(qvind::InsertDocNumberWord("财预", db));
    QVERIFY(qvtest::ClickTemplateTab(frame, QStringLiteral("预算")));

    CYsZbChildFrm* window = NewExpenditureDocument(frame);
    QVERIFY(window != nullptr);
    CYsZbFormView* form = window->HeadForm();
    QCOMPARE(form->Form(), 923);
    auto* summary = qobject_cast<QComboBox*>(form->Control(1003));
    auto* title = qobject_cast<QLineEdit*>(form->Control(1013));
    auto* body = qobject_cast<QPlainTextEdit*>(form->Control(1014));
    auto* note = qobject_cast<QPlainTextEdit*>(form->Control(1016));
    QVERIFY(summary != nullptr && title != nullptr && body != nullptr && note != nullptr);
    auto* word = qobject_cast<QComboBox*>(form->Control(1006));
    QVERIFY(word != nullptr);
    word->setFocus();
    QTest::keyClick(word, Qt::Key_End);  // the last registered word: 财预
    QCOMPARE(word->currentText(), QStringLiteral("财预"));
    TypeChinese(summary->lineEdit(), QStringLiteral("分配三月工资"));
    TypeChinese(title, QStringLiteral("关于分配三月工资指标的通知"));
    TypeChinese(body->viewport(), QStringLiteral("现将三月工资指标下达。"));
    TypeChinese(note->viewport(), QStringLiteral("抄送：财政局"));
    QTest::mouseClick(form->Radio(2), Qt::LeftButton);  // 3.分配本级预留
    QVERIFY(form->Radio(2)->isChecked());
    auto* doc = dynamic_cast<CYsZbDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->Head().Mry, std::string("分配三月工资"));
    QVERIFY(doc->Head().Text.find("现将三月工资指标下达。") != std::string::npos);
    QCOMPARE(doc->Head().LB, 20);
    Shot(frame, "indicator-new-typed.png");

    // Closed without saving: the question is answered 否.
    QString asked;
    qvtest::WhenShown<QMessageBox>([&asked](QMessageBox* box) {
      asked = box->text();
      box->button(QMessageBox::No)->click();
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57602));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(asked, QStringLiteral("当前文档已发生了变化，存盘吗？"));
    QVERIFY(frame->MdiClient()->subWindowList().isEmpty());

    // 新建 again: nothing of what was typed or ticked.
    window = NewExpenditureDocument(frame);
    QVERIFY(window != nullptr);
    form = window->HeadForm();
    summary = qobject_cast<QComboBox*>(form->Control(1003));
    title = qobject_cast<QLineEdit*>(form->Control(1013));
    body = qobject_cast<QPlainTextEdit*>(form->Control(1014));
    note = qobject_cast<QPlainTextEdit*>(form->Control(1016));
    QCOMPARE(summary->currentText(), QString());
    QCOMPARE(title->text(), QString());
    QCOMPARE(body->toPlainText(), QString());
    QCOMPARE(note->toPlainText(), QString());
    QVERIFY(form->Radio(0)->isChecked());
    QVERIFY(!form->Radio(2)->isChecked());
    doc = dynamic_cast<CYsZbDoc*>(window->Document());
    QCOMPARE(doc->Head().LB, 0);
    QCOMPARE(doc->Head().WNZ, std::string("财预"));  // the word stays, with its next number
    Shot(frame, "indicator-new-again.png");
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57602));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame->MdiClient()->subWindowList().isEmpty());
    program.Stop();
  }
};

QTEST_MAIN(IndicatorDocNewTest)
#include "indicator_doc_new_test.moc"
