// The design window's work after one typed character: the field's text is
// read, the design recomputed and every table, label and mark updated; with
// the repaint, the frame the user then sees. Both must stay far below one
// 60 Hz frame (16.7 ms).

#include "design_window.h"
#include "report_documents.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class NoDocuments final : public quorvane::ui::ReportDocuments {
public:
    QTextEdit* activeTextWindow() override { return nullptr; }
    QTextEdit* newDocument() override { return nullptr; }
};

// The window showing worked example (b) (C30, 二a, fly ash and slag 20 %,
// water reducer 25 % at 1.8 %), the dosage field focused with its caret at the end.
struct Window {
    quorvane::ScriptedDialogs dialogs;
    NoDocuments documents;
    quorvane::ui::DesignWindow window{dialogs, documents};
    QLineEdit* dosage = nullptr;

    Window()
    {
        quorvane::design::DesignInput in;
        in.exposure = quorvane::design::Exposure::IIa;
        in.cement.fce = 48.6;
        in.flyAsh.percent = 20;
        in.slag.percent = 20;
        in.admixture = {25, 1.8};
        window.setInput(in);
        window.show();
        QApplication::processEvents();
        dosage = window.findChild<QLineEdit*>(QStringLiteral("admixture.dosage"));
        dosage->setFocus();
        dosage->end(false);
    }
};

// One key a time: "5" makes the dosage 1.85 %, Backspace makes it 1.8 % again.
void typeOneKey(Window& w, bool& typed)
{
    QTest::keyClick(w.dosage, typed ? Qt::Key_Backspace : Qt::Key_5);
    typed = !typed;
}

void BM_DesignWindow_TypedCharacter(benchmark::State& state)
{
    Window w;
    bool typed = false;
    for (auto _ : state)
        typeOneKey(w, typed);
    benchmark::DoNotOptimize(w.window.outcome().ok());
}
BENCHMARK(BM_DesignWindow_TypedCharacter)->Unit(benchmark::kMillisecond);

void BM_DesignWindow_TypedCharacterAndRepaint(benchmark::State& state)
{
    Window w;
    bool typed = false;
    for (auto _ : state) {
        typeOneKey(w, typed);
        w.window.repaint();
    }
}
BENCHMARK(BM_DesignWindow_TypedCharacterAndRepaint)->Unit(benchmark::kMillisecond);

void BM_DesignWindow_ChosenListItem(benchmark::State& state)
{
    Window w;
    auto* exposure = w.window.findChild<QComboBox*>(QStringLiteral("exposure"));
    int index = 0;
    for (auto _ : state) {
        index = index == 2 ? 3 : 2;   // 二a <-> 二b
        exposure->setCurrentIndex(index);
    }
}
BENCHMARK(BM_DesignWindow_ChosenListItem)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
