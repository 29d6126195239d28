#pragma once
// quorvane-mix run in-process, as the command-line tests see it: its exit
// status, what it printed, and that output read as JSON.

#include "command_line.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace quorvane::cli::testing {

struct Outcome {
    int status;
    std::string out;
    std::string err;

    // The output read as JSON; a test failure when it is not JSON.
    nlohmann::ordered_json json() const
    {
        nlohmann::ordered_json parsed;
        try {
            parsed = nlohmann::ordered_json::parse(out);
        } catch (const nlohmann::ordered_json::parse_error& e) {
            ADD_FAILURE() << "not JSON: " << e.what() << "\n" << out;
        }
        return parsed;
    }
};

inline Outcome run(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = runCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace quorvane::cli::testing
