// The design-file reader over any bytes: readDesignJson never throws or
// crashes; it gives either an input or a message, never both and never
// neither; and an input it accepts writes back to a text that reads back to
// the same input and writes again to the same text. designToJson is the
// object that text holds.
//
// Input: the bytes of a design file (corpus/design_file holds the template
// that "quorvane-mix design --template" writes and variants of it;
// design_file.dict holds the file's keys and names).

#include "design_file.h"
#include "fuzz_support.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

using namespace quorvane::design;
using quorvane::fuzz::escaped;

namespace {

std::string shown(std::string_view text)
{
    return escaped(text.substr(0, 600));
}

DesignFileReading read(std::string_view text, const char* what)
{
    try {
        return readDesignJson(text);
    } catch (const std::exception& error) {
        quorvane::fuzz::fail(std::string("readDesignJson threw on ") + what + " (" + error.what() + "): "
                             + shown(text));
    } catch (...) {
        quorvane::fuzz::fail(std::string("readDesignJson threw on ") + what + ": " + shown(text));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DesignFileReading reading = read(text, "the input");
    if (!reading.ok()) {
        QV_CHECK(!reading.error.empty(), "refused without a message: " + shown(text));
        return 0;
    }
    QV_CHECK(reading.error.empty(), "accepted with a message (" + reading.error + "): " + shown(text));

    std::string written;
    nlohmann::ordered_json object;
    try {
        written = writeDesignJson(*reading.input);
        object = designToJson(*reading.input);
    } catch (const std::exception& error) {
        quorvane::fuzz::fail(std::string("writing an accepted input threw (") + error.what() + "): " + shown(text));
    }

    const DesignFileReading again = read(written, "its own written text");
    QV_CHECK(again.ok(), "the written text is refused (" + again.error + "):\n" + shown(written) + "\nfrom: "
                             + shown(text));
    QV_CHECK(*again.input == *reading.input, "the written text reads back to another input:\n" + shown(written)
                                                 + "\nfrom: " + shown(text));
    QV_CHECK(writeDesignJson(*again.input) == written, "a second write differs from the first:\n" + shown(written));
    QV_CHECK(nlohmann::ordered_json::parse(written) == object,
             "the written text is not designToJson's object:\n" + shown(written));
    return 0;
}
