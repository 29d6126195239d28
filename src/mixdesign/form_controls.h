#pragma once
// The controls of the mix-design windows, named by ids the compiler checks.
// The names ("Combo3", "Text9") are the windows' object names and the keys of
// the command line's JSON; they come from the one table below.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvane::mix {

// The drop-down lists, Combo1 to Combo11.
enum class ListId : std::uint8_t {
    Combo1, Combo2, Combo3, Combo4, Combo5, Combo6, Combo7, Combo8, Combo9, Combo10, Combo11,
};
inline constexpr std::size_t kListCount = 11;

// The text fields, Text1 to Text27 (each window has some of them).
enum class FieldId : std::uint8_t {
    Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10,
    Text11, Text12, Text13, Text14, Text15, Text16, Text17, Text18, Text19, Text20,
    Text21, Text22, Text23, Text24, Text25, Text26, Text27,
};
inline constexpr std::size_t kFieldCount = 27;

inline constexpr std::array<std::string_view, kListCount> kListNames = {
    "Combo1", "Combo2", "Combo3", "Combo4", "Combo5", "Combo6", "Combo7", "Combo8", "Combo9", "Combo10", "Combo11",
};

inline constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "Text1",  "Text2",  "Text3",  "Text4",  "Text5",  "Text6",  "Text7",  "Text8",  "Text9",
    "Text10", "Text11", "Text12", "Text13", "Text14", "Text15", "Text16", "Text17", "Text18",
    "Text19", "Text20", "Text21", "Text22", "Text23", "Text24", "Text25", "Text26", "Text27",
};

constexpr std::size_t indexOf(ListId id) { return static_cast<std::size_t>(id); }
constexpr std::size_t indexOf(FieldId id) { return static_cast<std::size_t>(id); }

constexpr std::string_view nameOf(ListId id) { return kListNames[indexOf(id)]; }
constexpr std::string_view nameOf(FieldId id) { return kFieldNames[indexOf(id)]; }

constexpr std::optional<ListId> listByName(std::string_view name)
{
    for (std::size_t i = 0; i < kListCount; ++i)
        if (kListNames[i] == name)
            return static_cast<ListId>(i);
    return std::nullopt;
}

constexpr std::optional<FieldId> fieldByName(std::string_view name)
{
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (kFieldNames[i] == name)
            return static_cast<FieldId>(i);
    return std::nullopt;
}

} // namespace quorvane::mix
