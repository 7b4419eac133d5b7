// The facts overview form on a large knowledge base, driven as the user does:
// Data > Facts until the form is shown and drawn, and the object dialog's OK
// until the form's list is right again. The counter listMB is how much the
// process grew while the form opened (its list box and rows), the largest of the runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "baseOverviewListBox.h"
#include "button.h"
#include "data_factFile.h"
#include "engine.h"
#include "factsOverviewForm.h"
#include "frameDialog.h"
#include "listBox.h"
#include "outputSink.h"
#include "projectMenu.h"
#include "stdioStream.h"
#include "taskWindow.h"
#include "guiBenchmarkMain.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Using-declarations make the task window's factsOverviewFormInstances and theEngine reachable
// from here, so a session can install its own engine and find the form that Data > Facts opened;
// nothing else is added.
class benchTaskWindow : public orlun::taskWindow {
public:
    using taskWindow::factsOverviewFormInstances;
    using taskWindow::theEngine;
};

// Reads the second field of /proc/self/statm, the resident pages, and scales by the page size:
// 25600 pages of 4096 bytes give 100 MB. If the file cannot be opened or parsed, it gives 0.
double residentMB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Object IDs in shuffled order, so the list box gets no sorted input.
std::shared_ptr<orlun::data_factFile> knowledgeBase(int objects)
{
    auto kb = std::make_shared<orlun::data_factFile>("never-saved.txt");
    std::vector<int> numbers(static_cast<std::size_t>(objects));
    std::iota(numbers.begin(), numbers.end(), 0);
    std::mt19937 random(13);
    std::shuffle(numbers.begin(), numbers.end(), random);
    for (int n : numbers) {
        // Every third number is spelled with a capital: 0 and 3 give "Object 0" and "Object 3", 1
        // gives "object 1".
        const std::string id = (n % 3 == 0 ? "Object " : "object ") + std::to_string(n);
        // Each object has two native slots, colour red at 0.5 and size n mod 97 at 1.0, so object
        // 200 has size 6.
        kb->append_frame(orlun::symbol(id), {orlun::slot(orlun::fact("colour", "red"), 0.5, orlun::slot_type::native),
                                             orlun::slot(orlun::fact(orlun::symbol("size"), orlun::symbol(std::to_string(n % 97))), 1.0,
                                                         orlun::slot_type::native)});
    }
    return kb;
}

// One window per benchmark run, held by raw pointer and deleted by the destructor. The window is
// shown and events are processed before the engine is installed and the menu activated.
struct session {
    benchTaskWindow* window = new benchTaskWindow();

    explicit session(int objects)
    {
        stdio::setSink(std::make_shared<orlun::nullSink>());
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
        window->theEngine = orlun::engine::create(knowledgeBase(objects));
        window->activateMenue(true);
        // The null sink is set again here, so the log is discarded from now on whatever sink was
        // set in between.
        stdio::setSink(std::make_shared<orlun::nullSink>());
    }
    ~session()
    {
        // The close responder is cleared first, so closing does not go through it.
        window->setCloseResponder({});
        window->close();
        delete window;
        stdio::setSink(std::make_shared<orlun::nullSink>());
    }

    // Gives the first open facts form, or nullptr if Data > Facts opened none.
    orlun::factsOverviewForm* openForm()
    {
        window->menuAction(orlun::projectMenu::dataFacts)->trigger();
        QApplication::processEvents();
        return window->factsOverviewFormInstances.empty() ? nullptr : window->factsOverviewFormInstances.front();
    }
};

void dataFactsShows(benchmark::State& state)
{
    session s(static_cast<int>(state.range(0)));
    double grownMB = 0;
    for (auto _ : state) {
        // Only the opening is timed; measuring growth, checking the rows and closing the form
        // happen while timing is paused.
        const double before = residentMB();
        orlun::factsOverviewForm* form = s.openForm();
        state.PauseTiming();
        grownMB = std::max(grownMB, residentMB() - before);
        const int rows = form ? form->baseOverviewListBox_ctl->getListBox()->getCount() : -1;
        // A null form gives -1 rows, which never equals the object count, so it is reported the
        // same way as a short list.
        if (rows != state.range(0))
            state.SkipWithError("the list does not show every object");
        if (form)
            form->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["listMB"] = grownMB;
}

// Edit on a row in the middle, then OK in the object dialog without a change:
// the object is stored again and the list refilled.
void objectDialogOk(benchmark::State& state)
{
    session s(static_cast<int>(state.range(0)));
    orlun::factsOverviewForm* form = s.openForm();
    orlun::listBox* list = form->baseOverviewListBox_ctl->getListBox();
    for (auto _ : state) {
        // The middle row: 100000 objects select row 50000.
        list->selectAt(list->getCount() / 2);
        clock_type::time_point okClicked;
        bool clicked = false;
        // Runs from the event loop and polls every millisecond until a frameDialog is the active
        // modal widget, then notes the time and clicks OK.
        std::function<void()> clickOk = [&] {
            auto* d = dynamic_cast<orlun::frameDialog*>(QApplication::activeModalWidget());
            if (!d) {
                QTimer::singleShot(1, clickOk);
                return;
            }
            clicked = true;
            okClicked = clock_type::now();
            d->ok_ctl->click();
        };
        // Queued before Edit is clicked, so the dialog is found and closed from the event loop.
        QTimer::singleShot(0, clickOk);
        form->baseOverviewListBox_ctl->edit_ctl->click();
        QApplication::processEvents();
        // Time from the OK click to the end of processing events; a pass where OK was never
        // clicked skips the benchmark instead.
        const std::chrono::duration<double> took = clock_type::now() - okClicked;
        if (!clicked || list->getCount() != state.range(0)) {
            state.SkipWithError("the object dialog did not refill the list");
            break;
        }
        state.SetIterationTime(took.count());
    }
}

// The argument is the number of objects in the knowledge base.
BENCHMARK(dataFactsShows)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Manual time: only the span from OK to the refilled list is reported.
BENCHMARK(objectDialogOk)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv);
}
