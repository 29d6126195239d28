#pragma once
// The design window's 施工配合比 page: sand and stone moisture, the solids of
// a liquid admixture, the batch volume (m³ or L) and whole bags of cement; the
// construction mix per m³ and the batching sheet, from the laboratory mix (or
// the calculated mix while there is no adjustment), or from a mix typed here
// (which stays in the window and is not saved with the design).

#include "site_mix.h"

#include "later_page_support.h"

#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace quorvane::ui {

class DesignWindow;
class ReportDocuments;

class SiteMixPage : public LaterPage {
    Q_OBJECT

public:
    SiteMixPage(DesignWindow& window, ReportDocuments& documents);

public slots:
    void refresh() override;
    void load() override;
    // 写入报告: the batching sheet at the end of the document activated last.
    void writeReport() override;

private:
    void edited();
    // The row captions without a batch: after a refused input no caption keeps an old volume.
    void plainCaptions();
    // The site mix the page shows: of the typed mix when one is asked for,
    // otherwise of the design's laboratory (or calculated) mix.
    struct Shown {
        design::SiteOutcome site;
        QString source;
        bool fromLaboratory = false;
    };
    std::optional<Shown> shown(std::vector<design::FieldError>& typedErrors) const;

    ReportDocuments& documents_;
    bool loading_ = false;
    QLineEdit* sand_ = nullptr;
    QLineEdit* stone_ = nullptr;
    QLineEdit* solids_ = nullptr;
    QLineEdit* batch_ = nullptr;
    QComboBox* unit_ = nullptr;
    QCheckBox* bags_ = nullptr;
    QComboBox* bagsRounding_ = nullptr;
    QCheckBox* typed_ = nullptr;
    std::array<QLineEdit*, 7> typedMix_{};
    QLabel* source_ = nullptr;
    QLabel* errors_ = nullptr;
    QLabel* checks_ = nullptr;
    QTableWidget* masses_ = nullptr;
};

} // namespace quorvane::ui
