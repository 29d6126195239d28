/*
 * Keeps the entered strengths as text, resets the count after each add or remove, and on compute
 * reads them back to show the whole-number sample standard deviation. Notices go through the
 * MessageSink.
 */
#include "standard_deviation_form.h"

#include "calc_error.h"
#include "number_text.h"

#include <cmath>

namespace quorvane::statistics {

void StandardDeviationForm::add()
{
    bool accepted = numtext::isNumber(entry_);
    if (accepted) {
        try {
            // Called only for its throw, since isNumber alone lets through numbers too large for a
            // double.
            numtext::readStrict(entry_);
        } catch (const CalcError&) {
            accepted = false;   // beyond the range of a number
        }
    }
    if (!accepted) {
        entry_.clear();
        return;
    }
    entries_.push_back(entry_);
    count_ = std::to_string(entries_.size());
}

void StandardDeviationForm::removeLast()
{
    if (entries_.empty())
        return;
    entries_.pop_back();
    count_ = std::to_string(entries_.size());
}

bool StandardDeviationForm::compute(MessageSink& messages)
{
    if (entries_.empty())
        return false;
    if (entries_.size() < 2) {
        messages.information(kTooFewGroupsText, kNoticeTitle);
        return false;
    }
    std::vector<double> values;
    values.reserve(entries_.size());
    for (const std::string& text : entries_)
        values.push_back(numtext::readStrict(text));
    const double sigma = sampleStandardDeviation(values);
    std::string shown;
    // A CalcError leaves `shown` empty, which selects the out-of-range notice. result_ changes
    // only on success.
    try {
        shown = numtext::general(numtext::roundHalfEven(sigma, 0));
    } catch (const CalcError&) {
        // inf or nan, or a value at the very top of the double range
    }
    if (shown.empty()) {
        messages.information(kOutOfRangeText, kNoticeTitle);
        return false;
    }
    result_ = shown;
    return true;
}

double sampleStandardDeviation(const std::vector<double>& values)
{
    const double n = static_cast<double>(values.size());
    double sum = 0, squares = 0;
    for (double x : values) {
        sum += x;
        squares += x * x;
    }
    const double mean = sum / n;
    // For {30, 32}: sum 62, squares 1924, mean 31, (1924 − 2·961)/1 = 2, so σ ≈ 1.414. A NaN is
    // returned as is so compute reports it.
    const double radicand = (squares - n * mean * mean) / (n - 1);
    if (std::isnan(radicand))
        return radicand;
    return radicand > 0 ? std::sqrt(radicand) : 0.0;
}

} // namespace quorvane::statistics
