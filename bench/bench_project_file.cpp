// Writing and reading the sample project file, against reading the same file
// through QSettings in INI format, the peer a Qt developer would reach for.
// The file lives in the temporary folder ($TMPDIR or /tmp).
#include "core/project/project_file.h"
#include "sample_profile.h"

#include <QCoreApplication>
#include <QSettings>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

using namespace orlavo;
namespace fs = std::filesystem;
using orlavo::fixtures::sampleProfile;

namespace {

// The sample file in a folder of its own, removed at the end.
class SampleFile
{
public:
    SampleFile()
        : m_folder(fs::temp_directory_path() / ("orlavo-bench-" + std::to_string(std::random_device()())))
    {
        fs::create_directory(m_folder);
        writeProjectFile(path(), sampleProfile());
    }
    ~SampleFile() { fs::remove_all(m_folder); }
    fs::path path() const { return m_folder / "sample.orl"; }

private:
    fs::path m_folder;
};

// The 61 keys as QSettings names them, with the texts they hold.
QString ticksKey(int n) { return QStringLiteral("CheckBox/CheckBox%1").arg(n); }
constexpr const char* QtTextKeys[] = {
    "User Info/Title", "User Info/URL", "User Info/KeyWords", "User Info/Description",
    "User Info/Company", "User Info/Email", "User Info/First Name", "User Info/Last Name",
    "User Info/Country ID", "User Info/Country", "User Info/City", "User Info/Zip",
    "User Info/State", "User Info/Street", "User Info/Phone", "User Info/Fax",
    "Excite/Language", "Excite/Category", "Magellan/Language", "Magellan/Category",
    "Yellow/Category", "Shopping/Category", "WebCraw/Language", "WebCraw/Category",
    "Jayde/Category", "TotalSeek/Category", "MSN/Category", "AllDeal/Category",
    "whatUseek/Category",
};

void BM_WriteData_Flushed(benchmark::State& state)
{
    SampleFile file;
    const Profile profile = sampleProfile();
    for (auto _ : state)
        writeProjectFile(file.path(), profile);
}
BENCHMARK(BM_WriteData_Flushed)->Unit(benchmark::kMicrosecond);

// The same write without the final fsync: what the file system costs beyond it.
void BM_WriteData_NoFlush(benchmark::State& state)
{
    SampleFile file;
    const Profile profile = sampleProfile();
    for (auto _ : state) {
        IniFile ini(file.path());
        writeProfile(ini, profile);
        ini.updateFile(Flush::None);
    }
}
BENCHMARK(BM_WriteData_NoFlush)->Unit(benchmark::kMicrosecond);

// Times `read` on a file whose modification time changes before every read,
// outside the timing: QSettings keeps each file it parsed and only checks
// size and time while they stay the same, which is no read of the file.
template <typename Read>
void timeFreshReads(benchmark::State& state, const fs::path& file, Read read)
{
    auto stamp = fs::last_write_time(file);
    for (auto _ : state) {
        stamp += std::chrono::seconds(1);
        fs::last_write_time(file, stamp);
        const auto start = std::chrono::steady_clock::now();
        read();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}

// Only opening and reading the file's bytes: the file system's share of a read.
void BM_ReadBytesOnly(benchmark::State& state)
{
    SampleFile file;
    timeFreshReads(state, file.path(), [&] { benchmark::DoNotOptimize(readFileIfExists(file.path(), IniFile::MaxFileSize, "an Orlavo project file")); });
}
BENCHMARK(BM_ReadBytesOnly)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ReadData(benchmark::State& state)
{
    SampleFile file;
    timeFreshReads(state, file.path(), [&] {
        Profile profile;
        EngineTable engines;
        readProjectFile(file.path(), profile, engines);
        benchmark::DoNotOptimize(profile);
    });
}
BENCHMARK(BM_ReadData)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Reads the 61 keys into Qt values; the QSettings object is made per read, as
// a load from a file dialog would make it.
void readWithQSettings(const QString& path)
{
    QSettings settings(path, QSettings::IniFormat);
    int ticked = 0;
    for (int n = 1; n <= EngineCount; ++n)
        ticked += settings.value(ticksKey(n), 0).toInt() == 1;
    QString last;
    for (const char* key : QtTextKeys)
        last = settings.value(QLatin1String(key), QString()).toString();
    benchmark::DoNotOptimize(ticked);
    benchmark::DoNotOptimize(last);
}

void BM_QSettingsRead(benchmark::State& state)
{
    SampleFile file;
    const QString path = QString::fromStdString(file.path().string());
    {
        QSettings check(path, QSettings::IniFormat);
        if (check.value(QStringLiteral("User Info/First Name")).toString() != QStringLiteral("Ann")
            || check.value(ticksKey(29)).toInt() != 1) {
            state.SkipWithError("QSettings does not read the sample file as we do");
            return;
        }
    }
    timeFreshReads(state, file.path(), [&] { readWithQSettings(path); });
}
BENCHMARK(BM_QSettingsRead)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same with the file unchanged, for comparison: QSettings' cache answers.
void BM_QSettingsRead_Unchanged(benchmark::State& state)
{
    SampleFile file;
    const QString path = QString::fromStdString(file.path().string());
    for (auto _ : state)
        readWithQSettings(path);
}
BENCHMARK(BM_QSettingsRead_Unchanged)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
