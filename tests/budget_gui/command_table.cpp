/*
 * Parses the tab-separated command table into rows, evaluates the rules in them and matches table
 * places to places seen in a walk. Rules stay as text when the rows are read, so a malformed rule
 * is reported only on evaluation. A rule that opens with a bracketed condition has to go through
 * PresenceOf first, since the rule grammar has no square brackets; what PresenceOf leaves in rest
 * is fit for EvaluateRule. Nothing is kept between calls.
 */
#include "command_table.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace progtest {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  // getline yields no last part after a closing separator, so it is added here: "a|" gives "a" and
  // "". Empty text gives no parts at all.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string WithTabs(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // Only a backslash followed by "t" is replaced; any other backslash, including one at the very
    // end, is copied as it stands.
    if (caption[i] == '\\' && i + 1 < caption.size() && caption[i + 1] == 't') {
      out += '\t';
      ++i;
    } else {
      out += caption[i];
    }
  }
  return out;
}

// A small recursive reader of the rule grammar: or := and ("|" and)*; and := unary ("&"
// unary)*; unary := "!" unary | "(" or ")" | term.
class RuleReader {
 public:
  // Both arguments are held by reference and must outlive the reader.
  RuleReader(const std::string& text, const RuleState& state) : text_(text), state_(state) {}

  std::optional<bool> Read(std::string& fault) {
    const bool value = Or();
    Skip();
    // Text left over is a fault too: "a b" stops after "a" and reports "b" as unexpected. On
    // success the caller's fault is not touched.
    if (!fault_.empty() || pos_ != text_.size()) {
      fault = fault_.empty() ? "unexpected \"" + text_.substr(pos_) + "\"" : fault_;
      return std::nullopt;
    }
    return value;
  }

 private:
  void Skip() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  bool Or() {
    bool value = And();
    for (Skip(); pos_ < text_.size() && text_[pos_] == '|'; Skip()) {
      ++pos_;
      // The right side is called first, so it is parsed even when value is already true; with the
      // operands swapped, short-circuiting would leave pos_ in front of unread text. And() does
      // the same.
      value = And() || value;
    }
    return value;
  }
  bool And() {
    bool value = Unary();
    for (Skip(); pos_ < text_.size() && text_[pos_] == '&'; Skip()) {
      ++pos_;
      value = Unary() && value;
    }
    return value;
  }
  bool Unary() {
    Skip();
    if (pos_ >= text_.size()) {
      fault_ = "rule ends early";
      return false;
    }
    if (text_[pos_] == '!') {
      ++pos_;
      // "!" takes only the next unary, so "!a&b" means (!a)&b.
      return !Unary();
    }
    if (text_[pos_] == '(') {
      ++pos_;
      const bool value = Or();
      Skip();
      if (pos_ >= text_.size() || text_[pos_] != ')') fault_ = "missing \")\"";
      else ++pos_;
      return value;
    }
    std::string term;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == ':'))
      term += text_[pos_++];
    if (term.empty()) {
      fault_ = "no term at \"" + text_.substr(pos_) + "\"";
      return false;
    }
    if (term == "1") return true;
    if (term == "0") return false;
    // A right counts as not held when the state supplies no hasRight function.
    if (term.rfind("r:", 0) == 0) return state_.hasRight && state_.hasRight(term.substr(2));
    const auto it = state_.terms.find(term);
    return it != state_.terms.end() && it->second;
  }

  const std::string& text_;
  const RuleState& state_;
  std::size_t pos_ = 0;
  std::string fault_;
};

}  // namespace

bool CommandRow::InVariant(const std::string& variant) const {
  if (variants.empty()) return true;
  for (const std::string& v : variants)
    if (v == variant) return true;
  return false;
}

std::vector<CommandRow> ReadCommandTable(const std::string& path, std::string& fault) {
  std::vector<CommandRow> rows;
  std::ifstream in(path);
  if (!in) {
    fault = "cannot read " + path;
    return rows;
  }
  std::string line;
  // Skipped lines are counted too, so the number in a fault is the line's position in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Trim(line).empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() < 5) {
      fault = "line " + std::to_string(number) + ": fewer than five fields";
      // A fault discards the rows read so far.
      return {};
    }
    CommandRow row;
    row.line = number;
    // "*" leaves the list empty, which InVariant takes as every variant.
    if (fields[0] != "*") row.variants = Split(fields[0], ',');
    row.where = fields[1];
    char* end = nullptr;
    row.id = static_cast<int>(std::strtol(fields[2].c_str(), &end, 10));
    // Rejects an empty field as well as trailing characters, such as "12a".
    if (end == fields[2].c_str() || *end != '\0') {
      fault = "line " + std::to_string(number) + ": no command number";
      return {};
    }
    row.caption = WithTabs(fields[3]);
    row.rule = Trim(fields[4]);
    if (fields.size() > 5) row.waitsFor = Trim(fields[5]);
    if (fields.size() > 6) row.note = fields[6];
    if (row.where == "none" && row.note.empty()) {
      fault = "line " + std::to_string(number) + ": a command on no menu needs the reason";
      return {};
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<bool> EvaluateRule(const std::string& rule, const RuleState& state, std::string& fault) {
  // Returns with fault untouched; a caller telling "?" from an unreadable rule by fault must pass
  // it in empty.
  if (rule == "?") return std::nullopt;
  RuleReader reader(rule, state);
  return reader.Read(fault);
}

bool IsMenuPlace(const std::string& rest) {
  // Works by exclusion: whatever is not one of these fixed places or a key counts as a menu title.
  for (const char* other : {":context", ":pane", ":list", ":toolbar", ":formatbar", ":entry", ":open"})
    if (rest == other) return false;
  return rest.rfind(":key:", 0) != 0 && rest != ":key";
}

bool PlaceMatches(const std::string& tablePlace, const std::string& seenPlace, const EntryTabs& tabs) {
  if (tablePlace == seenPlace) return true;
  // <kind>:<selector>:<rest> against <kind>:<name>:<rest>, for doc and tab places; the
  // report window's places have no selector.
  std::string kind;
  for (const char* k : {"doc:", "tab:", "report:"})
    if (tablePlace.rfind(k, 0) == 0 && seenPlace.rfind(k, 0) == 0) kind = k;
  if (kind.empty()) return false;
  std::string tableRest, seenRest, selector, name;
  if (kind == "report:") {
    // Cutting after the six letters of "report" keeps the colon, so the rest has the same form
    // (":menu") as for the other kinds.
    tableRest = tablePlace.substr(6);
    seenRest = seenPlace.substr(6);
  } else {
    // The search starts behind the four characters of "doc:" or "tab:". "doc:A|B:context" splits
    // into selector "A|B" and rest ":context".
    const std::size_t tableEnd = tablePlace.find(':', 4);
    const std::size_t seenEnd = seenPlace.find(':', 4);
    if (tableEnd == std::string::npos || seenEnd == std::string::npos) return false;
    tableRest = tablePlace.substr(tableEnd);
    seenRest = seenPlace.substr(seenEnd);
    selector = tablePlace.substr(4, tableEnd - 4);
    name = seenPlace.substr(4, seenEnd - 4);
  }
  // ":menu" stands for any popup of the window's menu bar.
  if (tableRest == ":menu" ? !IsMenuPlace(seenRest) : tableRest != seenRest) return false;
  if (kind == "report:" || selector == "*") return true;
  // "@tab": every entry of the tab; "*!a|b": every entry but a and b; else the names.
  if (selector[0] == '@') {
    const auto it = tabs.find(name);
    // An entry missing from tabs matches no "@" selector.
    return it != tabs.end() && it->second == selector.substr(1);
  }
  // With "*!a|b", the name b is found and gives false, while c is not found and gives true.
  const bool except = selector.rfind("*!", 0) == 0;
  for (const std::string& e : Split(except ? selector.substr(2) : selector, '|'))
    if (e == name) return !except;
  return except;
}

std::string PresenceOf(const std::string& rule, std::string& rest) {
  rest = rule;
  if (rule.empty() || rule[0] != '[') return {};
  const std::size_t end = rule.find(']');
  // An unclosed bracket counts as no condition, and rest keeps the whole rule.
  if (end == std::string::npos) return {};
  rest = Trim(rule.substr(end + 1));
  return Trim(rule.substr(1, end - 1));
}

}  // namespace progtest
