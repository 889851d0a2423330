// The orientation of a grid document's page, in the running program (variant "xyz",
// operator 102, nothing stored for the forms): 文件 → 页面设置 shows the form's default
// as it prints (the department budget table, the voucher and the appropriation sheet are
// turned by their modules: 横向, 宽 297, 长 210); choosing 纵向 turns 宽 and 长 round and
// 文件 → 打印 prints A4 upright; choosing 横向 again prints it across. The printed PDF's
// page size is read with pdfinfo.

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "command_output.h"
#include "docframe/gui/form_page_setup_dlg.h"
#include "foundation/numbers.h"
#include "indicators/gui/dept_budget_open_dlg.h"
#include "journey_steps.h"
#include "office_set_up.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "wait_for.h"

namespace {

using docframe::PageField;
using progtest::ProgramFixture;

constexpr int kPageSetup = 57605;
constexpr int kPrint = 57607;

// What the page setup shows.
struct Shown {
  bool landscape = false;  // 横向 ticked (and 纵向 not)
  QString width;
  QString length;
  bool operator==(const Shown&) const = default;
};

QByteArray Text(const Shown& s) {
  return (QString::fromUtf8(s.landscape ? "横向 " : "纵向 ") + s.width + QStringLiteral("×") + s.length).toUtf8();
}

Shown Read(CFormPageSetupDlg* dlg) {
  Shown s;
  s.landscape = dlg->LandscapeButton()->isChecked() && !dlg->PortraitButton()->isChecked();
  s.width = dlg->Edit(PageField::Width)->text();
  s.length = dlg->Edit(PageField::Length)->text();
  return s;
}

// 文件 → 页面设置: what it shows on opening, then the orientation clicked and what the
// edits show after it, and 确认 (the dialog's pictures under QV_SHOT_DIR, named after
// `shot`).
bool ChooseOrientation(ProgramFixture& program, bool landscape, Shown& opened, Shown& chosen, const std::string& shot) {
  bool seen = false;
  const bool clicked = program.ClickMenuEntry(QStringLiteral("文件(&F)"), kPageSetup, [&](QWidget* w) {
    auto* dlg = qobject_cast<CFormPageSetupDlg*>(w);
    if (dlg == nullptr) return false;
    seen = true;
    opened = Read(dlg);
    journey::Shot(dlg, (shot + "_opened.png").c_str());
    QRadioButton* button = landscape ? dlg->LandscapeButton() : dlg->PortraitButton();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    chosen = Read(dlg);
    journey::Shot(dlg, (shot + "_chosen.png").c_str());
    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    return true;
  });
  return clicked && seen;
}

// 文件 → 打印 into the PDF file the print dialog proposes: the page size in points as
// pdfinfo reads it ("595 x 842"), or what went wrong (the file kept as `shot`.pdf under
// QV_SHOT_DIR).
QString PrintedPageSize(ProgramFixture& program, const std::string& shot) {
  QString pdf;
  const bool clicked = program.ClickMenuEntry(QStringLiteral("文件(&F)"), kPrint, [&](QWidget* w) {
    auto* dlg = qobject_cast<QPrintDialog*>(w);
    if (dlg == nullptr) return false;
    pdf = dlg->printer()->outputFileName();
    QDialogButtonBox* buttons = dlg->findChild<QDialogButtonBox*>();
    QPushButton* ok = buttons != nullptr ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (ok == nullptr) return false;
    QTest::mouseClick(ok, Qt::LeftButton);
    return true;
  });
  if (!clicked || pdf.isEmpty()) return QStringLiteral("no print dialog");
  const std::string path = pdf.toStdString();
  if (!std::filesystem::exists(path)) return QStringLiteral("nothing printed to ") + pdf;
  const std::string info = qvtest::CommandOutput("pdfinfo '" + path + "'");
  if (const char* folder = std::getenv("QV_SHOT_DIR"))
    std::filesystem::copy_file(path, std::string(folder) + "/" + shot + ".pdf",
                               std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(path);  // the next print is not asked about an existing file
  const std::size_t at = info.find("Page size:");
  if (at == std::string::npos) return QString::fromStdString(info);
  double width = 0, length = 0;
  if (std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &length) != 2)
    return QString::fromStdString(info.substr(at, 60));
  return QStringLiteral("%1 x %2").arg(RoundTo(width, 0)).arg(RoundTo(length, 0));
}

struct Form {
  const char* name;
  std::function<QMdiSubWindow*(ProgramFixture&)> open;
};

}  // namespace

class PageOrientationInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void aTurnedPageShowsTurnedAndPrintsAsChosen() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/Quvane数据/方向"), progtest::OfficeSetUp);
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    const Form forms[] = {
        {"部门预算表",
         [](ProgramFixture& p) {
           return p.OpenEntry(QStringLiteral("预算"), QStringLiteral("一般预算支出表"), [](QWidget* w) {
             auto* dlg = qobject_cast<CDeptBudgetOpenDlg*>(w);
             if (dlg == nullptr) return false;
             journey::TypeOver(dlg->CodeEdit(), QStringLiteral("101"));
             QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
             return true;
           });
         }},
        {"记账凭证", [](ProgramFixture& p) { return p.NewFromEntry(QStringLiteral("国库"), QStringLiteral("记账凭证")); }},
        {"拨款明细表", [](ProgramFixture& p) { return p.OpenEntry(QStringLiteral("国库"), QStringLiteral("拨款明细表")); }},
    };
    const Shown across{true, QStringLiteral("297.0"), QStringLiteral("210.0")};
    const Shown upright{false, QStringLiteral("210.0"), QStringLiteral("297.0")};
    for (const Form& form : forms) {
      const QByteArray where(form.name);
      QMdiSubWindow* window = form.open(program);
      QVERIFY2(window != nullptr, where);
      journey::MainWindowActiveAgain(program);
      Shown opened, chosen;
      // Nothing stored: the module's default, turned.
      QVERIFY2(ChooseOrientation(program, false, opened, chosen, std::string(form.name) + "_portrait"), where);
      QVERIFY2(opened == across, where + ": " + Text(opened));
      QVERIFY2(chosen == upright, where + ": " + Text(chosen));
      QString printed = PrintedPageSize(program, std::string(form.name) + "_portrait");
      QVERIFY2(printed == QStringLiteral("595 x 842"), where + ": " + printed.toUtf8());
      // 横向 chosen again: across the paper.
      QVERIFY2(ChooseOrientation(program, true, opened, chosen, std::string(form.name) + "_landscape"), where);
      QVERIFY2(opened == upright, where + ": " + Text(opened));
      QVERIFY2(chosen == across, where + ": " + Text(chosen));
      printed = PrintedPageSize(program, std::string(form.name) + "_landscape");
      QVERIFY2(printed == QStringLiteral("842 x 595"), where + ": " + printed.toUtf8());
      program.CloseWindow(window);
      QVERIFY2(qvtest::WaitFor([&] { return program.Windows().empty(); }), where);
    }
    program.Stop();
  }
};

QTEST_MAIN(PageOrientationInProgramTest)
#include "page_orientation_in_program_test.moc"
