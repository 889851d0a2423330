#pragma once
// Printing and page setup of lists. The list print engine (the Qt layer's, installed
// with its interface services) fills the printer in; until it does, print and page setup
// do nothing. The key under which a list
// keeps its print settings comes from the list itself, or else from the dialog that holds
// it.

#include <optional>
#include <string>
#include <vector>

namespace qvlist {

class ListRows;

struct ListPrintKey {
  int key = 0;
  std::string title;
};

// Everything a print job needs of one list.
struct ListPrintRequest {
  ListPrintKey printKey;
  std::string databaseName;  // the job reads the list's print settings from it
  const ListRows* rows = nullptr;
  std::vector<std::string> headings;
  std::vector<int> widths;  // pixels
  std::vector<int> alignments;  // per column: 0 left, 1 right, 2 centre
};

class ListPrinter {
 public:
  virtual ~ListPrinter() = default;
  // Prints the list through the print dialog.
  virtual void Print(const ListPrintRequest& request) = 0;
  // Runs the list page-setup dialog for the list's key and title.
  virtual void PageSetup(const ListPrintRequest& request) = 0;
  // The printer set-up of the program.
  virtual void PrintSetup() = 0;
};

// The installed printer; nullptr restores the default, which does nothing.
void SetListPrinter(ListPrinter* printer);
ListPrinter* GetListPrinter();

// The print key of a list: none without a database name; the list's own key when it has
// one; else the key of its dialog (the dialog's number and caption) when it sits in one.
std::optional<ListPrintKey> ResolvePrintKey(const std::string& databaseName,
                                            const std::optional<ListPrintKey>& ownKey,
                                            const std::optional<ListPrintKey>& dialogKey);

}  // namespace qvlist
