#include "net/chain_fetch.h"

#include "core/indexnow/http_answer.h"
#include "core/indexnow/url.h"
#include "core/site_check/redirects.h"
#include "net/one_shot_request.h"

namespace orlavo::net {

namespace {

std::string durationText(int ms)
{
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

bool isSuccess(int status) { return status >= 200 && status < 300; }

} // namespace

ChainFetch::ChainFetch(std::string address, FetchLimits limits, BodyWanted wanted, QObject* parent)
    : QObject(parent)
    , m_fetched{std::move(address)}
    , m_limits(std::move(limits))
    , m_wanted(std::move(wanted))
{
}

void ChainFetch::send()
{
    // Every address here passed the check a typed one does (siteOf, followRedirect).
    indexnow::UrlCheck check = indexnow::checkUrl(address());
    if (!check.url)
        return refuse(check.problem);
    // One limit for the whole answer: connecting, each wait, and all of it.
    const TimeLimits limits{m_limits.timeoutMs, m_limits.timeoutMs, m_limits.timeoutMs};
    OneShotRequest::send("GET", std::move(*check.url), {{"User-Agent", m_limits.userAgent.toStdString()}}, {},
                         static_cast<std::size_t>(m_limits.maxBodyBytes), limits, this,
                         [this](const HttpResult& r) { onAnswer(r); });
}

void ChainFetch::refuse(std::string why)
{
    m_result.failure = std::move(why);
    m_result.failureIsTemporary = false;
    emit done();
}

void ChainFetch::onAnswer(const HttpResult& r)
{
    const std::string timeLimit = "no complete answer within " + durationText(m_limits.timeoutMs);
    const bool timedOut = r.fault == indexnow::NetworkFault::Timeout;
    if (r.status == 0) {
        m_result.failure = timedOut ? timeLimit : r.faultText.toStdString();
        m_result.failureIsTemporary = true;
        emit done();
        return;
    }
    m_result.chain.push_back({address(), r.status});
    if (site_check::isRedirectStatus(r.status)) {
        const site_check::RedirectStep step = site_check::followRedirect(m_fetched, r.location.toStdString());
        if (!step.next)
            return refuse(step.problem);
        m_fetched.push_back(*step.next);
        emit redirected();
        return;
    }
    // A redirect, an error or a body not wanted: the head is all there is to know.
    if (isSuccess(r.status) && m_wanted(r.contentType)) {
        m_result.body = r.body;
        m_result.bodyCut = r.bodyCut;
        if (r.fault != indexnow::NetworkFault::None)
            m_result.unfinished = timedOut ? timeLimit : r.faultText.toStdString();
    }
    m_result.contentType = r.contentType;
    // Each header line apart: two X-Robots-Tag lines are two statements.
    m_result.robotsTags = indexnow::headerValues(r.headers, "X-Robots-Tag");
    m_result.links = indexnow::headerValues(r.headers, "Link");
    emit done();
}

} // namespace orlavo::net
