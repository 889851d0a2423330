// Editing the demo document in the grid widget, offscreen: typing (an input-method
// commit and keys), undo, copy and paste through the real clipboard, the context menu and
// both dialogs.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "demo_module.h"
#include "demo_world.h"
#include "docframe/class_factories.h"
#include "docframe/find_history.h"
#include "docframe/gui/form_page_setup_dlg.h"
#include "docframe/gui/grid_find_dlg.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/gui/region_font_list.h"
#include "foundation/db/window_places.h"
#include "real_input.h"
#include "ui/logic/window_place.h"
#include "ui/qt_painter.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "scoped_globals.h"
#include "scripted_qt_services.h"
#include "temp_dir.h"
#include "wait_for.h"
#include "when_shown.h"

using docframe::RegionName;

namespace {

QPoint CellPoint(CForthView* view, int row, int col) {
  const qvdraw::Rect cell = view->GetCellRect(row, col, RegionName::TEXT, nullptr);
  return {cell.left + 4, cell.top + 4};
}

QPushButton* ButtonNamed(QWidget* dialog, const QString& text) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

}  // namespace

class GridEditingWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  void typingUndoClipboardMenuAndDialogs() {
    TempDir dir;
    ScriptedQtServices services;
    qvtest::DemoWorld<> world(dir, 5);
    QVERIFY(world.ok);
    CQvEnvironment& env = world.env;
    auto* demo = world.module;
    CQvDocTemplate* demoTemplate = demo->FindTemplateByKind(kDemoKind);
    CQvDoc* doc = demoTemplate->OpenFormDocument(demoTemplate->Entries().front(), true, true, false);
    QVERIFY(doc != nullptr);
    CForthView* view = doc->GetFirstView();
    {
      CGridWidget widget(view);
      widget.resize(900, 500);
      widget.show();
      QVERIFY(qvtest::WaitExposed(&widget));
      view->OnInitialUpdate();
      widget.setFocus();
      QWidget* port = widget.viewport();

      // An input-method commit, then Backspace takes the character back whole.
      QTest::mouseClick(port, Qt::LeftButton, {}, CellPoint(view, 0, 0));
      QTest::keyClick(&widget, Qt::Key_End);
      QInputMethodEvent commit;
      commit.setCommitString(QStringLiteral("茶"));
      QApplication::sendEvent(&widget, &commit);
      QCOMPARE(doc->CellText(0, 0), std::string("货品1茶"));
      QTest::keyClick(&widget, Qt::Key_Backspace);
      QCOMPARE(doc->CellText(0, 0), std::string("货品1"));
      QTest::keyClicks(&widget, "ab");
      QCOMPARE(doc->CellText(0, 0), std::string("货品1ab"));
      QTest::keyClick(&widget, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(doc->CellText(0, 0), std::string("货品1a"));
      if (const char* shots = std::getenv("QV_SHOT_DIR")) widget.grab().save(QString(shots) + "/grid-typing.png");

      // A block (rows 1-2, columns 0-1) copied with Ctrl+C and pasted at row 3.
      QTest::mouseClick(port, Qt::LeftButton, {}, CellPoint(view, 1, 0));
      QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, CellPoint(view, 2, 1));
      QTest::keyClick(&widget, Qt::Key_C, Qt::ControlModifier);
      QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("货品2\t2\n货品3\t3\n"));
      QTest::mouseClick(port, Qt::LeftButton, {}, CellPoint(view, 3, 0));
      QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(doc->CellText(3, 0), std::string("货品2"));
      QCOMPARE(doc->CellText(4, 1), std::string("3"));

      // The context menu: 16 items, the odd-page item chosen.
      QStringList texts;
      qvtest::OpenContextMenu(port, CellPoint(view, 3, 0), [&texts](QMenu* menu) {
        for (QAction* action : menu->actions())
          if (!action->isSeparator()) texts << action->text();
        menu->setActiveAction(menu->actions().front());
        QTest::keyClick(menu, Qt::Key_Return);
      });
      QCOMPARE(texts.size(), 14);
      QCOMPARE(texts.front(), QStringLiteral("打印奇数页"));
      QCOMPARE(view->GetOddEvenMode(), 1);

      // Find "货品3" with the dialog: the walk starts after the current cell (3, 0).
      qvtest::WhenShown<CGridFindDlg>([](CGridFindDlg* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("查找"));
        QVERIFY(!dlg->ReplaceBox()->isVisible());
        dlg->FindBox()->setEditText(QStringLiteral("货品3"));
        dlg->accept();
      });
      QTest::keyClick(&widget, Qt::Key_F, Qt::ControlModifier);
      QCOMPARE(view->CurrentRow(), 4);
      QCOMPARE(view->CurrentCol(), 0);
      QCOMPARE(docframe::LoadHistory(*env.GetDatabase(), docframe::kFindHistoryCode),
               std::vector<std::string>{"货品3"});
      // OK remembered the dialog's place under 851; Cancel does not.
      QvRect place;
      QVERIFY(qvui::WindowPlaces().Find(CGridFindDlg::kDialogId, &place) >= 0);

      QVERIFY2(services.texts.empty(), services.texts.empty() ? "" : services.texts.front().c_str());
      // Page setup: a page too narrow for its margins is refused, 70 mm is taken.
      qvtest::WhenShown<CFormPageSetupDlg>([&services](CFormPageSetupDlg* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Quvane软件－页面设置"));
        QCOMPARE(dlg->Edit(docframe::PageField::Width)->text(), QStringLiteral("210.0"));
        // The region fonts: four rows; the menu offers no clipboard, delete or select-all.
        CRegionFontList* fonts = dlg->FontList();
        QCOMPARE(fonts->topLevelItemCount(), 4);
        QCOMPARE(fonts->topLevelItem(2)->text(0), QStringLiteral("正文"));
        QCOMPARE(fonts->topLevelItem(2)->text(4), QStringLiteral("×"));
        std::unique_ptr<QMenu> menu(fonts->CreateContextMenu());
        for (QAction* action : menu->actions())
          QVERIFY2(!QList<int>({43004, 43007, 57635, 57634, 57637, 57642}).contains(action->data().toInt()),
                   qPrintable(action->text()));
        QVERIFY(!fonts->IsCommandAllowed(57637));
        if (const char* shots = std::getenv("QV_SHOT_DIR")) dlg->grab().save(QString(shots) + "/page-setup.png");
        dlg->Edit(docframe::PageField::Width)->setText(QStringLiteral("60"));
        dlg->Edit(docframe::PageField::Left)->setText(QStringLiteral("10"));
        dlg->Edit(docframe::PageField::Right)->setText(QStringLiteral("10"));
        ButtonNamed(dlg, QStringLiteral("确认(&S)"))->click();
        QVERIFY(dlg->isVisible());
        QCOMPARE(services.texts.size(), std::size_t{1});  // shown once
        QVERIFY2(services.texts.back().rfind("所给页面除去左右边距外", 0) == 0, services.texts.back().c_str());
        dlg->Edit(docframe::PageField::Width)->setText(QStringLiteral("70"));
        ButtonNamed(dlg, QStringLiteral("确认(&S)"))->click();
      });
      QVERIFY(view->RunViewCommand(57605));
      QCOMPARE(view->PrintSettings().page[CFormPrintSettings::PageWidth], 700);
    }
    doc->OnCloseDocument();
  }

  // A head or foot field is as wide as its stored width in "T"s; its editor is as wide as
  // its text. In a foot font whose letters are not all as wide as "T", ten "W"s typed into
  // the foot's 制表 (ten characters) show whole while they are edited, with the caret after
  // them and the caret's cell framed around them; the stored field keeps its width.
  void aFieldsEditorShowsItsWholeText() {
    TempDir dir;
    ScriptedQtServices services;
    qvtest::DemoWorld<> world(dir, 5);
    QVERIFY(world.ok);
    CQvDocTemplate* demoTemplate = world.module->FindTemplateByKind(kDemoKind);
    CQvDoc* doc = demoTemplate->OpenFormDocument(demoTemplate->Entries().front(), true, true, false);
    QVERIFY(doc != nullptr);
    CForthView* view = doc->GetFirstView();
    QvLogFont proportional = view->GetRegionFont(RegionName::FOOT, false);
    proportional.faceName = "DejaVu Sans";
    CFormPrintSettings::InsertFont(*world.env.GetDatabase(), doc->Definition().nFlag,
                                   std::to_string(doc->Definition().nForm), CFormPrintSettings::Tail, proportional);
    {
      CGridWidget widget(view);
      widget.resize(900, 500);
      widget.show();
      QVERIFY(qvtest::WaitExposed(&widget));
      view->OnInitialUpdate();
      QCOMPARE(view->GetRegionFont(RegionName::FOOT, false).faceName, std::string("DejaVu Sans"));
      widget.activateWindow();  // as the window system does; the editor shows with the focus
      QVERIFY(qvtest::WaitActive(&widget));
      widget.clearFocus();  // the click below gives it
      int row = 0, cell = 0;
      bool foot = false;
      QVERIFY(doc->FindNote("制表", row, cell, foot) && foot);
      const qvdraw::Rect field = view->GetCellRect(row, cell, RegionName::FOOT, nullptr);
      QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, QPoint(field.left + 4, (field.top + field.bottom) / 2));
      const QString text = QStringLiteral("WWWWWWWWWW");
      QVERIFY(qvtest::WaitFor([&] { return widget.hasFocus(); }));
      QTest::keyClicks(&widget, text);
      std::string typed;
      QVERIFY(doc->GetNoteText("制表", typed));
      QCOMPARE(QString::fromStdString(typed), text);
      const int x0 = view->GetColumnX(cell, false, RegionName::FOOT, row, true);
      const int textWidth = view->GetTextWidth(typed, RegionName::FOOT, false);
      QVERIFY(textWidth > view->GetCellWidth(cell, false, RegionName::FOOT, row));  // the fault's condition

      std::vector<qvui::DrawnText> drawn;
      qvui::SetDrawnTextObserver([&](const qvui::DrawnText& t) { drawn.push_back(t); });
      widget.viewport()->repaint();
      qvui::SetDrawnTextObserver({});
      int whole = 0;
      for (const qvui::DrawnText& t : drawn) {
        QVERIFY2(!t.cutOff, qPrintable(t.text));
        QVERIFY2(t.text == text || !text.contains(t.text) || t.text.isEmpty(), qPrintable(t.text));
        whole += t.text == text ? 1 : 0;
      }
      QStringList all;
      for (const qvui::DrawnText& t : drawn) all << t.text;
      QVERIFY2(whole >= 1, qPrintable(all.join(QLatin1Char('|'))));
      const std::optional<qvdraw::Rect> caret = view->CaretRect();
      QVERIFY(caret.has_value());
      QVERIFY(caret->left >= x0 + textWidth);
      const qvdraw::Rect editor = view->GetEditRect(row, cell, RegionName::FOOT);
      QVERIFY(editor.right > caret->right);
      QCOMPARE(editor.left, field.left);
      if (const char* shots = std::getenv("QV_SHOT_DIR")) widget.grab().save(QString(shots) + "/grid-field-editor.png");
      // What is stored stays: the field's width in characters.
      QCOMPARE(view->GetCellWidth(cell, false, RegionName::FOOT, row), 10 * view->GetUnitWidth(RegionName::FOOT, false));
    }
    doc->OnCloseDocument();
  }
};

QTEST_MAIN(GridEditingWidgetTest)
#include "grid_editing_widget_test.moc"
