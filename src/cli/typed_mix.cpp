/*
 * Parses mixes, plain numbers and batch volumes typed as option values, and turns any bad text
 * into a UsageError. Each number goes through numtext::readStrict, which accepts blanks around a
 * single number, and only finite values pass.
 */
#include "typed_mix.h"

#include "calc_error.h"
#include "number_text.h"
#include "subcommand_support.h"

#include <array>
#include <cmath>
#include <vector>

namespace quorvane::cli {

namespace {

// readStrict throws CalcError for a text that is not a number or that overflows; both become
// nullopt here, and isfinite is a second guard.
std::optional<double> number(const std::string& text)
{
    try {
        const double v = numtext::readStrict(text);
        if (std::isfinite(v))
            return v;
    } catch (const CalcError&) {
    }
    return std::nullopt;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

design::Masses readTypedMix(const std::string& raw)
{
    std::string text = raw;
    // The full-width comma is several UTF-8 bytes, so it is replaced using its own byte length
    // before the split.
    for (std::size_t at = text.find("，"); at != std::string::npos; at = text.find("，"))
        text.replace(at, std::string("，").size(), ",");
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty pieces are kept, so "1,,2,3,4,5" has six parts and fails on its empty second one; a
    // trailing comma adds an empty last part.
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    const char* usage = "--mix 应为 6 或 7 个以逗号分隔的数字（kg/m³）：水泥,粉煤灰,矿渣粉,砂,石,水[,外加剂]";
    if (parts.size() != 6 && parts.size() != 7)
        throw UsageError{usage};
    // Zero-filled, so a six-number mix gets admixture 0.
    std::array<double, 7> v{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::optional<double> n = number(parts[i]);
        if (!n)
            throw UsageError{std::string(usage) + "；第 " + std::to_string(i + 1) + " 项“" + parts[i] + "”不是数字"};
        v[i] = *n;
    }
    design::Masses m;
    m.cement = v[0];
    m.flyAsh = v[1];
    m.slag = v[2];
    m.sand = v[3];
    m.stone = v[4];
    m.water = v[5];
    m.admixture = v[6];
    return m;
}

double readNumberOption(const std::string& option, const std::string& text)
{
    const std::optional<double> n = number(text);
    if (!n)
        throw UsageError{option + " 应为数字：" + text};
    return *n;
}

double readBatchVolume(const std::string& raw)
{
    std::string text = raw;
    bool litres = false;
    // At most one cubic-metre suffix is cut, by its byte length ("m³" is longer than two bytes);
    // then a trailing L or l marks litres, so "500L" becomes 500 / 1000 = 0.5 m³.
    for (const char* unit : {"m³", "m3", "M3"})
        if (endsWith(text, unit)) {
            text.resize(text.size() - std::string(unit).size());
            break;
        }
    if (endsWith(text, "L") || endsWith(text, "l")) {
        text.pop_back();
        litres = true;
    }
    const std::optional<double> n = number(text);
    if (!n)
        throw UsageError{"--batch 应为每盘方量，如 0.5（m³）、0.5m3 或 500L：" + raw};
    return litres ? *n / 1000 : *n;
}

} // namespace quorvane::cli
