#pragma once
// One entry of a document template: a numbered template of the kind, as the template
// list shows it and File New and File Open reach it.

#include <string>
#include <vector>

class CFormTemplateEntry {
 public:
  CFormTemplateEntry() = default;
  /// Copying does not carry the mark: a copy starts unmarked and an assignment keeps the
  /// target's own mark.
  CFormTemplateEntry(const CFormTemplateEntry& other);
  CFormTemplateEntry& operator=(const CFormTemplateEntry& other);
  virtual ~CFormTemplateEntry() = default;

  int nForm = 0;          // template number (nForm of the form tables)
  bool marked = false;    // a document copies its stored definition's mark here; 0 in templates
  std::string name;       // the list's first column and the log notes
  std::string title;      // the list's fourth column (the name when registered empty)
  bool openOnly = false;  // File New is refused
  std::string rightCode;  // four-character right code of the operator
  int icon = 0;           // image number in the template list
  bool allowed = false;   // 1 when registered; the list sets it to the operator's right
  bool user = false;      // added by the template list from a stored form
};
