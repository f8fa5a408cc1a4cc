/*
 * Runs a plan of batches against one engine client. run resets the state and fires the single-shot
 * timer, and each timeout sends the next batch. Each reply is recorded before the timer starts
 * again with the pacing pause. The optional allowance drops by every accepted address and is
 * capped by what the engine says is left, and a batch larger than it is split. stop only sets a
 * flag while a request is out, and that request's reply then ends the run.
 */
#include "net/engine_submission.h"

#include "core/files/file_error.h"
#include "core/store/database.h"

namespace orlavo::net {

using namespace orlavo::engines;

EngineSubmission::EngineSubmission(EngineClient& client, store::Database& db, std::string siteAddress,
                                   std::function<Seconds()> now, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_db(db)
    , m_site(std::move(siteAddress))
    , m_now(std::move(now))
{
    // Single-shot, so a new batch goes only after the previous reply restarts the timer.
    m_pace.setSingleShot(true);
    connect(&m_pace, &QTimer::timeout, this, &EngineSubmission::next);
}

void EngineSubmission::run(std::vector<indexnow::Batch> batches, std::optional<long long> allowance)
{
    m_batches = std::move(batches);
    m_next = 0;
    m_allowance = allowance;
    m_problems.clear();
    m_running = true;
    m_stopping = false;
    // Zero delay: the first batch goes from the event loop, not from inside run.
    m_pace.start(0);
}

namespace {

Verdict stopped()
{
    Verdict v;
    v.outcome = Outcome::Refused;
    v.message = "Cancelled: the rest was not sent";
    return v;
}

} // namespace

void EngineSubmission::stop()
{
    if (!m_running)
        return;
    m_stopping = true;
    // An active timer means no request is out, so the run ends now; otherwise the pending reply
    // ends it.
    if (m_pace.isActive()) {
        m_pace.stop();
        end(stopped());
    }
}

void EngineSubmission::end(const Verdict& stop)
{
    // Counts only batches not yet sent; next advances m_next before sending, so the batch in
    // flight is not counted.
    int left = 0;
    for (std::size_t i = m_next; i < m_batches.size(); ++i)
        left += static_cast<int>(m_batches[i].urls.size());
    m_batches.clear();
    m_running = false;
    emit finished(stop, left, m_problems);
}

void EngineSubmission::next()
{
    if (m_next >= m_batches.size())
        return end({});
    indexnow::Batch& batch = m_batches[m_next];
    if (m_allowance) {
        if (*m_allowance <= 0) {
            Verdict stop;
            stop.outcome = Outcome::TryLater;
            stop.quotaUsedUp = true;
            stop.retryAt = nextEngineDay(m_client.engine(), m_now());
            stop.message = "Today's quota of this site at " + std::string(engineTitle(m_client.engine()))
                + " is used up: the rest can go after " + indexnow::formatUtc(*stop.retryAt) + " (UTC)";
            return end(stop);
        }
        // With 5 addresses and an allowance of 3, the first 3 go now and the other 2 become the
        // following batch. If all 3 are accepted, the allowance reaches 0 and the next call ends
        // the run with a try-later verdict.
        if (static_cast<long long>(batch.urls.size()) > *m_allowance) {
            // The part past the quota waits in a batch of its own.
            indexnow::Batch rest{batch.host, {batch.urls.begin() + *m_allowance, batch.urls.end()}};
            batch.urls.resize(static_cast<std::size_t>(*m_allowance));
            m_batches.insert(m_batches.begin() + static_cast<std::ptrdiff_t>(m_next) + 1, std::move(rest));
        }
    }
    const std::vector<std::string> urls = m_batches[m_next++].urls;
    m_client.submit(urls, [this](const EngineReply& reply) {
        EngineSend send;
        send.engine = m_client.engine();
        send.siteAddress = m_site;
        send.time = m_now();
        send.status = reply.status;
        send.answer = reply.verdict.outcome == Outcome::Done ? "accepted" : reply.verdict.message;
        send.addresses = reply.addresses;
        send.quota = reply.quota;
        // An engine that says the day's quota is spent has nothing left today.
        send.remaining = reply.verdict.quotaUsedUp ? std::optional<long long>(0) : reply.remaining;
        // A wait the engine named (or an answer that did not come) holds every
        // later command back; a spent quota is told by the quota itself.
        if (reply.verdict.outcome == Outcome::TryLater && !reply.verdict.quotaUsedUp)
            send.retryAt = reply.verdict.retryAt;
        long long taken = 0;
        for (const SentAddress& a : reply.addresses)
            taken += a.accepted.value_or(false) ? 1 : 0;
        try {
            recordEngineSend(m_db, send);
            if (!reply.taskId.empty() && !reply.addresses.empty())
                recordPageFacts(m_db, send.engine, reply.addresses.front().url, send.time,
                                {{"recrawl_task", reply.taskId}, {"recrawl_state", "IN_PROGRESS"}});
        } catch (const FileError& e) {
            // A failed record does not stop the run; it is reported in finished's problems.
            m_problems << QString::fromStdString(e.what()) + QStringLiteral(": this request is not in the database");
        }
        if (m_allowance)
            *m_allowance -= taken;
        if (reply.remaining)
            m_allowance = std::min(m_allowance.value_or(*reply.remaining), *reply.remaining);
        emit requestDone(reply);
        if (m_stopping)
            return end(stopped());
        // A page-only refusal lets the run go on; any other refusal or any try-later ends the run
        // with that verdict.
        if (reply.verdict.outcome == Outcome::TryLater
            || (reply.verdict.outcome == Outcome::Refused && !reply.pageOnly))
            return end(reply.verdict);
        // No pause after the last batch, so end comes promptly.
        m_pace.start(m_next < m_batches.size() ? m_pacingMs : 0);
    });
}

} // namespace orlavo::net
