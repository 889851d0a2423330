#include "ui/logic/icon_names.h"


namespace qvui {

namespace {

struct Named {
  int id;
  const char* name;
};

constexpr Named kIcons[] = {
    {128, ""},                         // the program
    {129, ""},                         // a year data file: the program's picture
    {130, "view-calendar-tasks"},      // a work task of the log
    {304, "x-office-spreadsheet"},     // report spreadsheet module
    {309, "view-financial-list"},      // treasury payment module
    {319, "office-chart-bar"},         // budget indicator module
    {600, "folder"},                   // folder, closed
    {601, "folder-open"},              // folder, open
    {606, "drive-harddisk"},           // root of the account-set tree
    {609, "x-office-calendar"},        // business month
    {612, "go-next"},                  // year-end item still to transfer
    {613, "dialog-ok-apply"},          // year-end item transferred
    {614, "user-identity"},            // operator
    {615, "text-x-generic"},           // document-number word
    {621, "code-variable"},            // formula variable
    {622, "document-print"},           // print layout field
    {626, "view-list-details"},        // properties pages
    {627, "view-list-details"},
    {628, "view-list-details"},
    {629, "x-office-spreadsheet"},     // budget table
    {686, "preferences-desktop-font"}, // font of a form
    {702, "dialog-warning"},           // a formula that cannot be evaluated
};

constexpr Named kCommands[] = {
    {43100, "system-users"},            // sign in again
    {57600, "document-new"},            // File New
    {57601, "document-open"},           // File Open
    {57603, "document-save"},           // save
    {57604, "document-save-as"},        // save as
    {57607, "document-print"},          // print
    {57609, "document-print-preview"},  // print preview
    {43400, "document-print-direct"},   // overlay print
    {43408, "document-preview"},        // overlay print preview
    {43112, "view-refresh"},            // read again
    {43002, "accessories-calculator"},  // calculator
    {57606, "document-print"},          // print setup
    {57665, "application-exit"},        // exit
    {57669, "help-whatsthis"},          // context help
    {57670, "help-contents"},           // help
    {43108, "document-properties"},     // year-file information
    {43107, "document-new"},            // new year data file
    {43109, "go-next-view"},            // year-end transfer
    {43110, "view-calendar-month"},     // business months
    {43104, "user-group-properties"},   // operators and rights
    {43115, "view-history"},            // the operation log
    {43117, "document-save"},           // backup
    {43118, "document-revert"},         // restore
    {43132, "document-export"},         // standard-interface export
    {43130, "server-database"},         // SQL maintenance
    {43113, "edit-clear-all"},          // compact the year data file
    {43114, "edit-clear-history"},      // compact the log file
    {43502, "view-list-tree"},          // chart of accounts
    {43505, "document-edit"},           // entry templates
};

}  // namespace

std::string IconNameOf(int id) {
  for (const Named& n : kIcons)
    if (n.id == id) return n.name;
  // The document groups of the modules.
  if (id >= 608 && id <= 676) return "x-office-document";
  return "text-x-generic";
}

std::string OwnIconPathOf(int id) {
  switch (id) {
    case 700: return ":/qvbm/check-holds.svg";          // the relation holds
    case 701: return ":/qvbm/check-fails-to-hold.svg";  // the relation does not hold
    case 702: return ":/qvbm/check-error.svg";          // the formula cannot be evaluated
    case 703: return ":/qvbm/check-pending.svg";        // not checked
    default: return {};
  }
}

std::string CommandIconNameOf(int commandId) {
  for (const Named& n : kCommands)
    if (n.id == commandId) return n.name;
  return {};
}

}  // namespace qvui
