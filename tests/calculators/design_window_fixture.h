#pragma once
// What the design window tests share: the window over scripted dialogs and
// fake documents, with the settings (where the window remembers its design)
// in a temporary folder that each test starts from empty.

#include "calculator_test_support.h"
#include "design_window.h"
#include "scripted_dialogs.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace calculator_tests {

struct DesignWindowFixture {
    QTemporaryDir folder;
    quorvane::ScriptedDialogs dialogs;
    FakeDocuments documents;
    std::unique_ptr<quorvane::ui::DesignWindow> window;

    quorvane::ui::DesignWindow& open()
    {
        window = std::make_unique<quorvane::ui::DesignWindow>(dialogs, documents);
        if (!showActive(*window))
            qFatal("window not active");
        return *window;
    }

    // Once per test program.
    void useTemporarySettings()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    }
    // Before each test: no remembered design, no dialogs shown.
    void startAfresh()
    {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Quorvane", "Quorvane").clear();
        dialogs.shown.clear();
        dialogs.fileNames.clear();
    }
};

} // namespace calculator_tests
