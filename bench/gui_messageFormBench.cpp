// Writing a million lines to the message window inside one handler, including
// the one refresh of the view that follows.
#include <QApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

#include "applicationWindow.h"
#include "messageForm.h"
#include "stdioStream.h"
#include "guiBenchmarkMain.h"

namespace {

void writeMillionLines(benchmark::State& state)
{
    orlun::applicationWindow window;
    window.resize(800, 600);
    window.show();
    orlun::messageForm* form = orlun::messageForm::display(&window);
    QCoreApplication::processEvents();
    long long lines = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1'000'000; ++i)
            stdio::writef("Object %, rule %: %\n", "obj", orlun::symbol("rule"), static_cast<double>(i));
        QCoreApplication::processEvents();
        lines += 1'000'000;
    }
    benchmark::DoNotOptimize(form->view()->document()->blockCount());
    state.SetItemsProcessed(lines);
    stdio::setSink(std::make_shared<orlun::nullSink>());
}

BENCHMARK(writeMillionLines)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv);
}
