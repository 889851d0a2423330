// The fixed-asset cards in their window and the depreciation voucher, offscreen: kind
// 111 opened on account 171 by an operator with the edit right, a card typed and saved
// into the list, printed to a PDF file (pictures kept in QV_SHOT_DIR when it names a
// folder), deleted from the list, and command 43714's dialog saving May's voucher.

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "accounting/voucher_class.h"
#include "docframe/doc_template.h"
#include "docframe/gui/form_frame_host.h"
#include "doubleentry/ast_card_doc.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/gui/ast_card_child_frm.h"
#include "doubleentry/gui/ast_card_frm_view.h"
#include "doubleentry/gui/ast_card_list_view.h"
#include "doubleentry/gui/depreciation_voucher_dlg.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "row_text.h"
#include "scripted_qt_services.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "temp_dir.h"
#include "menu_input.h"
#include "real_input.h"
#include "module_program.h"
#include "window_bench.h"
#include "ui/valid_edit.h"
#include "command_output.h"

namespace {

std::string Run(const std::string& command) { return qvtest::CommandOutput(command); }

void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

void SetText(QWidget* w, const QString& text) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  else if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
  else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setPlainText(text);
}

}  // namespace

class AssetCardWindowTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<qvtest::ModuleProgram> program_;
  CQvDatabase* db_ = nullptr;

 private slots:
  void init() {
    program_ = std::make_unique<qvtest::ModuleProgram>(
        [](CQvApp& app) { app.CreateModule(std::make_unique<CCkType>()); });
    qvtest::YearFileRows rows;
    rows.rights = "0129 0130 0131";
    rows.fill = [](CQvDatabase& db) {
      if (!qvacc::AddVoucherClass({"1", "转账"}, db)) return false;
      const std::pair<const char*, const char*> accounts[] = {
          {"171", "固定资产"}, {"171-01", "办公楼"}, {"171-02", "汽车"}, {"171-03", "电脑"},
          {"172", "累计折旧"}, {"510", "折旧费"}};
      for (const auto& [code, name] : accounts)
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,?,1,'0','0')", {code, name});
      return true;
    };
    QVERIFY(program_->Start(dir_.Path().string(), rows));
    db_ = program_->Db();
    qvde::gui::InstallAssetCardWindows();
    // The chart of accounts answers as a person would: account 171.
    qvde::InstallAssetAccountChooser([](const std::string&, bool leaf, std::string& code) {
      code = leaf ? "172" : "171";
      return true;
    });
  }
  void cleanup() {
    qvde::InstallAssetAccountChooser(nullptr);
    CFormFrameHost::InstallFrameClass("CAstCardChildFrm", nullptr);
    program_.reset();
  }

  void aCardIsTypedSavedPrintedAndDeleted() {
    ScriptedQtServices ui;
    qvtest::WindowBench bench;
    CFormFrameHost& host = bench.Host();

    CQvDocTemplate* t = program_->Template(CAstCardDoc::kKind);
    QVERIFY(t != nullptr);
    auto* doc = dynamic_cast<CAstCardDoc*>(t->OpenFormDocument(t->Entries().front(), true, true, false));
    QVERIFY(doc != nullptr);
    auto* frame = qobject_cast<CAstCardChildFrm*>(host.FrameOf(*doc));
    QVERIFY(frame != nullptr);
    frame->showMaximized();
    QCoreApplication::processEvents();
    QCOMPARE(doc->AccountCode(), std::string("171"));
    CAstCardFrmView* form = frame->Form();
    CAstCardListView* list = frame->List();
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(qobject_cast<QLineEdit*>(form->Control(1014))->text(), QStringLiteral("固定资产"));
    QVERIFY(form->Control(1012)->isEnabled());
    QVERIFY(!form->Control(1031)->isEnabled());  // the workload unit needs method 1

    // A card typed into the form, saved with Ctrl+S.
    const std::pair<int, const char*> typed[] = {{1012, "171-01"}, {1028, "砖混结构"}, {1029, "本部"},
                                                 {1032, "办公室"},  {1015, "1"},        {1030, "幢"},
                                                 {1017, "12000"},   {1020, "172"},      {1021, "510"},
                                                 {1022, "202512"},  {1024, "1"},        {1025, "1"}};
    for (const auto& [id, text] : typed) {
      QWidget* control = form->Control(id);
      QVERIFY2(control != nullptr, std::to_string(id).c_str());
      SetText(control, QString::fromUtf8(text));
    }
    // The remark takes 250 GBK bytes and no more.
    std::string remark = "甲'\"%s\\";
    while (gbk::Length(remark) < 251) remark += "y";
    SetText(form->Control(1026), QString::fromStdString(remark));
    ui.texts.clear();
    bench.PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("171-01"));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("办公楼"));
    QCOMPARE(qvtest::QueryRows(*db_, "Select KNO,ggtz,MO,ZO,BT,K From AST"),
             std::string("171-01|砖混结构|172|510|202512|0"));
    QCOMPARE(qvtest::QueryRows(*db_, "Select bz From AST"), gbk::Cut(remark, 250));
    Shot(frame, "asset-card-window");

    // A refused check keeps the row and puts the focus on the field.
    SetText(form->Control(1015), QStringLiteral("0.5"));
    ui.texts.clear();
    QVERIFY(qvtest::ClickMenuCommand(bench.Bar(), 57603));  // 文件 > 保存
    QCOMPARE(ui.texts.size(), std::size_t{1});
    QCOMPARE(ui.texts.front(), std::string("数量应不小于1！"));
    QCOMPARE(qvtest::QueryRows(*db_, "Select nu From AST"), std::string("1"));
    SetText(form->Control(1015), QStringLiteral("1"));

    // Printed with its values: one page with the title, the labels and the data.
    db_->Execute(
        "Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "Values('20260110','1001',1,'','','171-01',1,12000,0,'4','01','102','0','0')");
    doc->SelectCard("171-01");
    form->ShowCard();
    const std::string pdf = dir_.File("card.pdf");
    QCOMPARE(form->PrintCard({qvprint::PrintTarget::Pdf, pdf}, false), qvprint::PrintOutcome::Printed);
    const std::string text = Run("pdftotext -layout '" + pdf + "' -");
    for (const char* expected : {"固定资产卡片", "原值", "已提折旧", "12,000.00", "办公楼", "平均年限法", "202512"})
      QVERIFY2(text.find(expected) != std::string::npos, (std::string(expected) + "\n" + text).c_str());
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      Run("pdftoppm -r 80 -f 1 -l 1 -png '" + pdf + "' '" + std::string(shots) + "/asset-card-print'");
    QCOMPARE(doc->CardPage().cells[1].text, std::string());  // the screen layout again

    // The depreciation voucher of May: 借 折旧费 / 贷 累计折旧.
    {
      CDepreciationVoucherDlg dlg(*db_);
      dlg.show();
      dlg.MonthEdit()->setText(QStringLiteral("05"));
      dlg.DayEdit()->setText(QStringLiteral("20"));
      dlg.AttachmentsEdit()->setText(QStringLiteral("1"));
      dlg.NumberEdit()->setText(QStringLiteral("1001"));
      QVERIFY(dlg.DescriptionText()->toPlainText().startsWith(QStringLiteral("　　此处提供生成固定资产折旧凭证")));
      ui.texts.clear();
      dlg.accept();
      QCOMPARE(ui.texts.back(), std::string("凭证生成完毕！"));
      QCOMPARE(qvtest::QueryRows(*db_, "Select MRY,KNO,F,MY From P0 Where TT='05' Order By RN"),
               std::string("计提05月折旧|510|1|1000;计提05月折旧|172|-1|1000"));
    }

    // New cards typed over the shown one: the card shown before stays.
    for (const char* code : {"171-02", "171-03"}) {
      SetText(form->Control(1012), QString::fromUtf8(code));
      bench.PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    }
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().front()->text(0), QStringLiteral("171-03"));

    // Deleting two cards asks, then their rows go and no row is selected.
    list->clearSelection();
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(1)->setSelected(true);
    ui.texts.clear();
    ui.answers.push_back(true);
    // 删除 from the list's right-click menu, on a chosen row.
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, 43007));
    QCOMPARE(ui.texts.size(), std::size_t{1});
    QCOMPARE(ui.texts.front(), std::string("真的要删除被选择固定资产卡片吗？"));
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->selectedItems().size(), 0);
    QCOMPARE(qvtest::QueryRows(*db_, "Select KNO From AST"), std::string("171-03"));

    // The card's own right-click menu is the list's: 删除 there deletes the card chosen.
    QVERIFY(qvtest::ClickRow(list, QStringLiteral("171-03")));
    ui.answers.push_back(true);
    QVERIFY(qvtest::ClickContextCommand(form->viewport(), QPoint(5, 5), 43007));
    QCOMPARE(ui.texts.size(), std::size_t{2});
    QCOMPARE(ui.texts.back(), std::string("真的要删除被选择固定资产卡片吗？"));
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(qvtest::QueryRows(*db_, "Select Count(*) From AST"), std::string("0"));
    QVERIFY(bench.CloseWithKey(frame));  // closes without a question: nothing changed
    QCOMPARE(ui.texts.size(), std::size_t{2});
  }
};

QTEST_MAIN(AssetCardWindowTest)
#include "asset_card_window_test.moc"
