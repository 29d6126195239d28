// quorvane-mix over any argument vector: it never crashes or throws, exits
// with 0, 1 or 2, says why on the error stream when it exits with 2, and when
// JSON was asked for and a calculation ran, writes one JSON value that parses.
// Nothing it writes shows a non-finite number unless an argument did.
//
// Input: the arguments, separated by NUL bytes (cli.dict holds the options).
// The program runs in an empty folder of its own that holds a design file
// (d.qvmix, the one "design --template" writes) and a list of strengths
// (g.csv), so that file names in the arguments find something to read and
// nothing it might write lands in the source tree. Give this target's
// corpus, dictionary and artifact paths as absolute paths.

#include "command_line.h"
#include "fuzz_support.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using quorvane::fuzz::escaped;

namespace {

std::string describe(const std::vector<std::string>& args, int status, const std::string& out, const std::string& err)
{
    std::string s = "quorvane-mix";
    for (const std::string& arg : args)
        s += " '" + escaped(arg) + "'";
    s += "\n  exit " + std::to_string(status) + "\n  out: " + escaped(out.substr(0, 600)) + "\n  err: "
        + escaped(err.substr(0, 600));
    return s;
}

// Whether --json is given as an option (before any "--"), with nothing that
// makes the program print help or its version instead. After an option that
// takes a value, "--json" is that value ("--grade --json").
bool jsonAsked(const std::vector<std::string>& args)
{
    static const std::vector<std::string> flags = {"--json", "--as-loaded", "--no-calc", "--template"};
    bool json = false;
    std::string previous;
    for (const std::string& arg : args) {
        if (arg == "--")
            break;
        // "-h" may have more letters attached ("-h0.6" is -h with a value).
        if (arg.rfind("-h", 0) == 0 || arg.rfind("--help", 0) == 0 || arg.rfind("--version", 0) == 0)
            return false;
        const bool previousTakesValue = previous.rfind("--", 0) == 0 && previous.find('=') == std::string::npos
            && std::find(flags.begin(), flags.end(), previous) == flags.end();
        json = json || (arg == "--json" && !previousTakesValue);
        previous = previousTakesValue ? std::string() : arg;
    }
    return json;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/quorvane-cli-fuzz-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        std::abort();
    }
    static const std::filesystem::path own = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(own, ignored);
    });
    std::filesystem::current_path(own);
    std::ostringstream design, ignored;
    if (quorvane::cli::runCommandLine({"design", "--template"}, design, ignored) == 0)
        std::ofstream("d.qvmix", std::ios::binary) << design.str();
    std::ofstream("g.csv", std::ios::binary) << "组号,强度\n1,31.2\n2,29.8\n3,33.5\n4,30.1\n";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args;
    if (size > 0) {
        const std::string input(reinterpret_cast<const char*>(data), size);
        std::size_t start = 0;
        while (true) {
            const std::size_t end = input.find('\0', start);
            args.push_back(input.substr(start, end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }

    std::ostringstream out, err;
    const int status = quorvane::cli::runCommandLine(args, out, err);
    const std::string o = out.str(), e = err.str();

    QV_CHECK(status == 0 || status == 1 || status == 2, "exit status out of range: " + describe(args, status, o, e));
    if (status == 2)
        QV_CHECK(!e.empty(), "usage error without a message: " + describe(args, status, o, e));

    const bool mustParse = (status == 0 || status == 1) && jsonAsked(args);
    if (mustParse || (!o.empty() && o[0] == '{')) {
        try {
            const nlohmann::json value = nlohmann::json::parse(o);
            QV_CHECK(value.is_object(), "JSON output is not an object: " + describe(args, status, o, e));
        } catch (const nlohmann::json::exception& error) {
            quorvane::fuzz::fail(std::string("JSON output does not parse (") + error.what() + "): "
                                 + describe(args, status, o, e));
        }
    }

    bool argumentsMention = false;
    for (const std::string& arg : args)
        argumentsMention = argumentsMention || quorvane::fuzz::mentionsNonFinite(arg);
    if (!argumentsMention)
        QV_CHECK(!quorvane::fuzz::mentionsNonFinite(o) && !quorvane::fuzz::mentionsNonFinite(e),
                 "non-finite number in the output: " + describe(args, status, o, e));
    return 0;
}
