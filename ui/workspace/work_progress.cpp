/*
 * Turns the count of work done and the time since start into a status line, with the time left
 * estimated from the pace so far.
 */
#include "ui/workspace/work_progress.h"

#include <QObject>

namespace orlavo::ui {

QString timeLeftText(qint64 ms)
{
    if (ms < 0)
        return {};
    // Rounds up to whole seconds, and minutes round up too: 1 ms shows as 1 s, and 61 s as 2 min.
    const qint64 s = (ms + 999) / 1000;
    return s < 60 ? QObject::tr("about %1 s left").arg(s) : QObject::tr("about %1 min left").arg((s + 59) / 60);
}

void WorkProgress::start(int total)
{
    m_total = total;
    m_clock.start();
}

QString WorkProgress::line(int done, const QString& what) const
{
    QString text = QObject::tr("%1 of %2 %3").arg(done).arg(m_total).arg(what);
    // Nothing done yet says nothing of the pace.
    if (done > 0 && done < m_total && m_clock.isValid())
        text += QStringLiteral("; ") + timeLeftText(m_clock.elapsed() * (m_total - done) / done);
    return text;
}

} // namespace orlavo::ui
