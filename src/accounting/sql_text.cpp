/*
 * Joins an extra condition to a Where text without doubling its connective.
 */
#include "accounting/sql_text.h"

#include <cctype>


namespace qvacc {

std::string AppendCondition(const std::string& where, const std::string& condition) {
  std::size_t b = condition.find_first_not_of(" \t");
  if (b == std::string::npos) return where;
  std::string head = condition.substr(b, 4);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The trailing blank matters: a column named Order yields ORDE, matches neither, and gets And.
  if (head == "AND " || head.starts_with("OR ")) return where + (b == 0 ? " " : "") + condition;
  return where + " And " + condition;
}

}  // namespace qvacc
