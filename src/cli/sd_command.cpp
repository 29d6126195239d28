// quorvane-mix sd VALUE...: the standard deviation window, the values added
// one by one, then "计算标准差".

#include "calc_error.h"
#include "standard_deviation_form.h"
#include "subcommand_list.h"

#include <memory>

namespace quorvane::cli {

namespace {

// Collects information and critical notices alike, in arrival order, and drops the title argument.
// The JSON error below uses the last notice.
struct RecordingMessages : MessageSink {
    std::vector<std::string> notices;
    void information(const std::string& text, const std::string&) override { notices.push_back(text); }
    void critical(const std::string& text, const std::string&) override { notices.push_back(text); }
};

} // namespace

Subcommand sdCommand()
{
    Subcommand c;
    c.name = "sd";
    c.usage = "强度值...";
    c.summary = "计算混凝土强度标准差（至少两个强度值）";
    c.details = kPlainCommandHelp;
    c.define = [](CLI::App& app) -> Runner {
        struct State {
            std::vector<std::string> values;
            bool json = false;
        };
        auto state = std::make_shared<State>();
        app.add_option("强度值", state->values);
        app.add_flag("--json", state->json);
        // Each value is typed into the form's entry field and added, as in the window. A value is
        // reported as ignored when the entry is empty after add().
        return [state, &app](const Io& io) {
            refuseLeftovers(app);
            statistics::StandardDeviationForm form;
            RecordingMessages messages;
            for (const std::string& value : state->values) {
                form.setEntry(value);
                form.add();
                if (form.entry().empty())
                    io.err << "已忽略不是数字的强度值：" << value << "\n";
            }
            // Fewer than two values fail the calculation. The notice added below makes sure a
            // failure always has at least one message, so notices.back() is safe.
            const bool computed = form.compute(messages);
            // The window says nothing when the list is empty; here too few
            // values is always a failed calculation with its notice.
            if (!computed && messages.notices.empty())
                messages.notices.emplace_back(statistics::kTooFewGroupsText);

            if (state->json) {
                // Field names follow the window's text boxes: Text2 holds the group count, and
                // Text3 holds the result only when the calculation succeeded.
                nlohmann::ordered_json fields = {{"Text2", form.count()}};
                if (computed)
                    fields["Text3"] = form.result();
                nlohmann::ordered_json json = {{"fields", fields}, {"list", form.entries()}, {"notices", messages.notices}};
                // The error is null on success. Otherwise it carries the last notice, which is the
                // reason for the failure.
                json["error"] = computed ? nlohmann::ordered_json() : errorJson(InvalidInput, messages.notices.back());
                writeJson(io.out, json, false);
            } else {
                for (const std::string& notice : messages.notices)
                    io.err << "提示：" << notice << "\n";
                io.out << "混凝土强度试件组数 " << form.count() << "\n";
                if (computed)
                    io.out << "混凝土强度标准差MPa " << form.result() << "\n";
            }
            // Notices go to the error stream, and the exit code alone tells success from failure.
            return static_cast<int>(computed ? ExitOk : ExitCalculationError);
        };
    };
    return c;
}

} // namespace quorvane::cli
