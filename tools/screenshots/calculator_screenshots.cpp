// Writes pictures of the calculator windows into a folder, for checking their
// layout by eye: each window as it opens, the mass-method window after its
// worked example has been typed in and calculated, the strength acceptance
// window holding a batch of sixteen groups, and the design window with a
// worked design and its trial, adjustment (with the chart) and site pages;
// the materials library, the standard mixes and the strength records over a
// small sample library.
//
//   calculator_screenshots DIR

#include "adjustment_page.h"
#include "design_file.h"
#include "library.h"
#include "materials_window.h"
#include "mixes_window.h"
#include "design_window.h"
#include "mix_design_window.h"
#include "qt_dialogs.h"
#include <QDate>
#include "strength_records_window.h"
#include "report_documents.h"
#include "standard_deviation_window.h"
#include "strength_acceptance_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <cstdio>

namespace {

class ScratchDocument final : public quorvane::ui::ReportDocuments {
public:
    QTextEdit* activeTextWindow() override { return &edit_; }
    QTextEdit* newDocument() override { return &edit_; }

private:
    QTextEdit edit_;
};

// Boxes are written to the console instead of waiting for a click.
class ConsoleMessages final : public quorvane::MessageSink {
public:
    void information(const std::string& text, const std::string& title) override
    {
        std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    }
    void critical(const std::string& text, const std::string& title) override
    {
        std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    }
};

bool save(QWidget& window, const QDir& dir, const char* name)
{
    window.show();
    QApplication::processEvents();
    const QString path = dir.filePath(QString::fromUtf8(name));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

void chooseItem(QWidget& window, const char* list, const QString& item)
{
    auto* combo = window.findChild<QComboBox*>(QString::fromUtf8(list));
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    const QModelIndex index = view->model()->index(combo->findText(item), 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void typeInto(QWidget& window, const char* field, const QString& text)
{
    auto* edit = window.findChild<QLineEdit*>(QString::fromUtf8(field));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: calculator_screenshots DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }

    using quorvane::mix::CalculationMethod;
    ScratchDocument document;
    ConsoleMessages messages;
    bool ok = true;
    {
        quorvane::ui::MixDesignWindow mass(CalculationMethod::Mass, document, messages);
        ok &= save(mass, dir, "hnt.png");
        chooseItem(mass, "Combo2", QStringLiteral("20"));
        typeInto(mass, "Text9", QStringLiteral("0.6"));
        typeInto(mass, "Text10", QStringLiteral("187"));
        typeInto(mass, "Text7", QStringLiteral("38"));
        QTest::mouseClick(mass.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        // The picture is only worth keeping if it shows the worked example.
        const QString cement = mass.findChild<QLineEdit*>(QStringLiteral("Text11"))->text();
        const QString stone = mass.findChild<QLineEdit*>(QStringLiteral("Text15"))->text();
        if (cement != QLatin1String("249") || stone != QLatin1String("1178")) {
            std::fprintf(stderr, "the worked example gave %s and %s instead of 249 and 1178\n",
                         qPrintable(cement), qPrintable(stone));
            ok = false;
        }
        ok &= save(mass, dir, "hnt-result.png");
    }
    {
        quorvane::ui::MixDesignWindow volume(CalculationMethod::Volume, document, messages);
        ok &= save(volume, dir, "Form1.png");
    }
    {
        quorvane::ui::StandardDeviationWindow deviation(messages);
        ok &= save(deviation, dir, "StandardDeviation.png");
    }
    {
        // A C30 batch as a lab sheet holds it: group values and cube triples,
        // group 4 by its middle cube, group 8 invalid.
        quorvane::QtDialogs dialogs;
        quorvane::ui::StrengthAcceptanceWindow acceptance(dialogs, document);
        acceptance.show();
        acceptance.pasteText(QStringLiteral("33.2\t34.8\t35.1\n36.4\n31.9\n38.2\t37.5\t44.6\n35.7\n33.0\n37.9\n"
                                            "34.6\t28.1\t41.2\n32.4\n36.8\n35.3\n30.8\n37.1\n34.2\n36.0\n33.7\n"));
        if (acceptance.result().verdict != quorvane::statistics::Verdict::Accepted) {
            std::fprintf(stderr, "the acceptance example was not accepted\n");
            ok = false;
        }
        ok &= save(acceptance, dir, "StrengthAcceptance.png");
        // The chart as it goes into a document.
        const QString chart = dir.filePath(QStringLiteral("StrengthAcceptance-chart.png"));
        ok &= acceptance.chartImage().save(chart);
    }
    {
        // Worked example (b): C30, 二a, measured fce 48.6, fly ash Ⅱ 20 %,
        // S95 20 %, crushed 20 mm, slump 180, water reducer 25 % at 1.8 %.
        quorvane::QtDialogs dialogs;
        quorvane::ui::DesignWindow design(dialogs, document);
        quorvane::design::DesignInput in;
        in.exposure = quorvane::design::Exposure::IIa;
        in.cement.fce = 48.6;
        in.flyAsh.percent = 20;
        in.slag.percent = 20;
        in.admixture = {25, 1.8};
        design.setInput(in);
        const auto& r = design.outcome().result;
        if (!r || r->masses.cement != 209 || r->masses.stone != 1105) {
            std::fprintf(stderr, "the design window did not show worked example (b)\n");
            ok = false;
        }
        ok &= save(design, dir, "Design.png");

        // Its trial mixes with strengths 45.6 (three cubes), 40.2 and 35.1 MPa, the
        // adjusted mix measured at 2350 kg/m³, and the site at sand 4 %, stone 1.5 %,
        // 0.5 m³ batches in whole bags.
        quorvane::design::TrialInput trial;
        trial.results[0] = {180.0, 2380.0, std::nullopt, std::array<double, 3>{46.5, 38.0, 45.6}};
        trial.results[1] = {175.0, 2370.0, 40.2, std::nullopt};
        trial.results[2] = {185.0, 2360.0, 35.1, std::nullopt};
        trial.adjustedDensity = 2350;
        in.trial = trial;
        quorvane::design::SiteInput site;
        site.sandMoisture = 4;
        site.stoneMoisture = 1.5;
        site.admixtureSolids = 40;
        site.batchM3 = 0.5;
        site.wholeBags = true;
        in.site = site;
        design.setInput(in);
        const char* pages[] = {"Design-trial.png", "Design-adjustment.png", "Design-site.png"};
        for (int page = 1; page <= 3; ++page) {
            design.pages()->setCurrentIndex(page);
            ok &= save(design, dir, pages[page - 1]);
        }
        if (auto* adjustment = design.findChild<quorvane::ui::AdjustmentPage*>())
            ok &= adjustment->chartImage().save(dir.filePath(QStringLiteral("Design-adjustment-chart.png")));
        else
            ok = false;

        // Worked example (a) of the special concretes: a pumped C35 P8, crushed
        // 25 mm, fly ash Ⅱ 15 %, S95 20 %, water reducer 25 % at 2 %, pumped
        // 60 m through a 125 mm pipe, class 二a.
        quorvane::design::DesignInput special;
        special.grade = 35;
        special.exposure = quorvane::design::Exposure::IIa;
        special.stone.maxSize = 25;
        special.flyAsh.percent = 15;
        special.slag.percent = 20;
        special.admixture = {25, 2};
        special.special.impermeability = 8;
        special.special.pumped = quorvane::design::PumpedInput{60, 125};
        design.setInput(special);
        design.pages()->setCurrentIndex(0);
        const auto& s = design.outcome().result;
        if (!s || s->masses.cement != 232 || s->masses.stone != 1121) {
            std::fprintf(stderr, "the design window did not show special example (a)\n");
            ok = false;
        }
        ok &= save(design, dir, "Design-special.png");
    }
    {
        // A sample library: a few materials with their tests and two mixes, one marked for redesign.
        QTemporaryDir folder;
        quorvane::storage::Location location;
        location.path = folder.filePath(QStringLiteral("library.sqlite")).toStdString();
        auto lib = *quorvane::storage::Library::open(location);
        using json = nlohmann::ordered_json;
        const auto cement = [](const char* lot, const char* date, double fce) {
            return json{{"name", "普通硅酸盐水泥"}, {"source", "海螺 芜湖厂"}, {"lot", lot}, {"test_date", date},
                        {"report_no", std::string("SN-") + lot},
                        {"properties", {{"type", "P·O"}, {"strength_grade", "42.5"}, {"fce", fce}, {"density", 3100}}}};
        };
        const std::int64_t c1 = *lib->addMaterial("cement", cement("A-1", "2026-03-01", 45.2));
        lib->addMaterial("cement", {{"name", "硅酸盐水泥"}, {"source", "华新 武穴"}, {"lot", "H-07"}, {"test_date", "2026-02-20"},
                                    {"properties", {{"type", "P·Ⅱ"}, {"strength_grade", "52.5"}, {"fce", 56.8}, {"density", 3150}}}});
        lib->addMaterial("cement", {{"name", "复合硅酸盐水泥"}, {"source", "冀东"}, {"lot", "J-3"}, {"test_date", "2026-01-12"},
                                    {"properties", {{"type", "P·C"}, {"strength_grade", "32.5R"}, {"fce", 36.4}}}});
        const std::int64_t sand = *lib->addMaterial("sand", {{"name", "河砂"}, {"source", "赣江采砂场"}, {"lot", "S-9"},
            {"test_date", "2026-02-28"}, {"properties", {{"fineness", "中砂"}, {"fineness_modulus", 2.6}, {"apparent_density", 2650}, {"moisture", 3.5}}}});
        quorvane::design::DesignInput input;
        lib->addMix({"C30 泵送", "抗渗 P8", quorvane::storage::MixStatus::Approved, quorvane::design::writeDesignJson(input),
                     {{"cement", c1}, {"sand", sand}}});
        input.grade = 35;
        lib->addMix({"C35 梁板", "早强", quorvane::storage::MixStatus::Trial, quorvane::design::writeDesignJson(input), {{"sand", sand}}});
        lib->addTest(c1, cement("A-2", "2026-04-01", 48.1));

        quorvane::ui::MaterialsWindow materials(lib);
        materials.show();
        materials.table()->selectRow(0);
        QTest::qWait(100);
        ok &= save(materials, dir, "Materials.png");
        quorvane::ui::MixesWindow mixes(lib);
        mixes.show();
        mixes.table()->selectRow(0);
        QTest::qWait(100);
        ok &= save(mixes, dir, "Mixes.png");

        // Two months of C30 production, three groups a week, pasted as a lab would.
        QString rows;
        const QDate first(2026, 9, 14);
        const double strengths[] = {36.2, 38.4, 34.9, 39.7, 37.1, 35.6, 40.2, 36.8, 33.9, 38.9, 37.6, 35.1, 41.0, 36.5, 34.4,
                                    39.1, 37.9, 36.0, 38.2, 35.4, 40.6, 37.3, 34.8, 39.4, 36.9, 38.7, 35.8, 37.5, 40.1, 36.3,
                                    34.6, 38.1, 37.0, 39.9, 35.2, 36.7};
        int i = 0;
        for (double strength : strengths) {
            const QDate cast = first.addDays(i / 3 * 7 + (i % 3) * 2);
            rows += QStringLiteral("%1\t%2\t28\tC30\t\t滨江花园 3# 楼\t%3\t150\t\t\t\t\t%4\n")
                        .arg(cast.toString(Qt::ISODate), cast.addDays(28).toString(Qt::ISODate),
                             i % 2 ? QStringLiteral("梁板") : QStringLiteral("柱"), QString::number(strength, 'f', 1));
            ++i;
        }
        quorvane::QtDialogs dialogs;
        quorvane::ui::StrengthRecordsWindow records(lib, dialogs, document);
        records.show();
        records.pasteText(rows);
        typeInto(records, "grade", QStringLiteral("C30"));
        QTest::qWait(200);
        ok &= save(records, dir, "StrengthRecords.png");
    }
    return ok ? 0 : 1;
}
