#pragma once

#include <QList>
#include <QThread>

#include <functional>

// Runs `work` on `threads` threads at once (each given its index) and waits for all of them.
inline void RunAtOnce(int threads, const std::function<void(int index)> &work)
{
    QList<QThread *> running;
    for (int t = 0; t < threads; ++t)
        running.append(QThread::create(work, t));
    for (QThread *thread : running)
        thread->start();
    for (QThread *thread : running) {
        thread->wait();
        delete thread;
    }
}
