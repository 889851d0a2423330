#pragma once
// The checks the grid editor's keys, clipboard and commands share before a text reaches a
// cell. Internal to the grid editor's sources.

#include <algorithm>
#include <string>

#include "docframe/cell_info.h"
#include "docframe/region_name.h"
#include "foundation/data_type_check.h"
#include "foundation/gbk.h"

namespace docframe::gridcheck {

inline bool IsNumberType(const std::string& type) { return type.find("NUMBER") != std::string::npos; }

inline bool IsCellRegion(RegionName region) {
  return region == RegionName::TEXT || region == RegionName::HEAD || region == RegionName::FOOT;
}

// A value holding a control character (a NUL, a stray CR) or a character GBK lacks (the
// stored files are GBK) never reaches a cell.
inline bool HasControlChar(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }) ||
         !gbk::IsRepresentable(text);
}

inline bool Accepts(const std::string& value, const CellInfo& info) {
  return !HasControlChar(value) && CheckDataType(value, "", 0, info.type, info.maxLength, info.decimals);
}

}  // namespace docframe::gridcheck
