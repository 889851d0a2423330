// Dialog 920 offscreen: words are added and renamed by editing the list in place;
// Escape abandons an edit without leaving a row; Enter never closes the dialog.
#include <QLineEdit>
#include <QtTest>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "indicators/doc_number_words.h"
#include "indicators/gui/doc_number_word_dlg.h"
#include "indicators/zb_data_type.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/qv_app.h"
#include "shell/right_codes.h"
#include "temp_dir.h"
#include "treasury/zys_data_type.h"
#include "ui/qv_application.h"

namespace {

struct IndicatorApp : CQvApp {
  IndicatorApp() { extension_ = "cwd"; }
  void CreateModules() override {
    CreateModule(std::make_unique<CZbDataType>());
    CreateModule(std::make_unique<CZysDataType>());
  }
};

QLineEdit* Editor(CDocNumberWordDlg& dlg) { return dlg.List().findChild<QLineEdit*>(); }

QStringList Rows(CDocNumberWordDlg& dlg) {
  QStringList rows;
  for (int i = 0; i < dlg.List().topLevelItemCount(); ++i) rows << dlg.List().topLevelItem(i)->text(0);
  return rows;
}

void Type(CDocNumberWordDlg& dlg, const QString& text, Qt::Key key) {
  QLineEdit* editor = Editor(dlg);
  QVERIFY(editor != nullptr);
  editor->setText(text);
  QTest::keyClick(editor, key);
  QCoreApplication::processEvents();
  // The closed editor goes now, so the next edit's line is the only one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class DocNumberWordDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void wordsAreEditedInPlaceAndTheDialogStaysOpen() {
    ScopedDbPasswords passwords(DbPasswordList{"test-current", "test-older", "test-legacy"});
    TempDir dir;
    IndicatorApp app;
    app.CreateModules();
    ScriptedServices ui;
    CQvDatabase db;
    QVERIFY(CreateDatabase(&db, dir.File("2026.cwd")));
    app.CreateNewYearFile(db, 2026);
    app.SetRightsText(ModuleRightCode(CZbDataType::kModuleId, "01"));
    QVERIFY(qvind::InsertDocNumberWord("财预", db));

    CDocNumberWordDlg dlg(db);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("注册文号字"));
    QCOMPARE(Rows(dlg), QStringList{QStringLiteral("财预")});

    // Escape during the edit of a new row: no row, no word, the dialog open.
    dlg.List().OnNew();
    QCOMPARE(dlg.List().topLevelItemCount(), 2);
    Type(dlg, QStringLiteral("教财"), Qt::Key_Escape);
    QCOMPARE(Rows(dlg), QStringList{QStringLiteral("财预")});
    QCOMPARE(qvind::ListDocNumberWords(db).size(), std::size_t{1});
    QVERIFY(dlg.isVisible());

    // A new word, typed with blanks around it (words come in pinyin order).
    dlg.List().OnNew();
    Type(dlg, QStringLiteral(" 教财 "), Qt::Key_Return);
    QCOMPARE(Rows(dlg), (QStringList{QStringLiteral("财预"), QStringLiteral("教财")}));
    QVERIFY(ui.shown.empty());

    // A refused word keeps the list as it was; the new row goes.
    dlg.List().OnNew();
    Type(dlg, QStringLiteral("A|B"), Qt::Key_Return);
    QCOMPARE(ui.OnlyMessage(), std::string("文号字中有禁用字！"));
    QCOMPARE(dlg.List().topLevelItemCount(), 2);
    ui.Clear();

    // Enter outside an edit renames the selected word and never closes the dialog.
    QCOMPARE(dlg.List().SelectItemByText("教财", false), 1);
    QTest::keyClick(&dlg, Qt::Key_Return);
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.List().IsEditingWord());
    Type(dlg, QStringLiteral("教育"), Qt::Key_Return);
    QVERIFY(dlg.isVisible());
    QCOMPARE(Rows(dlg), (QStringList{QStringLiteral("财预"), QStringLiteral("教育")}));
    QTest::keyClick(&dlg.List(), Qt::Key_Return);
    QVERIFY(dlg.isVisible());
    if (dlg.List().IsEditingWord()) Type(dlg, QStringLiteral("教育"), Qt::Key_Escape);

    // Delete keeps the place in the list.
    QCOMPARE(dlg.List().SelectItemByText("教育", false), 1);
    dlg.List().OnDelete();
    QCOMPARE(Rows(dlg), QStringList{QStringLiteral("财预")});

    // Without the module right nothing can be edited.
    app.SetRightsText("");
    dlg.List().OnNew();
    QCOMPARE(dlg.List().topLevelItemCount(), 1);
    QVERIFY(!dlg.List().IsEditingWord());
    QVERIFY(!dlg.List().IsCommandEnabled(43004));
    QVERIFY(ui.shown.empty());
    dlg.close();
  }
};

int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  DocNumberWordDlgTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "doc_number_word_dlg_test.moc"
