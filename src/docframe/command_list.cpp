/*
 * Edits a flat list of menu items, addressed by command id or by position. Id-based calls go
 * through Find, which gives the first match, and insertions by id end in Insert, which limits the
 * position to the end of the list.
 */
#include "docframe/command_list.h"

namespace docframe {

void CommandList::Append(int id, std::string text) { items_.push_back(CommandItem{id, std::move(text)}); }

void CommandList::AppendSeparator() {
  CommandItem item;
  item.separator = true;
  items_.push_back(std::move(item));
}

void CommandList::Insert(std::size_t position, CommandItem item) {
  if (position > items_.size()) position = items_.size();
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
}

void CommandList::InsertBefore(int id, CommandItem item) {
  const int at = Find(id);
  Insert(at < 0 ? items_.size() : static_cast<std::size_t>(at), std::move(item));
}

CommandList::Cursor CommandList::CursorBefore(int id) {
  // The position is fixed now and moves on by one per item: starting at 2, two items land at 2 and
  // 3, in the order given.
  const int at = Find(id);
  return Cursor(this, at < 0 ? items_.size() : static_cast<std::size_t>(at));
}

void CommandList::Cursor::Separator() {
  CommandItem item;
  item.separator = true;
  (*this)(std::move(item));
}

bool CommandList::Remove(int id) {
  int at = Find(id);
  if (at < 0) return false;
  items_.erase(items_.begin() + at);
  return true;
}

int CommandList::Find(int id) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].separator && items_[i].id == id) return static_cast<int>(i);
  return -1;
}

CommandItem* CommandList::FindItem(int id) {
  int at = Find(id);
  // Points into the vector, so it must not be kept across an insertion or removal.
  return at < 0 ? nullptr : &items_[static_cast<std::size_t>(at)];
}

}  // namespace docframe
