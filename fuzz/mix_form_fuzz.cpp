// The mix-design form (mass and volume method) driven as a user drives its
// window: choosing list items, typing into lists and fields, the two cement
// options and "计算配合比", in any order. It never crashes or throws, and no
// field, list, report line or message box ever shows a non-finite number
// ("nan", "inf" in any letter case); a calculation that succeeds never shows
// a negative mass.
//
// Input: the first byte picks the method, then actions follow, each a byte
// (what) and its operands:
//   0, 1  choose item  LIST INDEX   (an index beyond the list is tried too)
//   2     type into a list  LIST TEXT
//   3     type into a field  FIELD TEXT   (enabled input fields only)
//   4, 5  click Option1 / Option2
//   6, 7  calculate
// TEXT is one byte: below 0xC0 it picks a text from kTexts, else 0xC0 + n
// is followed by n raw bytes. The form is loaded first and calculated last.

#include "calc_error.h"
#include "fuzz_support.h"
#include "message_sink.h"
#include "mix_design_form.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace quorvane;
using namespace quorvane::mix;
using quorvane::fuzz::escaped;

namespace {

// Texts a user might type, and the edges of what the form reads.
const std::array<const char*, 48> kTexts = {
    "", "0", "1", "-1", "0.5", "5", "30", "42", "60", "100", "180", "187", "1000", "2400", "2900",
    "0.6", "0.35", "38", "-0", "1e3", "1E+308", "1e308", "1e999", "-1e999", "1e-320", "1.7976931348623157e308",
    "999.99", "99.99999999999999", "2147483648", "0.0000001", "abc", ".", "-", " 5 ", "5.", ".5",
    "1.2.3", "36.975", "49.3", "36.4", "碎石", "中砂Mx2.3-3.0", "１２", "４\xC0\xA2", "\xFF\xFE", "1e15", "3e-5",
    "55",
};

struct Recorder : MessageSink, ReportSink {
    std::string report;
    std::vector<std::string> boxes;
    void putText(const std::string& text, bool newLine) override { report += reportLineText(text, newLine); }
    void information(const std::string& text, const std::string& title) override { boxes.push_back(title + ": " + text); }
    void critical(const std::string& text, const std::string& title) override { boxes.push_back(title + ": " + text); }
};

class Session {
public:
    explicit Session(CalculationMethod method) : form_(method) {}

    void run(fuzz::ByteReader& in)
    {
        event(form_.load(recorder_));
        while (!in.done()) {
            switch (in.byte() % 8) {
            case 0:
            case 1: {
                const ListId list = listAt(in.byte());
                const int count = static_cast<int>(form_.list(list).items.size());
                const int index = in.byte() % (count + 2) - 1;   // -1 to count
                if (form_.list(list).enabled)
                    event(form_.select(list, index, recorder_));
                break;
            }
            case 2: {
                const ListId list = listAt(in.byte());
                std::string text = typedText(in);
                if (form_.list(list).enabled && !fuzz::mentionsNonFinite(text))
                    form_.setListText(list, std::move(text));
                break;
            }
            case 3: {
                const std::vector<FieldId> inputs = inputFields();
                const FieldId field = inputs[in.byte() % inputs.size()];
                std::string text = typedText(in);
                if (form_.field(field).enabled && !fuzz::mentionsNonFinite(text))
                    form_.setFieldText(field, std::move(text));
                break;
            }
            case 4:
                event(form_.clickOption1(recorder_));
                break;
            case 5:
                event(form_.clickOption2(recorder_));
                break;
            default:
                calculate();
                break;
            }
            checkShown();
        }
        calculate();
        checkShown();
    }

private:
    static ListId listAt(unsigned char byte) { return static_cast<ListId>(byte % kListCount); }

    static std::string typedText(fuzz::ByteReader& in)
    {
        const unsigned char b = in.byte();
        if (b < 0xC0)
            return kTexts[b % kTexts.size()];
        return in.bytes(b - 0xC0u);
    }

    std::vector<FieldId> inputFields() const
    {
        std::vector<FieldId> out;
        const auto& results = form_.resultFields();
        for (FieldId id : form_.fields())
            if (std::find(results.begin(), results.end(), id) == results.end())
                out.push_back(id);
        return out;
    }

    void event(const std::optional<CalcError>& error)
    {
        if (error)
            QV_CHECK(error->code() > 0, "an event reported error code " + std::to_string(error->code()));
    }

    void calculate()
    {
        recorder_.report.clear();
        const std::optional<CalcError> error = form_.calculate(recorder_, recorder_);
        event(error);
        QV_CHECK(!fuzz::mentionsNonFinite(recorder_.report),
                 "the report shows a non-finite number:\n" + recorder_.report + state());
        if (error)
            return;
        // The upper row of results holds the masses.
        for (std::size_t i = 0; i < 6; ++i) {
            const std::string& text = form_.field(form_.resultFields()[i]).text;
            QV_CHECK(text.empty() || text[0] != '-',
                  "a calculation shows the negative mass \"" + text + "\" in " + std::string(nameOf(form_.resultFields()[i]))
                      + state());
        }
    }

    std::string state() const
    {
        std::string s = std::string("\n  method ") + MixDesignForm::windowName(form_.method());
        for (ListId id : MixDesignForm::lists())
            s += "\n  " + std::string(nameOf(id)) + " = \"" + escaped(form_.list(id).text) + "\"";
        for (FieldId id : form_.fields())
            s += "\n  " + std::string(nameOf(id)) + " = \"" + escaped(form_.field(id).text) + "\"";
        s += std::string("\n  option ") + (form_.option1Selected() ? "1" : "2");
        return s;
    }

    // What the window shows after an action: its lists and fields, and the
    // message boxes the action raised.
    void checkShown()
    {
        for (ListId id : MixDesignForm::lists())
            QV_CHECK(!fuzz::mentionsNonFinite(form_.list(id).text),
                     "list " + std::string(nameOf(id)) + " shows a non-finite number" + state());
        for (FieldId id : form_.fields())
            QV_CHECK(!fuzz::mentionsNonFinite(form_.field(id).text),
                     "field " + std::string(nameOf(id)) + " shows a non-finite number" + state());
        for (const std::string& box : recorder_.boxes)
            QV_CHECK(!fuzz::mentionsNonFinite(box), "a message box shows a non-finite number: " + box + state());
        recorder_.boxes.clear();
    }

    MixDesignForm form_;
    Recorder recorder_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ByteReader in(data, size);
    Session session(in.byte() % 2 == 0 ? CalculationMethod::Mass : CalculationMethod::Volume);
    session.run(in);
    return 0;
}
