/*
 * Drives the IndexNow work over HttpClient and the database: key file checks, sitemap loading,
 * planning, and sending. A sitemap load goes one source at a time through the SitemapCollector in
 * m_collector. nextSitemap calls itself back until the collector has no next source, and then
 * emits sitemapLoaded. A send keeps its state in m_sending and starts by honouring any wait the
 * ledger records for the endpoint. nextKeyFile then checks each distinct key file, and nextRequest
 * posts or previews one batch at a time, writing each answer to the ledger. Each batch is reported
 * by requestDone exactly once, followed by one sendFinished. m_busy is true while work runs.
 */
#include "net/indexnow_service.h"

#include "core/files/file_error.h"
#include "core/indexnow/display_text.h"
#include "core/indexnow/key.h"
#include "core/indexnow/ledger.h"
#include "core/indexnow/page_choice.h"
#include "core/indexnow/url.h"
#include "core/site_check/check_store.h"
#include "core/store/database.h"
#include "core/store/page_state.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>

namespace orlavo::net {

using namespace orlavo::indexnow;

namespace {

// Endpoints answer in a few bytes; more is not read.
constexpr qint64 MaxAnswerBytes = 64 * 1024;

// Floored to whole seconds. The constructor sets m_now to this function, and every time the
// service uses comes through m_now.
Seconds systemNow() { return std::chrono::floor<std::chrono::seconds>(Clock::now()); }

// The prefix check ignores case. Any source without it is read as a local file.
bool isAddress(const QString& source)
{
    return source.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || source.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

IndexNowService::IndexNowService(store::Database& database, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_now(systemNow)
    , m_http(this)
{
}

IndexNowService::~IndexNowService() = default;

// Redirects are reported, not followed, so a key file that points elsewhere is judged from its
// 3xx. The HttpResult is copied into a FetchedKeyFile, and judgeKeyFile weighs it with the
// expected key and the address asked for.
void IndexNowService::checkKeyFile(const QString& address, const std::string& key)
{
    m_busy = true;
    emit progress(tr("Fetching %1").arg(address), 0, 1);
    const std::string at = address.toStdString();
    m_http.get(QUrl(address), MaxKeyFileBytes, HttpClient::Redirects::Report,
               [this, at, key](const HttpResult& r) {
                   FetchedKeyFile f;
                   f.fault = r.fault;
                   f.faultText = r.faultText.toStdString();
                   f.status = r.status;
                   f.location = r.location.toStdString();
                   f.contentType = r.contentType.toStdString();
                   f.body = r.body.toStdString();
                   f.bodyCut = r.bodyCut;
                   m_busy = false;
                   emit progress({}, 1, 1);
                   emit keyFileChecked(QString::fromStdString(at), judgeKeyFile(f, key, at));
               });
}

void IndexNowService::loadSitemap(const QString& source)
{
    m_busy = true;
    // Any earlier collector is replaced, and the new one supplies the sources in turn.
    m_collector = std::make_unique<SitemapCollector>(source.toStdString());
    nextSitemap();
}

// The Pages view compares each page's sitemap date with when it was last taken.
void IndexNowService::keepSitemapDates(const UrlSource& source, QStringList& problems)
{
    if (std::none_of(source.lastModified.begin(), source.lastModified.end(), [](const auto& d) { return d.has_value(); }))
        return;
    std::vector<std::optional<std::int64_t>> dates;
    dates.reserve(source.lastModified.size());
    for (const std::optional<Seconds>& d : source.lastModified)
        dates.push_back(d ? std::optional<std::int64_t>(d->time_since_epoch().count()) : std::nullopt);
    try {
        store::recordSitemapDates(database(), source.urls, dates, m_now().time_since_epoch().count());
    } catch (const FileError& e) {
        problems << tr("The sitemap's dates were not kept: %1").arg(QString::fromStdString(e.what()));
    }
}

// Handles one source per call. When none are left, the pages move into m_loaded, their loc strings
// moved rather than copied. The dates are kept before the collector is reset, and then
// sitemapLoaded is emitted.
void IndexNowService::nextSitemap()
{
    const std::optional<std::string> next = m_collector->next();
    if (!next) {
        m_loaded = {};
        UrlSource& source = m_loaded;
        std::vector<SitemapEntry> pages = m_collector->takePages();
        source.urls.reserve(pages.size());
        source.lastModified.reserve(pages.size());
        for (SitemapEntry& e : pages) {
            source.urls.push_back(std::move(e.loc));
            source.lastModified.push_back(e.lastModified);
        }
        // The emptied entries are released before the rest of the summary is built.
        pages = {};
        for (const std::string& f : m_collector->readForms())
            source.readForms << QString::fromStdString(f);
        QStringList problems;
        for (const std::string& p : m_collector->problems())
            problems << QString::fromStdString(p);
        keepSitemapDates(source, problems);
        m_collector.reset();
        m_busy = false;
        emit progress({}, 1, 1);
        emit sitemapLoaded(source, problems);
        return;
    }
    const QString address = QString::fromStdString(*next);
    emit progress(tr("Reading sitemap %1").arg(address), 0, 0);
    if (!isAddress(address)) {
        try {
            m_collector->add(readSitemapFile(*next));
        } catch (const SitemapError& e) {
            m_collector->fail(e.what());
        }
        // Back to the event loop between files, so the window stays live.
        QTimer::singleShot(0, this, &IndexNowService::nextSitemap);
        return;
    }
    // Followed hops are each vetted by HttpClient against fetchProblem.
    m_http.get(QUrl(address), static_cast<qint64>(MaxSitemapBytes), HttpClient::Redirects::Follow,
               [this, at = *next](const HttpResult& r) {
                   // The name a message gives: where it was asked for, and where it came from.
                   std::string name = shownAddress(at);
                   const std::string from = r.finalUrl.toString(QUrl::FullyEncoded).toStdString();
                   // When an http address ends at an https one, for example, the name carries
                   // both.
                   if (!from.empty() && from != at)
                       name += " (redirected to " + shownAddress(from) + ")";
                   // A body over the bound is reported first, then no answer, then a redirect that
                   // stopped, then any other status but 200. A 200 answer is parsed, and a parse
                   // error becomes the collector's failure for that source.
                   if (r.bodyCut)
                       m_collector->fail("The sitemap " + name + " is larger than 50 MB; the sitemap "
                                         "protocol allows 50 MB per file: split it.");
                   else if (r.status == 0)
                       m_collector->fail("The sitemap " + name + " could not be fetched ("
                                         + r.faultText.toStdString() + ").");
                   else if (r.status >= 300 && r.status < 400) {
                       // Qt stops before hops it cannot follow (another scheme): say where it led.
                       const QUrl to = r.finalUrl.resolved(QUrl(r.location));
                       const QString why = fetchProblem(to);
                       m_collector->fail("The sitemap " + name + " could not be fetched: redirected (status "
                                         + std::to_string(r.status) + ") to " + shownAddress(to.toString().toStdString())
                                         + (why.isEmpty() ? std::string(", which was not followed")
                                                          : ", which is not fetched: " + why.toStdString())
                                         + ".");
                   } else if (r.status != 200)
                       m_collector->fail("The sitemap " + name + " could not be fetched (status "
                                         + std::to_string(r.status) + ").");
                   else {
                       try {
                           m_collector->add(parseSitemap({r.body.constData(), static_cast<std::size_t>(r.body.size())}, name), name);
                       } catch (const SitemapError& e) {
                           m_collector->fail(e.what());
                       }
                   }
                   // Called straight from the answer, because the answer itself already arrives
                   // from the event loop.
                   nextSitemap();
               });
}

// The site checks are loaded only when not-ready pages are to be excluded. If loading them fails,
// an empty store is used and the failure is noted. beforeExclude captures problem by reference, so
// it works only while planRequests runs. It loads the ledger for just the addresses being planned
// and puts any ledger error in front of the earlier one. exclude finds a URL's date by its index,
// and an index past the dates gives no date.
Plan IndexNowService::plan(UrlSource source, const SendChoice& choice, QString* ledgerProblem) const
{
    auto ledger = std::make_shared<LedgerIndex>();
    QString problem;
    auto checked = std::make_shared<site_check::CheckStore>();
    if (!choice.includeNotReady) {
        try {
            *checked = site_check::CheckStore::load(database());
        } catch (const FileError& e) {
            problem = QString::fromStdString(e.what());
        }
    }
    PlanOptions options;
    options.keyLocation = choice.keyLocation;
    // Only the addresses that will be sent are looked up, however many the database knows.
    options.beforeExclude = [this, ledger, &problem](const std::vector<std::string_view>& urls) {
        try {
            ledger->load(database(), urls);
        } catch (const FileError& e) {
            problem = QString::fromStdString(e.what()) + (problem.isEmpty() ? QString() : QStringLiteral("; ") + problem);
        }
    };
    const Seconds now = m_now();
    auto dates = std::make_shared<std::vector<std::optional<Seconds>>>(std::move(source.lastModified));
    const ChoiceRules rules{choice.insist, choice.onlyChanged, choice.insistHint, choice.includeNotReady,
                            choice.includeNotReadyHint, {}};
    options.exclude = [ledger, checked, dates, now, rules](const std::string& url, std::size_t index) {
        const std::optional<Seconds> date = index < dates->size() ? (*dates)[index] : std::nullopt;
        return choiceExclusion(ledger->lastReceived(url), url, date, now, *checked, rules);
    };
    Plan made = planRequests(std::move(source.urls), options);
    if (ledgerProblem)
        *ledgerProblem = problem;
    return made;
}

// held gets one slot per batch, used only in Preview. If loading the waits fails, the failure is
// added to the problems and the send goes on as if no wait were recorded. While a wait is active,
// every batch is held back as TryLater, and nextRequest then finds them all done and finishes.
// keyFiles gets one entry per batch, in batch order; a batch whose first URL does not parse uses
// the batch host.
void IndexNowService::send(const std::string& endpoint, Plan plan, const SendChoice& choice, Mode mode)
{
    m_busy = true;
    m_sending = std::make_unique<Sending>();
    m_sending->endpoint = endpoint;
    m_sending->mode = mode;
    m_sending->choice = choice;
    m_sending->batches = std::move(plan.batches);
    m_sending->done.assign(m_sending->batches.size(), false);
    m_sending->held.resize(m_sending->batches.size());

    // An endpoint that asked to wait is not asked again before that time.
    LedgerIndex ledger;
    try {
        ledger.loadWaits(database());
    } catch (const FileError& e) {
        m_sending->problems << QString::fromStdString(e.what());
    }
    if (const std::optional<Seconds> until = ledger.waitUntil(endpoint, m_now())) {
        const AnswerClass cause = ledger.waitCause(endpoint);
        holdBackRest({cause, Outcome::TryLater,
                      (cause == AnswerClass::TooManyRequests
                           ? "Not sent: this endpoint asked to wait until "
                           : "Not sent: this endpoint gave no usable answer to an earlier request; it is not "
                             "asked again before ")
                          + formatUtc(*until) + " (UTC); try again then or choose another endpoint.",
                      until},
                     false);
        nextRequest();
        return;
    }
    for (const Batch& b : m_sending->batches) {
        const std::optional<Url> first = checkUrl(b.urls.front()).url;
        m_sending->keyFiles.push_back(keyFileAddress(first ? origin(*first) : b.host, choice.key, choice.keyLocation));
    }
    nextKeyFile();
}

// Skips any address met at an earlier index, so keyFiles [A, B, A] checks A, then B, and skips the
// last A. Once all are checked, or after a cancel, control passes to nextRequest. The connection
// removes itself on the first keyFileChecked. A failed key file marks every pending batch that
// uses it: refused at once when sending, or stored in held when previewing. m_busy is set again
// because checkKeyFile's answer clears it.
void IndexNowService::nextKeyFile()
{
    Sending& s = *m_sending;
    // Each key file once, in the order of the requests.
    while (s.nextKeyFile < s.keyFiles.size()
           && std::find(s.keyFiles.begin(), s.keyFiles.begin() + static_cast<std::ptrdiff_t>(s.nextKeyFile),
                        s.keyFiles[s.nextKeyFile]) != s.keyFiles.begin() + static_cast<std::ptrdiff_t>(s.nextKeyFile))
        ++s.nextKeyFile;
    if (s.nextKeyFile >= s.keyFiles.size() || s.cancelled) {
        nextRequest();
        return;
    }
    const QString address = QString::fromStdString(s.keyFiles[s.nextKeyFile++]);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &IndexNowService::keyFileChecked, this,
                          [this, connection](const QString& at, const KeyFileVerdict& verdict) {
        disconnect(*connection);
        Sending& s = *m_sending;
        if (!verdict.usable()) {
            const AnswerVerdict why{AnswerClass::KeyNotValid, Outcome::Refused,
                                    "Not sent: " + verdict.summary(), std::nullopt};
            for (std::size_t i = 0; i < s.batches.size(); ++i) {
                if (s.done[i] || s.keyFiles[i] != at.toStdString())
                    continue;
                if (s.mode == Mode::Preview) {
                    s.held[i] = why; // told in the plan's order
                    continue;
                }
                s.done[i] = true;
                emit requestDone(row(i, false, 0, why));
            }
        }
        m_busy = true;
        nextKeyFile();
    });
    checkKeyFile(address, s.choice.key);
}

// Builds the requestDone row for a batch from the endpoint and the batch's host and URL count.
RequestResult IndexNowService::row(std::size_t batch, bool sent, int status, AnswerVerdict verdict) const
{
    const Batch& b = m_sending->batches[batch];
    RequestResult r;
    r.endpoint = m_sending->endpoint;
    r.host = b.host;
    r.urlCount = b.urls.size();
    r.sent = sent;
    r.status = status;
    r.verdict = std::move(verdict);
    r.batch = batch;
    return r;
}

// Marks and reports every pending batch from s.next on. With sameHostOnly, only batches with the
// same host as the last one started are held. Suppose the hosts are [a, a, b] and batch 0 is
// refused: s.next is 1, so batch 1 is held and batch 2 is still sent. When s.next is 0 the host is
// empty.
void IndexNowService::holdBackRest(const AnswerVerdict& why, bool sameHostOnly)
{
    Sending& s = *m_sending;
    const std::string host = s.next > 0 ? s.batches[s.next - 1].host : std::string();
    for (std::size_t i = s.next; i < s.batches.size(); ++i) {
        if (s.done[i] || (sameHostOnly && s.batches[i].host != host))
            continue;
        s.done[i] = true;
        emit requestDone(row(i, false, 0, why));
    }
}

// Only sets a flag. A request already out completes, and the flag takes effect in the next
// nextKeyFile or nextRequest.
void IndexNowService::cancel()
{
    if (m_sending)
        m_sending->cancelled = true;
}

// Skips batches already reported. A cancel holds back every batch still pending and jumps to the
// end. The problems are copied before m_sending is reset, because s refers into it. In Preview
// nothing is posted: each batch is reported with its request body or its held verdict, and the
// next batch follows on the event loop.
void IndexNowService::nextRequest()
{
    Sending& s = *m_sending;
    while (s.next < s.batches.size() && s.done[s.next])
        ++s.next;
    if (s.cancelled && s.next < s.batches.size()) {
        holdBackRest({AnswerClass::NetworkError, Outcome::TryLater, "Not sent: cancelled.", std::nullopt}, false);
        s.next = s.batches.size();
    }
    if (s.next >= s.batches.size()) {
        const QStringList problems = s.problems;
        m_sending.reset();
        m_busy = false;
        emit progress({}, 1, 1);
        emit sendFinished(problems);
        return;
    }
    const std::size_t index = s.next++;
    s.done[index] = true;
    const Batch& batch = s.batches[index];
    if (s.mode == Mode::Preview) {
        if (s.held[index]) {
            emit requestDone(row(index, false, 0, *s.held[index]));
        } else {
            RequestResult ready = row(index, false, 0, {AnswerClass::Received, Outcome::Received, "Ready to send.", std::nullopt});
            ready.ready = true;
            ready.body = requestBody(batch, s.choice.key, s.choice.keyLocation);
            emit requestDone(ready);
        }
        QTimer::singleShot(0, this, &IndexNowService::nextRequest);
        return;
    }
    emit progress(tr("Sending %1 of %2").arg(QString::fromStdString(counted(batch.urls.size(), "address", "addresses")),
                                              QString::fromStdString(batch.host)),
                  static_cast<int>(index), static_cast<int>(s.batches.size()));
    const std::string body = requestBody(batch, s.choice.key, s.choice.keyLocation);
    // The callback captures the index, not the Sending, and looks m_sending up again when the
    // answer comes. The answer is recorded in the ledger with a digest per URL; if writing fails,
    // that is noted and the send goes on.
    m_http.postJson(s.endpoint, QByteArray::fromStdString(body), MaxAnswerBytes,
                    [this, index](const HttpResult& r) {
                        Sending& s = *m_sending;
                        const Batch& batch = s.batches[index];
                        const Seconds now = m_now();
                        const AnswerVerdict verdict = classifyAnswer(r.status, r.retryAfter.toStdString(),
                                                                     r.faultText.toStdString(), now);
                        LedgerRecord record;
                        record.time = now;
                        record.endpoint = s.endpoint;
                        record.host = batch.host;
                        record.urlCount = batch.urls.size();
                        record.status = r.status;
                        record.answerClass = verdict.answerClass;
                        record.retryAt = verdict.retryAt;
                        record.urlDigests.reserve(batch.urls.size());
                        for (const std::string& url : batch.urls)
                            record.urlDigests.push_back(urlDigest(url));
                        try {
                            recordSend(database(), record, batch.urls);
                        } catch (const FileError& e) {
                            s.problems << QString::fromStdString(e.what()) + tr(": this request is not in the ledger.");
                        }
                        emit requestDone(row(index, true, r.status, verdict));
                        // TryLater holds back every remaining batch for every host, and the
                        // message depends on whether the endpoint asked to wait (status 429 or a
                        // Retry-After line). Refused holds back only the remaining batches for the
                        // same host.
                        if (verdict.outcome == Outcome::TryLater)
                            holdBackRest({verdict.answerClass, Outcome::TryLater,
                                          (r.status == 429 || !r.retryAfter.trimmed().isEmpty()
                                               ? std::string("Not sent: the endpoint asked to wait after an earlier request; ")
                                               : std::string("Not sent: an earlier request got no usable answer; "))
                                              + "try again after " + formatUtc(*verdict.retryAt) + " (UTC).",
                                          verdict.retryAt},
                                         false);
                        else if (verdict.outcome == Outcome::Refused)
                            holdBackRest({verdict.answerClass, Outcome::Refused,
                                          "Not sent: an earlier request for this host was refused; "
                                          "fix that first.",
                                          std::nullopt},
                                         true);
                        nextRequest();
                    });
}

} // namespace orlavo::net
