#pragma once
// A department budget table stored with the shape the window tests want.

#include <cstddef>

#include "foundation/db/qv_database.h"
#include "indicators/bmys_doc.h"
#include "indicators/zb_data_type.h"

namespace progtest {

// Table `form` of the department budget with its items and the first two values shown,
// stored as the program stores a table's defaults.
class ShapedTable : public CBmYsDoc {
 public:
  ShapedTable(CQvDatabase& db, int form) {
    m_pDatabase = &db;
    m_nModule = CZbDataType::kModuleId;
    m_nKind = qvind::kDeptBudgetKind;
    m_entry.nForm = form;
    m_nExtraCells = 2;
  }
  void InitDefaultColumns(CFormDefinition& d) override {
    CBmYsDoc::InitDefaultColumns(d);
    for (std::size_t item = 2; item < 5; ++item) d.columns[item].nType = 100 + d.columns[item].nType % 100;
    for (int index : {0, 1}) d.columns[static_cast<std::size_t>(qvind::kFirstValueIndex + index)].nType = 100;
  }
};

}  // namespace progtest
