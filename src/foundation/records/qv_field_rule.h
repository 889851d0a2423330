#pragma once
// The check rule of one record field: how its value is tested before the record is
// written (label for messages, data-type specification, may-be-empty, two limits).

#include <string>

class CQvFieldRule {
 public:
  std::string m_strField;      // the field's name (filled by the record)
  std::string m_strLabel;      // the field's label in messages
  std::string m_strValue;      // the value as text while it is tested
  std::string m_strType;       // data-type specification; empty accepts every text
  int m_bMayBeEmpty = 1;       // 0: a text field is required
  int m_nLimit1 = 0;           // limit1 of the type check; width of a double's text
  int m_nLimit2 = 0;           // limit2; decimals of a double; longest code of a code field

  void Set(const std::string& label, const std::string& type, int limit1, int limit2, int mayBeEmpty) {
    m_strLabel = label;
    m_strType = type;
    m_nLimit1 = limit1;
    m_nLimit2 = limit2;
    m_bMayBeEmpty = mayBeEmpty;
  }
};
