#pragma once
// A design being edited: the input with its trial and site parts, the design
// and the later steps computed from it once per change, and its file. The
// design window and its pages are views of one model: they put what the user
// typed into it and show what it computed; none of them recomputes.
//
//   DesignModel model;
//   model.onChange([&](bool) { show(model.outcome(), model.laterSteps()); });
//   model.setDesignFields(fieldsRead, errorsOfFieldsThatCannotBeRead);
//   model.setTrial(trial);                       // each: one design, one set of later steps
//   if (auto reason = model.save(path)) show(*reason);

#include "design.h"
#include "design_file.h"
#include "design_input.h"
#include "later_steps.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::design {

class DesignModel {
public:
    // Nothing is computed before the first change (outcome() is empty, with
    // neither a result nor errors, and there are no later steps).
    DesignModel();

    // The input: the design's fields as last put, with the trial and site parts.
    const DesignInput& input() const { return input_; }
    // The input when every field could be read; nullptr otherwise.
    const DesignInput* readableInput() const { return unreadable_.empty() ? &input_ : nullptr; }
    // The last input whose fields could all be read (kept when a window closes).
    const std::optional<DesignInput>& lastReadable() const { return lastReadable_; }

    // The design, or the refused fields (those that could not be read first).
    const DesignOutcome& outcome() const { return outcome_; }
    // The later steps as the pages show them: the trial sheet and the site mix
    // always (the parts at their defaults until typed), the adjustment once a
    // strength has been entered. nullptr while the design is refused.
    const LaterSteps* laterSteps() const { return later_ ? &*later_ : nullptr; }

    // A whole input (a file opened, a remembered design).
    void setInput(const DesignInput& input);
    // The design's own fields as a view read them, keeping the trial and site
    // parts; `unreadable`: the fields whose text could not be read.
    void setDesignFields(const DesignInput& fields, std::vector<FieldError> unreadable);
    void setTrial(const std::optional<TrialInput>& trial);
    void setSite(const std::optional<SiteInput>& site);

    // Saves the input through a temporary file; the system's reason on failure.
    std::optional<std::string> save(const std::filesystem::path& path);
    // Opens a design file: on success the model holds it. A file that cannot
    // be read, or that names a value no list holds (a cement grade or an
    // aggregate size the standard does not have), is refused with the
    // message and the model keeps what it had.
    DesignFileReading open(const std::filesystem::path& path);
    // The file of the last save or open (empty before one).
    const std::filesystem::path& path() const { return path_; }

    // Called after every change, once the design and the later steps are
    // computed; `inputReplaced` after setInput() and open(), when a view shows
    // the whole input again.
    void onChange(std::function<void(bool inputReplaced)> listener);

private:
    void recompute(bool inputReplaced);

    DesignInput input_;
    std::vector<FieldError> unreadable_;
    std::optional<DesignInput> lastReadable_;
    DesignOutcome outcome_;
    std::optional<LaterSteps> later_;
    std::filesystem::path path_;
    std::vector<std::function<void(bool)>> listeners_;
};

} // namespace quorvane::design
