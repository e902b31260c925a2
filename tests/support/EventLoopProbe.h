// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Watches the window thread's event loop while long work runs beside it: the longest time
// between two of its turns, and the most processor time the thread itself spent between two
// turns (which other programs on the machine do not add to). Used by the responsiveness tests
// and the window benchmarks.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>

namespace kesto::testing {

// Processor time of the calling thread, in milliseconds.
inline double threadMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

class EventLoopProbe {
public:
    EventLoopProbe() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
    }

    void start() {
        m_clock.start();
        m_last = 0;
        m_lastBusy = threadMilliseconds();
        m_timer.start();
    }
    // Counts the time since the last turn too.
    void stop() {
        m_timer.stop();
        m_longestWaitMs = std::max(m_longestWaitMs, m_clock.elapsed() - m_last);
    }

    qint64 longestWaitMs() const { return m_longestWaitMs; }
    double longestWorkMs() const { return m_longestWorkMs; }
    const QElapsedTimer& clock() const { return m_clock; }

private:
    void turn() {
        const qint64 now = m_clock.elapsed();
        const double busy = threadMilliseconds();
        m_longestWaitMs = std::max(m_longestWaitMs, now - m_last);
        m_longestWorkMs = std::max(m_longestWorkMs, busy - m_lastBusy);
        m_last = now;
        m_lastBusy = busy;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_lastBusy = 0;
    qint64 m_longestWaitMs = 0;
    double m_longestWorkMs = 0;
};

} // namespace kesto::testing
