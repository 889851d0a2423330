#pragma once
// Command 43132 "导出标准接口数据 ...": the person chooses a folder in the folder-browse
// dialog; the standard-interface index and the modules' data files are written there
// while the wait box shows (qvshell::ExportInterfaceFiles).

class CQvApp;
class QWidget;

namespace qvshell {

void OnExportInterface(CQvApp& app, QWidget* parent);

}  // namespace qvshell
