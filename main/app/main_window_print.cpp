// The File menu's "帳票印刷" and toolbar button 7.
#include <QRadioButton>

#include "main/app/main_window.h"
#include "main/widgets/print_command.h"

namespace app {

void MainWindow::printReport() {
    if (!storePages()) return;
    widgets::PrintServices services{m_prompter, m_runner, m_programDir,
                                    [this](bool enabled) { setCommandsEnabled(enabled); }};
    const bool flipPage = m_pageButtons[5]->isChecked();
    // The callback stores the pages again before it writes the EDT snapshot, and returns false
    // when that write failed, after writeSnapshot() has shown the warning.
    widgets::printReport(services, flipPage, [this] {
        storePages();
        return writeSnapshot("EDT");
    });
}

}  // namespace app
