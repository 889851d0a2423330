#pragma once
// The registered modules in registration order, owned by the list, and the five ways in
// which a walk over them combines the modules' answers. Every walk of the application
// (and of the window side) goes through these, so the rules live in one place:
//   ForEach       every module answers;
//   AllAgree      the first false refuses and ends the walk, true when all agree;
//   FirstNonZero  the first non-zero answer ends the walk and is the result, else 0;
//   FirstTrue     the first true ends the walk, false when none says true;
//   FirstKnown    the first answer other than -1 ends the walk and is the result, else -1.

#include <cstddef>
#include <memory>
#include <vector>

#include "shell/qv_data_type.h"

class CQvModuleList {
 public:
  CQvModuleList() = default;
  ~CQvModuleList() { Clear(); }
  CQvModuleList(const CQvModuleList&) = delete;
  CQvModuleList& operator=(const CQvModuleList&) = delete;

  // Appends a module at the end; the list owns it from now on.
  void Add(std::unique_ptr<CQvDataType> module);
  // Deletes the modules in list order.
  void Clear();

  std::size_t Count() const { return modules_.size(); }
  bool Contains(const CQvDataType* module) const;
  // The module at a position (a tab index); null when the index is negative or not
  // below the number of modules.
  CQvDataType* At(long long index) const;
  // The first module in list order with the id; null when none.
  CQvDataType* Find(int moduleId) const;

  template <class F>
  void ForEach(F&& visit) const {
    for (const auto& m : modules_) visit(*m);
  }
  template <class F>
  bool AllAgree(F&& ask) const {
    for (const auto& m : modules_)
      if (!ask(*m)) return false;
    return true;
  }
  template <class F>
  int FirstNonZero(F&& ask) const {
    for (const auto& m : modules_)
      if (int answer = ask(*m); answer != 0) return answer;
    return 0;
  }
  template <class F>
  bool FirstTrue(F&& ask) const {
    for (const auto& m : modules_)
      if (ask(*m)) return true;
    return false;
  }

  template <class F>
  int FirstKnown(F&& ask) const {
    for (const auto& m : modules_)
      if (int answer = ask(*m); answer != -1) return answer;
    return -1;
  }

 private:
  std::vector<std::unique_ptr<CQvDataType>> modules_;
};
