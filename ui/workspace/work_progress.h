#pragma once

#include <QElapsedTimer>
#include <QString>

namespace orlavo::ui {

// "about 12 s left", "about 3 min left"; empty for a negative time (not known).
QString timeLeftText(qint64 ms);

// How far a batch of work has come, for the workspace's status line: the
// count done and the time left, told from the pace so far.
class WorkProgress
{
public:
    void start(int total);
    // "3 of 20 requests sent; about 40 s left"; `done` is the count so far,
    // `what` says what is counted ("requests sent").
    QString line(int done, const QString& what) const;
    int total() const { return m_total; }

private:
    QElapsedTimer m_clock;
    int m_total = 0;
};

} // namespace orlavo::ui
