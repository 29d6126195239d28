#pragma once
// The state and behaviour of a mix-design window (mass method `hnt`, volume
// method `Form1`), free of any widget. A window copies what the user did into
// the form (a selection, a typed text, a radio click, a button), runs one
// event, and then shows the form's controls again.
//
// Events never throw: an error is reported through the MessageSink with the
// "错误提示" box and returned, and everything written before it stays.

#include "calc_error.h"
#include "form_controls.h"
#include "message_sink.h"
#include "report_sink.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::mix {

// Which of the two classic windows the form is: hnt (mass method) or Form1
// (volume method). The JGJ 55-2011 design has its own design::Method.
enum class CalculationMethod { Mass, Volume };

// A drop-down list: an editable text with items. `text` is what the list
// shows; while an item is selected it is that item's text.
struct ListControl {
    std::vector<std::string> items;
    int selected = -1;   // -1: no item selected
    std::string text;
    bool enabled = true;
};

struct TextControl {
    std::string text;
    bool enabled = true;
};

// The values a window keeps between its handlers and its calculation.
struct WorkingValues {
    std::string fcuoText;   // target strength as EvaluateFormula returned it
    double alphaA = 0, alphaB = 0;
    double gammaF = 0, gammaS = 0;
    double wb = 0;          // water-binder ratio
    double mwo = 0;         // water, kg
    double betaS = 0;       // sand ratio, percent
    double mbo = 0, mf = 0, mk = 0, mco = 0;
};

// What the slump field does with a typed character.
enum class SlumpKey { Accept, Drop, MoveFocus };
SlumpKey filterSlumpKey(char32_t character);

// Text and title of the error box for an error code.
inline constexpr const char* kErrorTitle = "错误提示";
std::string errorBoxText(int code);
// The box text for an error: a refused input carries its own text.
std::string errorBoxText(const CalcError& error);

class MixDesignForm {
public:
    // The window as it is created, before its load handler runs.
    explicit MixDesignForm(CalculationMethod method);

    CalculationMethod method() const { return method_; }
    static const char* windowName(CalculationMethod method);   // "hnt" or "Form1"
    static const char* caption(CalculationMethod method);
    // The label beside a control in the window ("坍落度mm", "砂率 %"); empty
    // for a field the window shows without a label (the results).
    static std::string_view label(CalculationMethod method, ListId id);
    static std::string_view label(CalculationMethod method, FieldId id);

    // ---- Controls, by their ids ----
    // Every list exists in both windows; the fields differ (hasField). A
    // field the window does not have reads as an empty text nothing uses.
    static const std::array<ListId, kListCount>& lists();   // window order
    const std::vector<FieldId>& fields() const { return fieldOrder_; }   // window order
    bool hasField(FieldId id) const { return present_[indexOf(id)]; }
    const ListControl& list(ListId id) const { return lists_[indexOf(id)]; }
    const TextControl& field(FieldId id) const { return fields_[indexOf(id)]; }
    bool option1Selected() const { return option1_; }   // Option2 otherwise
    // The twelve result fields: upper row (masses), then lower row (proportions).
    const std::array<FieldId, 12>& resultFields() const { return resultOrder_; }
    const WorkingValues& working() const { return working_; }

    // ---- What the user does ----
    // Typing into a field (the view calls this for every edit).
    void setFieldText(FieldId id, std::string text);
    // Typing into a list's text: a text other than the selected item's leaves
    // the list with no selected item. Runs no handler.
    void setListText(ListId id, std::string text);

    // ---- The same by name, for views that still name their controls ----
    // An unknown name never ends the program: the readers give a blank,
    // disabled control, the writers change nothing, select() reports error 9,
    // and every such name is kept in unknownNames() for the view to check.
    const std::vector<std::string>& listNames() const { return listNames_; }
    const std::vector<std::string>& fieldNames() const { return fieldNames_; }
    const std::vector<std::string>& resultFieldNames() const { return resultNames_; }
    bool hasList(std::string_view name) const { return listByName(name).has_value(); }
    bool hasField(std::string_view name) const;
    const ListControl& list(std::string_view name) const;
    const TextControl& field(std::string_view name) const;
    void setFieldText(std::string_view name, std::string text);
    void setListText(std::string_view name, std::string text);
    std::optional<CalcError> select(std::string_view list, int index, MessageSink& messages);
    const std::vector<std::string>& unknownNames() const { return unknownNames_; }

    // The events; each returns the error it reported, if any.
    std::optional<CalcError> load(MessageSink& messages);
    // Selecting an item runs the list's handler, also when it was selected
    // already. An index outside the list is reported as error 9.
    std::optional<CalcError> select(ListId list, int index, MessageSink& messages);
    std::optional<CalcError> clickOption1(MessageSink& messages);
    std::optional<CalcError> clickOption2(MessageSink& messages);
    // "计算配合比": the mass-method or volume-method calculation. Inputs no
    // concrete can have are refused before the first report line, and a mass
    // that comes out negative stops the report before it is shown; both with
    // an error of code InvalidInput whose text names the field.
    std::optional<CalcError> calculate(ReportSink& report, MessageSink& messages);

    // ---- Parameter operations (throw CalcError) ----
    void ShuiNiJiaoShaErBaTianKangYaQiangDu();        // fce = gamma-c x fce,g
    void JiaoNingCaiLiaoErShiBaTianKangYaQiangDu();   // fb = gamma-f x gamma-s x fce
    void RatioOfWaterToCementitiousMaterial();        // alpha-a, alpha-b, W/B
    void YSLJSHS();                                   // water
    void SandCoarseAggregateRatio();                  // sand ratio

private:
    ListControl& listRef(ListId id) { return lists_[indexOf(id)]; }
    TextControl& fieldRef(FieldId id) { return fields_[indexOf(id)]; }
    const std::string& item(ListId id) const;
    int index(ListId id) const;
    void unknownName(std::string_view name) const;

    template <typename Step>
    std::optional<CalcError> runEvent(MessageSink& messages, Step step);

    void selectByCode(ListId list, int index);
    void runSelectionHandler(ListId list);
    void checkInputs() const;
    void standardDeviationRule();
    void targetStrength();
    std::string targetStrengthFormula() const;
    bool isHighStrength() const;

    void calculateMass(ReportSink& report, MessageSink& messages);
    void calculateVolume(ReportSink& report, MessageSink& messages);

    CalculationMethod method_;
    std::array<ListControl, kListCount> lists_;
    std::array<TextControl, kFieldCount> fields_;
    std::array<bool, kFieldCount> present_{};
    std::vector<FieldId> fieldOrder_;
    std::array<FieldId, 12> resultOrder_{};
    std::vector<std::string> listNames_, fieldNames_, resultNames_;
    mutable std::vector<std::string> unknownNames_;
    bool option1_ = true;
    WorkingValues working_;

    friend class MixReport;
};

} // namespace quorvane::mix
