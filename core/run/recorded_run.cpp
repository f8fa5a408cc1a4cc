#include "core/run/recorded_run.h"

#include "core/catalogue/numbered_table.h"

#include <algorithm>
#include <map>
#include <utility>

namespace orlavo {

namespace {

// Gives each entry its run id: its own, or for older lines one made from the
// time of the run's first line.
class RunIds
{
public:
    const std::string& of(const HistoryEntry& entry)
    {
        if (!entry.runId.empty())
            return entry.runId;
        // An older run went through the engines in rising order.
        if (!m_previous || m_previous->projectFile != entry.projectFile
            || m_previous->engineNumber >= entry.engineNumber) {
            m_oldId = entry.time;
        }
        m_previous = Previous{entry.projectFile, entry.engineNumber};
        return m_oldId;
    }

private:
    struct Previous
    {
        std::string projectFile;
        int engineNumber;
    };
    std::optional<Previous> m_previous;
    std::string m_oldId;

};

// The rows of one run as its lines come in.
struct RunRows
{
    std::string id;
    std::string projectFile;
    std::string siteAddress;
    ByEngine<std::optional<ReportRow>> rows;

    void take(HistoryEntry&& entry)
    {
        if (entry.kind == RunKind::Run && siteAddress.empty())
            siteAddress = entry.siteAddress;
        auto& row = rows[entry.engineNumber];
        const bool retried = entry.kind == RunKind::Resubmit || (row && row->retried);
        // A resubmit queues only engines the run already has.
        if (entry.outcome == Outcome::Waiting && row && row->engine.outcome != Outcome::Waiting
            && entry.kind == RunKind::Run) {
            return;
        }
        row = ReportRow{engineOutcome(entry), retried};
    }

    std::vector<ReportRow> ordered() const
    {
        std::vector<ReportRow> out;
        for (int n = EngineTable::first; n <= EngineTable::last; ++n) {
            if (rows[n]) {
                out.push_back(*rows[n]);
                if (out.back().engine.outcome == Outcome::Waiting)
                    out.back().engine.outcome = Outcome::NeverEnded;
            }
        }
        return out;
    }
};

} // namespace

RunCounts countRun(const std::vector<ReportRow>& rows)
{
    RunCounts counts;
    for (const ReportRow& row : rows) {
        const EngineOutcome& e = row.engine;
        ++counts.engines;
        counts.totalMs += e.durationMs;
        if (e.outcome == Outcome::NotReached)
            ++counts.notReached;
        else if (e.answered())
            ++counts.answered;
        else if (e.finished())
            ++counts.failed;
    }
    return counts;
}

void applyPass(RecordedRun& run, const std::vector<EngineOutcome>& pass, RunKind kind)
{
    if (kind == RunKind::Run) {
        run.rows.clear();
        for (const EngineOutcome& engine : pass)
            run.rows.push_back({engine, false});
        return;
    }
    for (const EngineOutcome& engine : pass) {
        const auto row = std::ranges::find_if(run.rows, [&](const ReportRow& r) {
            return r.engine.engineNumber == engine.engineNumber;
        });
        if (row != run.rows.end())
            *row = {engine, true};
        else
            run.rows.push_back({engine, true});
    }
    std::ranges::sort(run.rows, {}, [](const ReportRow& r) { return r.engine.engineNumber; });
}

std::vector<int> failedEngines(const RecordedRun& run)
{
    std::vector<int> failed;
    for (const ReportRow& row : run.rows) {
        if (!row.engine.answered())
            failed.push_back(row.engine.engineNumber);
    }
    return failed;
}

std::string runStartText(const std::string& runId)
{
    std::string text = runId.substr(0, 19);
    if (text.size() > 10 && text[10] == 'T')
        text[10] = ' ';
    return text;
}

std::vector<RunSummary> listRuns(const std::filesystem::path& historyFile)
{
    std::vector<RunRows> runs;
    std::map<std::pair<std::string, std::string>, std::size_t> index;
    RunIds ids;
    readHistory(historyFile, [&](HistoryEntry&& entry) {
        std::string id = ids.of(entry);
        auto key = std::pair{entry.projectFile, id};
        auto found = index.find(key);
        if (found == index.end()) {
            found = index.emplace(std::move(key), runs.size()).first;
            runs.push_back({std::move(id), entry.projectFile, {}, {}});
        }
        runs[found->second].take(std::move(entry));
    });
    std::vector<RunSummary> list;
    list.reserve(runs.size());
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        list.push_back({run->id, run->projectFile, countRun(run->ordered())});
    return list;
}

std::optional<RecordedRun> readRun(const std::filesystem::path& historyFile,
                                   const std::string& projectFile, const std::string& id)
{
    std::optional<RunRows> run;
    RunIds ids;
    readHistory(historyFile, [&](HistoryEntry&& entry) {
        const std::string& runId = ids.of(entry);
        if (entry.projectFile != projectFile)
            return;
        if (!run || run->id != runId) {
            // Only a first pass starts a run; an older run's resubmit is not the latest.
            const bool wanted = id.empty() ? entry.kind == RunKind::Run || !run : runId == id;
            if (!wanted)
                return;
            run = RunRows{runId, projectFile, {}, {}};
        }
        run->take(std::move(entry));
    });
    if (!run)
        return std::nullopt;
    return RecordedRun{run->id, run->projectFile, run->siteAddress, run->ordered()};
}

} // namespace orlavo
