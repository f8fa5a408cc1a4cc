/*
 * Runs Search Console requests through a GoogleSession: listing sites and sitemaps and submitting
 * a sitemap are single calls, and a success whose JSON cannot be parsed is reported as unreadable.
 * URL inspection works through a queue instead. inspect() fills the queue, and nextInspection()
 * takes one address at a time: it checks the address, reloads the quota ledger from the database,
 * records the inspection, then posts it. The answer re-arms the single-shot timer m_waiting for
 * the next address. Only one request is out at a time (m_inFlight), and m_run, raised at every
 * start and end, lets a late answer tell that its run is over.
 */
#include "net/google_api.h"

#include "core/files/file_error.h"
#include "core/google/api_requests.h"
#include "core/store/database.h"
#include "net/google_session.h"

#include <QPointer>

namespace orlavo::net {

namespace {

// Every local refusal uses BadRequest, the one problem kind an inspection answer may carry without
// ending the run, so a refusal of one address does not stop the rest.
google::ApiVerdict refusal(std::string message)
{
    google::ApiVerdict v;
    v.problem = google::ApiProblem::BadRequest;
    v.outcome = google::ApiOutcome::Refused;
    v.message = std::move(message);
    return v;
}

google::ApiVerdict unreadable()
{
    return refusal("Google's answer could not be read: try again later");
}

// StrictMode parses without the tolerant corrections of the default mode, so malformed text gives
// an invalid QUrl rather than a repaired one.
QUrl address(const std::string& text)
{
    return QUrl(QString::fromStdString(text), QUrl::StrictMode);
}

} // namespace

SearchConsole::SearchConsole(GoogleSession& session, store::Database& database, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_database(database)
{
    // Single-shot, so each wait leads to exactly one nextInspection(); starting it again while it
    // is active restarts the wait.
    m_waiting.setSingleShot(true);
    connect(&m_waiting, &QTimer::timeout, this, &SearchConsole::nextInspection);
}

SearchConsole::~SearchConsole() = default;


void SearchConsole::listSites(std::function<void(const google::ApiVerdict&, const std::vector<google::Property>&)> done)
{
    m_session.call("GET", address(google::sitesAddress(m_session.endpoints())), {},
                   [done = std::move(done)](const ApiResult& r) {
                       // A failed call passes its verdict on with an empty list, and the body is
                       // parsed only after a success.
                       if (r.verdict.problem != google::ApiProblem::None) {
                           done(r.verdict, {});
                           return;
                       }
                       const auto sites = google::parseSites(r.body.toStdString());
                       // A body that does not parse turns the success into an unreadable refusal
                       // with an empty list; otherwise the success verdict is kept.
                       done(sites ? r.verdict : unreadable(), sites.value_or(std::vector<google::Property>{}));
                   });
}

void SearchConsole::listSitemaps(
    const QString& property,
    std::function<void(const google::ApiVerdict&, const std::vector<google::SitemapState>&)> done)
{
    m_session.call("GET", address(google::sitemapsAddress(m_session.endpoints(), property.toStdString())), {},
                   [done = std::move(done)](const ApiResult& r) {
                       // Same handling as listSites: the verdict of a failed call is passed on
                       // unparsed, with no sitemaps.
                       if (r.verdict.problem != google::ApiProblem::None) {
                           done(r.verdict, {});
                           return;
                       }
                       const auto sitemaps = google::parseSitemaps(r.body.toStdString());
                       done(sitemaps ? r.verdict : unreadable(),
                            sitemaps.value_or(std::vector<google::SitemapState>{}));
                   });
}

void SearchConsole::submitSitemap(const QString& property, const QString& sitemap,
                                  std::function<void(const google::ApiVerdict&)> done)
{
    // The pair is checked locally before any request; a non-empty text is the reason it is
    // refused.
    const std::string problem = google::sitemapProblem(property.toStdString(), sitemap.toStdString());
    if (!problem.empty()) {
        done(refusal(problem));
        return;
    }
    // A read-only sign-in is refused here, before the session would renew a token or send
    // anything.
    if (!m_session.canSubmit()) {
        done(refusal("The sign-in allows reading only: sign out, then sign in again with full access to submit"));
        return;
    }
    // The PUT carries no body, so send() adds no Content-Type; only the verdict reaches the
    // caller.
    m_session.call("PUT",
                   address(google::sitemapAddress(m_session.endpoints(), property.toStdString(), sitemap.toStdString())),
                   {}, [done = std::move(done)](const ApiResult& r) { done(r.verdict); });
}

// On a load failure, problem receives a refusal and the ledger is returned as it stands; problem
// is left untouched on success, so callers must check it before trusting the counts.
google::QuotaLedger SearchConsole::readLedger(const std::string& property, google::ApiVerdict& problem)
{
    google::QuotaLedger ledger;
    try {
        ledger.load(database(), property, m_session.now());
    } catch (const FileError& e) {
        problem = refusal(std::string(e.what()) + ": the inspections cannot be counted, so none is made");
    }
    return ledger;
}

std::size_t SearchConsole::inspectionsLeft(const QString& property)
{
    google::ApiVerdict problem;
    const google::QuotaLedger ledger = readLedger(property.toStdString(), problem);
    // A ledger that cannot be read counts as nothing left, so no inspection is made on an unknown
    // count.
    return problem.problem == google::ApiProblem::None ? ledger.leftToday(property.toStdString(), m_session.now()) : 0;
}

// Replaces any addresses still queued; an answer still out from the old run then finds m_run
// changed, and nextInspection() returns on m_inFlight until that answer resumes this queue.
void SearchConsole::inspect(const QString& property, const QStringList& addresses, const QString& languageCode)
{
    m_property = property;
    m_language = languageCode;
    m_queue = addresses;
    ++m_run;
    nextInspection();
}

void SearchConsole::stopInspecting()
{
    endInspections(refusal("Stopped: the rest was not inspected"));
}

void SearchConsole::endInspections(const google::ApiVerdict& stop)
{
    // Counts addresses never taken from the queue; one whose request is already out is not among
    // them.
    const int left = static_cast<int>(m_queue.size());
    m_queue.clear();
    // Stopping the timer keeps a pending wait from starting another inspection after the run has
    // ended.
    m_waiting.stop();
    ++m_run; // an answer still on its way belongs to a run that has ended
    emit inspectionsFinished(stop, left);
}

void SearchConsole::nextInspection()
{
    // One request at a time: the answer's callback restarts the timer, which leads back here.
    if (m_inFlight)
        return;
    // A default verdict with an empty message signals that the whole queue was inspected.
    if (m_queue.isEmpty()) {
        emit inspectionsFinished({}, 0);
        return;
    }
    const std::string property = m_property.toStdString();
    const QString next = m_queue.first();
    // An address the local check rejects is dropped with its own refusal and uses no quota; the
    // zero-delay timer moves on from the event loop instead of recursing.
    const std::string problem = google::inspectionProblem(property, next.toStdString());
    if (!problem.empty()) {
        m_queue.removeFirst();
        emit inspected(next, refusal(problem), std::nullopt);
        m_waiting.start(0);
        return;
    }
    google::ApiVerdict ledgerProblem;
    // Reloaded from the database for every address, so it includes the inspection recorded just
    // before.
    const google::QuotaLedger ledger = readLedger(property, ledgerProblem);
    if (ledgerProblem.problem != google::ApiProblem::None) {
        endInspections(ledgerProblem);
        return;
    }
    const google::Seconds now = m_session.now();
    // A time comes back only when a quota blocks now. If none is left today, that time ends the
    // run; otherwise the per-minute quota is full, and the run waits until then plus the pacing.
    // For example, 30 s ahead with 150 ms pacing gives a 30,150 ms wait.
    if (const auto allowed = ledger.nextAllowed(property, now)) {
        if (ledger.leftToday(property, now) == 0) {
            google::ApiVerdict v;
            v.problem = google::ApiProblem::RateLimited;
            v.outcome = google::ApiOutcome::TryLater;
            v.retryAt = *allowed;
            v.message = "Today's 2,000 inspections of this property are used up: the next one can start at "
                + indexnow::formatUtc(*allowed);
            endInspections(v);
            return;
        }
        // The minute's 600 are used: wait for the window to move on.
        m_waiting.start(static_cast<int>(std::chrono::milliseconds(*allowed - now).count()) + m_pacingMs);
        return;
    }
    std::int64_t row = 0;
    try {
        // Recorded before the request is sent, so the quota counts the inspection whatever the
        // answer; row ties the later result to this record.
        row = google::recordInspection(database(), property, next.toStdString(), now);
    } catch (const FileError& e) {
        endInspections(refusal(std::string(e.what()) + ": the inspections cannot be counted, so none is made"));
        return;
    }
    // Removed only after recording succeeds, so a failed record leaves the address among those
    // counted as not inspected.
    m_queue.removeFirst();
    m_inFlight = true;
    // The QPointer lets the answer tell that the console was destroyed meanwhile.
    QPointer<SearchConsole> self(this);
    const QByteArray body = QByteArray::fromStdString(
        google::inspectionBody(next.toStdString(), property, m_language.toStdString()));
    // run captures the run this request belongs to, so the answer can tell whether that run was
    // stopped or replaced.
    m_session.call("POST", address(m_session.endpoints().inspection), body, [self, next, row, run = m_run](const ApiResult& r) {
        if (!self)
            return;
        // Cleared first so that nextInspection(), reached again through the timer, may send.
        self->m_inFlight = false;
        std::optional<google::Inspection> result;
        google::ApiVerdict verdict = r.verdict;
        if (verdict.problem == google::ApiProblem::None) {
            // A success whose body does not parse becomes unreadable, a BadRequest, so the run
            // goes on.
            result = google::parseInspection(r.body.toStdString());
            if (!result)
                verdict = unreadable();
        }
        if (result) {
            try {
                google::recordInspectionResult(self->database(), row, *result);
            } catch (const FileError&) {
                // Shown all the same; the inspection still counts against the quota.
            }
        }
        // Emitted even when the run has ended, so every address that was sent gets its answer.
        emit self->inspected(next, verdict, result);
        // For example, an inspect() called while this request was out raised m_run, and its
        // nextInspection() returned on m_inFlight; restarting the timer here starts that newer
        // queue.
        if (self->m_run != run) {
            // Its run was stopped; a run started since waited for this answer.
            if (!self->m_queue.isEmpty())
                self->m_waiting.start(self->m_pacingMs);
            return;
        }
        // Sign-in, permission, API and quota problems hold for the rest too.
        if (verdict.problem != google::ApiProblem::None && verdict.problem != google::ApiProblem::BadRequest) {
            self->endInspections(verdict);
            return;
        }
        // The pacing sets the gap before the next address, whose own quota check still follows.
        self->m_waiting.start(self->m_pacingMs);
    });
}

} // namespace orlavo::net
