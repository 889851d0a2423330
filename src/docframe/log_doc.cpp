/*
 * Presents one task of the operation log as a document. Kept parameter texts become a query
 * choice, the installed prompt lets the person change it, and the task then read supplies the rows
 * and the head notes. LoadRows lists by the task number that AskConditions stored, so the
 * conditions have to be answered first. The prompt and the parameter texts are function-local
 * statics, shared by every log document of the run.
 */
#include "docframe/log_doc.h"

#include "docframe/class_factories.h"
#include "foundation/interface_services.h"
#include "shell/log_view_text.h"
#include "shell/operation_log.h"

namespace docframe {

namespace {
// A local static is built at the first call, so the prompt can be installed at any time without
// depending on the order of static initialisation.
LogQueryPrompt& Prompt() {
  static LogQueryPrompt prompt;
  return prompt;
}
}  // namespace

void SetLogQueryPrompt(LogQueryPrompt prompt) { Prompt() = std::move(prompt); }

void InstallLogClasses() {
  InstallDocumentClass("CQvLogDoc", MakeDocument<CQvLogDoc>());
  InstallViewClass("CQvLogView", MakeView<CQvLogView>());
}

// Handed out by reference because AskConditions stores the texts of a new choice through it.
std::vector<std::string>& LogParameters() {
  static std::vector<std::string> parameters;
  return parameters;
}

}  // namespace docframe

void CQvLogDoc::SetTitle(const std::string&) { m_strTitle.clear(); }

void CQvLogDoc::ReadParameters() { choice_ = qvlog::ChoiceFromParameters(docframe::LogParameters()); }

void CQvLogDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "操作日志";
  definition.nOpen = 0;
  definition.nTopNum = 1;
}

void CQvLogDoc::InitDefaultColumns(CFormDefinition& definition) {
  definition.columns = {
      CFormColumn(2, 404, 0, 0, "年/STRING/MID"),
      CFormColumn(3, 202, 0, 0, "月/STRING/MID"),
      CFormColumn(4, 202, 0, 0, "日/STRING/MID"),
      CFormColumn(5, 1010, 0, 0, "年月日/STRING/MID"),
      CFormColumn(6, 505, 0, 0, "月日/STRING/MID"),
      CFormColumn(107, 808, 0, 0, "时分秒/STRING/MID"),
      CFormColumn(8, 505, 0, 0, "时分/STRING/MID"),
      CFormColumn(9, 202, 0, 0, "时/STRING/MID"),
      CFormColumn(10, 202, 0, 0, "分/STRING/MID"),
      CFormColumn(11, 202, 0, 0, "秒/STRING/MID"),
      CFormColumn(120, 1111, 0, 0, "操作员/MDBSTRING/LEFT"),
      CFormColumn(21, 505, 0, 0, "操作模块号/MDBSTRING/MID"),
      CFormColumn(122, 1414, 0, 0, "操作模块/MDBSTRING/LEFT"),
      CFormColumn(123, 5050, 0, 0, "操作内容/MDBSTRING/LEFT"),
  };
  // The base step comes last so that it finds the columns above already in the definition.
  CQvDoc::InitDefaultColumns(definition);
}

void CQvLogDoc::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes = {
      CFormHeadNote(0, 0, 0, 0, 0, "任务号前导", "任务号："),
      CFormHeadNote(0, 0, 8, 1, 0, "任务号", "系统生成"),
      CFormHeadNote(0, 1, 0, 0, 0, "线程前导", "线程号："),
      CFormHeadNote(0, 1, 8, 1, 0, "线程号", "系统生成"),
      CFormHeadNote(0, 0, 70, 0, 0, "机器名前导", "机器名："),
      CFormHeadNote(0, 0, 78, 1, 0, "机器名", "系统生成"),
      CFormHeadNote(0, 1, 70, 0, 0, "用户名前导", "用户名："),
      CFormHeadNote(0, 1, 78, 1, 0, "用户名", "系统生成"),
      CFormHeadNote(0, 0, 48, 1, 0, "页码", "第 #pp 页"),
      CFormHeadNote(0, 0, 49, 1, 0, "套打页码", "#pp"),
      CFormHeadNote(0, 1, 35, 1, 0, "操作时间", "系统生成"),
      CFormHeadNote(1, 0, 0, 0, 0, "主体名", "系统生成"),
      CFormHeadNote(1, 0, 60, 0, 0, "主管前导", "主管："),
      CFormHeadNote(1, 0, 66, 1, 0, "主管名", "系统生成"),
      CFormHeadNote(1, 0, 80, 1, 0, "制表员前导", "制表："),
      CFormHeadNote(1, 0, 86, 1, 0, "操作员(制表)", ""),
  };
}

bool CQvLogDoc::AskConditions(bool) {
  CQvOperationLog* log = GetOperationLog();
  if (log == nullptr || !log->IsOn()) {
    ShowMessage("日志开关未打开！", MessageIcon::Error);
    return false;
  }
  CQvDatabase* logDb = log->GetDatabase();
  const docframe::LogQueryPrompt& prompt = docframe::Prompt();
  // Unlike the switched-off log, a closed database or a missing prompt refuses the opening without
  // a message.
  if (logDb == nullptr || !logDb->IsOpen() || !prompt) return false;
  // The prompt works on a copy. choice_ and the kept parameters change only after the task was
  // read, so cancelling, or picking a task that cannot be read, leaves the former choice to be
  // proposed again.
  LogQueryChoice choice = choice_;
  if (!prompt(*logDb, choice, log->GetWorkTask().m_nTask)) return false;
  if (!CQvLogEntry::ReadTask(choice.task, task_, logDb)) return false;
  choice_ = choice;
  docframe::LogParameters() = qvlog::ParametersOfChoice(choice_);
  return true;
}

void CQvLogDoc::LoadRows() {
  // Clearing comes before the log is checked, so a log that is off the air gives an empty document
  // and not the rows of an earlier load.
  m_rows.clear();
  m_rowFlags.clear();
  CQvOperationLog* log = GetOperationLog();
  if (log == nullptr || !log->GetDatabase()->IsOpen()) return;
  std::vector<CQvLogRecord> records;
  CQvLogRecord::ListTaskEntries(task_.m_nTask, records, log->GetDatabase());
  for (const CQvLogRecord& record : records) {
    docframe::Row row;
    std::string flags;
    const int shown = MakeBlankRow(row, flags);
    for (int col = 0; col < shown; ++col) {
      // col is a display position and m_displayMap gives the definition index behind it: if
      // position 0 maps to index 5, the first cell gets the text for the code of columns[5].
      const int index = m_displayMap[static_cast<std::size_t>(col)];
      row[static_cast<std::size_t>(col)] =
          qvlog::LogCellText(m_definition.columns[static_cast<std::size_t>(index)].Code(), record);
    }
    // Rows and flags are matched by index, so both vectors must grow together.
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(std::move(flags));
  }
}

void CQvLogView::GetHeadNoteValue(CFormHeadNote& note) {
  // With a document of another class there is no task to ask, and the note stays unchanged.
  const auto* document = dynamic_cast<CQvLogDoc*>(GetDocument());
  if (document == nullptr) return;
  if (std::optional<std::string> value = qvlog::LogHeadNoteValue(note.sNote, document->Task())) note.sWords = *value;
}
