#pragma once
// The steps and report lines that the mass-method and the volume-method
// calculations share. Each step appends its lines through the report sink and
// leaves its values in the form's working values.

#include "mix_design_form.h"

#include <array>
#include <initializer_list>
#include <string>

namespace quorvane::mix {

class MixReport {
public:
    MixReport(MixDesignForm& form, ReportSink& sink) : form_(form), sink_(sink) {}

    void line(const std::string& text) { sink_.putText(text, true); }

    // Title, "一、设计要求：" and the design requirements, up to the slag dosage.
    void designRequirements(const std::string& title);
    // "二、计算配合比：", what one cubic metre is assumed to be, and the
    // heading of the target strength.
    void assumption(std::initializer_list<std::string> lines);
    // Sigma and the target strength fcu,o.
    void targetStrength();
    // "　　3.计算水胶比：" and the note on fb when no binder strength was measured.
    void waterBinderHeading();
    // The surplus coefficient line for the cement grade, if it is one of the table's.
    void surplusCoefficientLine();
    // The cement strength line "水泥28d胶砂抗压强度 fce＝...".
    void cementStrengthLine();
    // gamma-f, gamma-s and fb.
    void binderStrengthLines();
    void alphaLine();
    // The two W/B lines, rounded to two decimals; returns the rounded text.
    std::string waterBinderLines(double wb);
    // "　　　4.选取用水量：" and Mwo from the water field.
    void water();
    // Binder with its minimum, fly ash, slag powder and cement.
    void binderAndCement(MessageSink& messages);
    // "　　　6.选取砂率..." and beta-s from the sand ratio field.
    void sandRatio();
    // The six masses as shown (upper row) and the five proportions of the
    // exact masses to cement, rounded to one decimal (lower row, cement = 1).
    void writeResults(const std::array<double, 6>& shown, const std::array<double, 6>& masses);
    // The mix-ratio line from the texts now in the result fields.
    std::string mixRatio(const std::string& head, const std::string& equals) const;

    // The mass itself; a negative one stops the calculation before any line
    // or field shows it. `name` names it as the report does ("砂用量 Mso").
    static double notNegative(double mass, const std::string& name);
    // The aggregate volume V rounded to one decimal; one that is not positive
    // leaves no room for sand and stone and stops the calculation, naming the
    // exact value and the rounded one.
    static double aggregateVolume(double exact, double rounded);
    // A computed number for a message: rounded to `decimals` places (more
    // when that would show 0) in general number form.
    static std::string shown(double value, int decimals);

    double readField(FieldId id) const;
    const std::string& text(FieldId id) const { return form_.field(id).text; }
    const std::string& item(ListId id) const { return form_.item(id); }
    WorkingValues& working() { return form_.working_; }

private:
    double binderShare(ListId dosageList);

    MixDesignForm& form_;
    ReportSink& sink_;
};

} // namespace quorvane::mix
