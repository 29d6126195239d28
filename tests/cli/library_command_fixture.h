#pragma once
// A command-line test over a library of its own: a temporary folder with the
// library file in it, files written there and read back, and quorvane-mix run
// with --db on that library.

#include "cli_run.h"

#include <QString>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane::cli::testing {

class LibraryCommandFixture : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    // Writes the text to the folder's file of that name; its path.
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // quorvane-mix with --db on the test's library (or on `where`).
    Outcome lib(std::vector<std::string> args, const std::string& where = "") const
    {
        args.push_back("--db");
        args.push_back(where.empty() ? db : where);
        return run(args);
    }

    QTemporaryDir dir;
    std::string db = path("材料库.sqlite");
};

} // namespace quorvane::cli::testing
