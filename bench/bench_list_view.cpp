// The result list with long cells: our list hands the view a short prefix of each cell, the
// peer (a QStandardItemModel) hands it whole cells, as a plain item view would. Both draw
// the same rows in the same 624 x 360 view.

#include <benchmark/benchmark.h>

#include <string>

#include <QImage>
#include <QStandardItemModel>
#include <QTableView>

#include "gui_app.h"
#include "runtime/controls/list_view.h"
#include "runtime/layout.h"

namespace {

// Times two jobs on the list control and on a plain QTableView over a QStandardItemModel: painting
// rows whose last cell is very long, and inserting 100,000 short rows. The repaint cases fill
// their model once before timing and hand the view to one shared loop, so only scrolling and
// painting are measured. The insert cases build the model and view anew in each iteration, so
// construction and teardown count too. Each case calls EnsureGuiApp first, because Qt widgets need
// an application object.
constexpr int kRows = 10'000;
constexpr int kCellChars = 10'000;
constexpr int kRepaints = 20;
constexpr rt::ColumnLayout kColumns[] = {{"n", 100}, {"zeros", 90}, {"digits", 100}, {"text", 380}};
constexpr rt::ControlLayout kList = {.kind = rt::ControlKind::ListView,
                                     .name = "list",
                                     .place = {0, 0, 624, 360},
                                     .columns = kColumns};

void Repaint(QTableView& view, benchmark::State& state) {
    view.resize(624, 360);
    view.show();
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int i = 0; i < kRepaints; ++i) {
            // The stride of 97 rows brings fresh rows into view for each paint: i = 0, 1, 2 gives
            // rows 0, 97, 194, and the last, i = 19, gives 1843. Every iteration repeats the same
            // rows, and its time covers all 20 paints.
            view.scrollTo(view.model()->index((i * 97) % kRows, 0));
            view.render(&canvas);  // paints for real, even with no screen behind it
        }
    }
}

void ListRepaint_Ours(benchmark::State& state) {
    EnsureGuiApp();
    rt::ListViewControl view(kList, nullptr);
    const std::string digits(kCellChars, '7');
    for (int r = 0; r < kRows; ++r) {
        const int row = view.listModel()->insertRow(-1, std::to_string(r));
        view.listModel()->setCell(row, 3, digits);
    }
    Repaint(view, state);
}

void ListRepaint_Whole(benchmark::State& state) {
    EnsureGuiApp();
    QStandardItemModel model(0, 4);
    // QString shares its buffer between copies, so the 10,000 items refer to one text instead of
    // holding 100 million characters.
    const QString digits(kCellChars, QLatin1Char('7'));
    for (int r = 0; r < kRows; ++r) {
        model.appendRow({new QStandardItem(QString::number(r)), new QStandardItem(),
                         new QStandardItem(), new QStandardItem(digits)});
    }
    // Declared after the model, so it is destroyed first; setModel does not take ownership.
    QTableView view;
    view.setModel(&model);
    view.setWordWrap(false);
    for (int c = 0; c < 4; ++c)
        view.setColumnWidth(c, kColumns[c].width);
    Repaint(view, state);
}

void ListInsert_Ours(benchmark::State& state) {
    EnsureGuiApp();
    for (auto _ : state) {
        rt::ListViewControl view(kList, nullptr);
        for (int r = 0; r < 100'000; ++r) {
            const int row = view.listModel()->insertRow(-1, std::to_string(r));
            view.listModel()->setCell(row, 1, "24");
            view.listModel()->setCell(row, 2, "158");
        }
    }
}

void ListInsert_Standard(benchmark::State& state) {
    EnsureGuiApp();
    for (auto _ : state) {
        QStandardItemModel model(0, 4);
        QTableView view;
        // Attached before the rows go in, so the view is notified of each insertion.
        view.setModel(&model);
        for (int r = 0; r < 100'000; ++r) {
            model.appendRow({new QStandardItem(QString::number(r)), new QStandardItem("24"),
                             new QStandardItem("158"), new QStandardItem()});
        }
    }
}

}  // namespace

BENCHMARK(ListRepaint_Ours)->Name("list_repaint_10k_chars/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ListRepaint_Whole)
    ->Name("list_repaint_10k_chars/whole_cells")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ListInsert_Ours)->Name("list_insert_100k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ListInsert_Standard)
    ->Name("list_insert_100k/standard_model")
    ->Unit(benchmark::kMillisecond);
