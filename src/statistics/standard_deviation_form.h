#pragma once
// The state and behaviour of the standard deviation window, free of widgets:
// the strengths entered so far (List1), the entry field (Text1), the count
// (Text2) and the computed standard deviation (Text3).

#include "message_sink.h"

#include <string>
#include <vector>

namespace quorvane::statistics {

inline constexpr const char* kTooFewGroupsText = "试件组数少于2组，无法计算标准差";
inline constexpr const char* kOutOfRangeText = "试件强度超出计算范围，无法计算标准差";
inline constexpr const char* kNoticeTitle = "提示";

class StandardDeviationForm {
public:
    const std::vector<std::string>& entries() const { return entries_; }   // List1
    const std::string& entry() const { return entry_; }                  // Text1
    const std::string& count() const { return count_; }                  // Text2
    const std::string& result() const { return result_; }                // Text3

    void setEntry(std::string text) { entry_ = std::move(text); }

    // "<<  增加": a number is appended as typed and stays in the entry
    // field; anything else clears the field.
    void add();
    // "删除  >>": removes the last entry, whichever one is selected.
    void removeLast();
    // "计算标准差": the sample standard deviation, rounded to a whole number
    // (halves to even). Whether a value was computed: with no entries nothing
    // happens; with one, or strengths beyond the range of the calculation, a
    // notice is shown; in each of these cases Text3 keeps its text.
    bool compute(MessageSink& messages);

private:
    std::vector<std::string> entries_;
    std::string entry_;
    std::string count_ = "0";
    std::string result_ = "0";
};

// The sample standard deviation of the values (n - 1 in the denominator); a
// radicand that rounding leaves just below zero counts as zero. Needs n >= 2.
double sampleStandardDeviation(const std::vector<double>& values);

} // namespace quorvane::statistics
