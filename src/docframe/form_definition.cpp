/*
 * Holds the parts of a form definition that need no database: setting the key, checking text
 * lengths and answering layout questions from the notes in memory. The load and save methods use
 * the key set here in their statements, and every save first asks for the length message and
 * writes nothing unless it is empty. The note queries read only the vector in memory, so the notes
 * must be loaded or filled before a layout is built from them.
 */
#include "docframe/form_definition.h"

#include <algorithm>

#include "foundation/gbk.h"
#include "foundation/text_helpers.h"

void CFormDefinition::SetKey(CQvDatabase* db, int kind, int number) {
  db_ = db;
  nFlag = kind;
  nForm = number;
}

std::string CFormDefinition::StoredName() const { return marked ? "\t" + sFna : sFna; }

std::string CFormDefinition::CheckTextLengths() const {
  auto tooLong = [](const std::string& text, int limit) { return gbk::Length(text) > static_cast<std::size_t>(limit); };
  // The name is measured as it is stored, so the TAB of a marked form uses one of the 200 bytes
  // and leaves 199 for the visible name.
  if (tooLong(StoredName(), kFormNameLimit)) return "文档标题超过200个字节，文档结构没有保存。";
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (tooLong(columns[i].sFormula, kFormSpecLimit))
      return FormatString("第%d栏的定义超过200个字节，文档结构没有保存。", static_cast<int>(i) + 1);
  for (std::size_t i = 0; i < topWords.size(); ++i)
    if (tooLong(topWords[i].sWords, kTopWordLimit))
      return FormatString("第%d个栏头单元块的文字超过100个字节，文档结构没有保存。", static_cast<int>(i) + 1);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (tooLong(notes[i].sNote, kNoteNameLimit))
      return FormatString("第%d个注释的名称超过20个字节，文档结构没有保存。", static_cast<int>(i) + 1);
    if (tooLong(notes[i].sWords, kNoteWordsLimit))
      return FormatString("第%d个注释的文字超过200个字节，文档结构没有保存。", static_cast<int>(i) + 1);
  }
  return std::string();
}

int CFormDefinition::CountNoteRows(bool tail, bool countAll) const {
  int largest = -1;
  for (const CFormHeadNote& note : notes) {
    if ((note.bIsTail != 0) != tail || (!countAll && note.bIsUse == 0)) continue;
    // Notes in rows 0 and 3 give 4, so empty rows between them still take space.
    if (note.nRow < 0 || note.nRow >= kMaxNoteRows) continue;
    if (note.nRow > largest) largest = note.nRow;
  }
  return largest + 1;
}

std::vector<int> CFormDefinition::InputNotesOfRow(bool tail, int row) const {
  std::vector<int> fields;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const CFormHeadNote& note = notes[i];
    if ((note.bIsTail != 0) == tail && note.nRow == row && note.bIsSystem != 0) fields.push_back(static_cast<int>(i));
  }
  // Values 1250 and 805 of nColPecent sit at 50 and 5 percent, so the second note comes first.
  std::stable_sort(fields.begin(), fields.end(), [this](int a, int b) {
    return notes[static_cast<std::size_t>(a)].PositionPercent() < notes[static_cast<std::size_t>(b)].PositionPercent();
  });
  return fields;
}

bool CFormDefinition::Equals(const CFormDefinition& other) const {
  return nFlag == other.nFlag && nForm == other.nForm && sFna == other.sFna && nOpen == other.nOpen &&
         nTopNum == other.nTopNum && marked == other.marked && columns == other.columns &&
         topWords == other.topWords && notes == other.notes;
}
