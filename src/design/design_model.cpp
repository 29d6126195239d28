/*
 * Holds the design being edited, recomputes its outcome on every change and tells the registered
 * listeners. setInput replaces everything; setDesignFields, setTrial and setSite change one part.
 * While unreadable-field errors remain, they become the outcome and no design is run. open reads
 * and screens a file before handing it to setInput; save writes input_ and records the path.
 */
#include "design_model.h"

#include "design_fields.h"

namespace quorvane::design {

DesignModel::DesignModel() = default;

void DesignModel::setInput(const DesignInput& input)
{
    input_ = input;
    unreadable_.clear();
    recompute(true);
}

void DesignModel::setDesignFields(const DesignInput& fields, std::vector<FieldError> unreadable)
{
    // The current trial and site parts are carried over, so editing the design fields never drops
    // trial or site values already entered.
    const std::optional<TrialInput> trial = input_.trial;
    const std::optional<SiteInput> site = input_.site;
    input_ = fields;
    input_.trial = trial;
    input_.site = site;
    unreadable_ = std::move(unreadable);
    recompute(false);
}

void DesignModel::setTrial(const std::optional<TrialInput>& trial)
{
    input_.trial = trial;
    recompute(false);
}

void DesignModel::setSite(const std::optional<SiteInput>& site)
{
    input_.site = site;
    recompute(false);
}

void DesignModel::recompute(bool inputReplaced)
{
    // later_ is cleared first, so an unreadable or refused design leaves no stale later steps
    // behind.
    later_.reset();
    if (!unreadable_.empty()) {
        outcome_ = DesignOutcome{std::nullopt, unreadable_};
    } else {
        // lastReadable_ keeps the last input that reached design(); it is not updated while fields
        // are unreadable.
        lastReadable_ = input_;
        outcome_ = design(input_);
        if (outcome_.result) {
            // The pages show the trial sheet and the site mix from the start:
            // the parts at their defaults until the user types them.
            DesignResult& r = *outcome_.result;
            const bool hadTrial = r.input.trial.has_value();
            const bool hadSite = r.input.site.has_value();
            // Default parts are filled in only for laterSteps and then removed again, so r.input
            // still matches what the user entered.
            if (!hadTrial)
                r.input.trial = TrialInput{};
            if (!hadSite)
                r.input.site = SiteInput{};
            later_ = design::laterSteps(r);
            if (!hadTrial)
                r.input.trial.reset();
            if (!hadSite)
                r.input.site.reset();
        }
    }
    // Listeners get true only from setInput, that is, when the whole input was replaced, as by
    // open.
    for (const auto& listener : listeners_)
        listener(inputReplaced);
}

std::optional<std::string> DesignModel::save(const std::filesystem::path& path)
{
    // path_ changes only after a successful save, so a failed save keeps the previous path.
    if (std::optional<std::string> reason = saveDesignFile(path, input_))
        return reason;
    path_ = path;
    return std::nullopt;
}

DesignFileReading DesignModel::open(const std::filesystem::path& path)
{
    DesignFileReading reading = readDesignFile(path);
    if (!reading.ok())
        return reading;
    // A file whose Listed-kind field fails validation is refused with that error's message. Other
    // invalid values still open and show as field errors.
    for (const FieldError& e : validate(*reading.input)) {
        const DesignField* f = designField(e.field);
        if (f && f->kind == FieldKind::Listed) {
            reading.input.reset();
            reading.error = e.message;
            return reading;
        }
    }
    path_ = path;
    setInput(*reading.input);
    return reading;
}

void DesignModel::onChange(std::function<void(bool)> listener) { listeners_.push_back(std::move(listener)); }

} // namespace quorvane::design
