/*
 * Keeps modules in the order they were added and finds them by linear walk; null is refused on
 * entry, so the walks dereference entries unchecked.
 */
#include "shell/module_list.h"

void CQvModuleList::Add(std::unique_ptr<CQvDataType> module) {
  if (module) modules_.push_back(std::move(module));
}

void CQvModuleList::Clear() {
  // vector::clear does not specify the order of destruction, so the modules are released front to
  // back first.
  for (auto& m : modules_) m.reset();
  modules_.clear();
}

bool CQvModuleList::Contains(const CQvDataType* module) const {
  for (const auto& m : modules_)
    if (m.get() == module) return true;
  return false;
}

CQvDataType* CQvModuleList::At(long long index) const {
  if (index < 0 || static_cast<unsigned long long>(index) >= modules_.size()) return nullptr;
  return modules_[static_cast<std::size_t>(index)].get();
}

CQvDataType* CQvModuleList::Find(int moduleId) const {
  for (const auto& m : modules_)
    if (m->GetModuleId() == moduleId) return m.get();
  return nullptr;
}
