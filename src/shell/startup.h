#pragma once
// The start-up sequence: splash window, main window created, a pause of one
// second with the splash on screen, main window loaded, splash closed, main
// window shown.

#include "shell_services.h"

#include <memory>

class QApplication;

namespace quorvane {

class frmMain;

// Organisation and application names, the INI settings format and the
// stand-ins for the "宋体" face.
void configureApplication();

std::unique_ptr<frmMain> startQuorvane(const ShellServices& services);

// The program's one main window, once start-up created it.
frmMain* mainWindow();

} // namespace quorvane
