#pragma once
// A menu as data: the items a module adds to a context menu or offers as its module
// menu. The window side turns it into a menu and sends the chosen command back; the
// commands are the program's numeric command ids.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace docframe {

/// Whether the command id is one of the ids: how a view names the commands it runs
/// (CForthView::TakesModuleCommand).
[[nodiscard]] constexpr bool IsOneOf(int id, std::initializer_list<int> ids) {
  for (const int one : ids)
    if (one == id) return true;
  return false;
}

struct CommandItem {
  int id = 0;              // the command sent when chosen; 0 for a separator
  std::string text;        // UTF-8, with "&" before the access key and "\t" before the shortcut
  bool separator = false;
  bool enabled = true;
  bool checked = false;
  bool viewOwned = false;  // added by the module's view: its rule alone enables it
  bool operator==(const CommandItem&) const = default;
};

class CommandList {
 public:
  /// Appends a command at the end.
  void Append(int id, std::string text);
  void AppendSeparator();
  /// Inserts an item before position (at the end when position is past it).
  void Insert(std::size_t position, CommandItem item);
  /// Inserts an item before the first item with the command id (at the end when there is none).
  void InsertBefore(int id, CommandItem item);

  /// Inserts items one after another at a fixed place; made by CursorBefore. Valid while
  /// its list lives and nothing else inserts into it.
  class Cursor {
   public:
    void operator()(CommandItem item) { list_->Insert(at_++, std::move(item)); }
    void Separator();

   private:
    friend class CommandList;
    Cursor(CommandList* list, std::size_t at) : list_(list), at_(at) {}
    CommandList* list_;
    std::size_t at_;
  };
  /// A cursor before the first item with the command id (at the end when there is none):
  /// how a view puts its own commands in front of the framework's.
  [[nodiscard]] Cursor CursorBefore(int id);

  /// Removes the first item with the command id; false when there is none.
  bool Remove(int id);
  /// The position of the first item with the command id; -1 when there is none.
  [[nodiscard]] int Find(int id) const;
  /// The first item with the command id; null when there is none.
  [[nodiscard]] CommandItem* FindItem(int id);
  [[nodiscard]] std::size_t Count() const { return items_.size(); }
  [[nodiscard]] bool Empty() const { return items_.empty(); }
  [[nodiscard]] const std::vector<CommandItem>& Items() const { return items_; }
  [[nodiscard]] std::vector<CommandItem>& Items() { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::vector<CommandItem> items_;
};

}  // namespace docframe
