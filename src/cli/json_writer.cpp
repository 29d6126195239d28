#include "json_writer.h"

#include "utf8.h"

#include <cstdio>

namespace quorvane::cli {

std::string jsonString(std::string_view raw)
{
    // Bytes that are not UTF-8 (a malformed argument) become U+FFFD, so the
    // output is always valid JSON.
    const std::string text = utf8::encode(utf8::decode(raw));
    std::string out = "\"";
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

} // namespace quorvane::cli
