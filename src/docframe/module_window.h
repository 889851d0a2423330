#pragma once
// The window of a table module in the template box (the template list), as the module
// descriptor reaches it. Rows are the entries of the module's templates in order, so a
// row position and an entry correspond one to one.

namespace docframe {

/// View styles of the list (the lowest two bits of the stored value).
enum class ListViewStyle { LargeIcons = 0, Details = 1, SmallIcons = 2, List = 3 };

class ModuleWindow {
 public:
  virtual ~ModuleWindow() = default;
  [[nodiscard]] virtual int SelectedCount() const = 0;
  /// The first selected row; -1 when none.
  [[nodiscard]] virtual int FirstSelected() const = 0;
  [[nodiscard]] virtual ListViewStyle ViewStyle() const = 0;
  virtual void SetViewStyle(ListViewStyle style) = 0;
  /// Fills the rows again from the module's templates and the operator's rights.
  virtual void Refill() = 0;
  /// Makes the row visible, selected and focused.
  virtual void SelectRow(int row) = 0;
};

}  // namespace docframe
