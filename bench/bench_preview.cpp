// One refresh of the request preview with all 32 engines ticked: building the
// requests, the summary and the text the window shows, for descriptions of
// growing size. The refresh runs once per pass of the event loop while the
// user types, so it must stay well below a keystroke's interval.
#include "core/project/profile.h"
#include "ui/preview_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

namespace {

void BM_PreviewRefresh(benchmark::State& state)
{
    orlavo::Profile profile;
    profile.Company = "Lee & Sons";
    profile.Email = "ann@example.x";
    profile.First_Name = "Ann";
    profile.Last_Name = "Lee";
    profile.Street = "1 High Street";
    profile.URL = "http://www.example.com/";
    profile.Title = "Example shop";
    profile.KeyWords = "garden\r\nseeds\r\ntools";
    profile.Description.assign(static_cast<std::size_t>(state.range(0)), 'd');
    for (bool& tick : profile.ticks)
        tick = true;
    const orlavo::HostTable& hosts = orlavo::defaultHosts();

    orlavo::ui::PreviewWindow preview(
        [&] {
            // A different e-mail address each time, as while the user types.
            profile.Email.back() = profile.Email.back() == 'x' ? 'y' : 'x';
            return orlavo::ui::PreviewInput{
                profile, orlavo::buildRequests(profile, orlavo::makeFullName(profile), hosts),
                hosts, profile.ticks};
        },
        nullptr);
    preview.showWindow();
    QApplication::processEvents();

    std::size_t shown = 0;
    for (auto _ : state) {
        preview.refresh();
        shown = static_cast<std::size_t>(preview.requestsText().size());
    }
    state.counters["shown_chars"] = static_cast<double>(shown);
}
BENCHMARK(BM_PreviewRefresh)->Arg(100)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
