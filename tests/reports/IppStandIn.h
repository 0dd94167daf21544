#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A print server of its own for tests: it speaks just enough IPP over HTTP on 127.0.0.1 for
// libcups to list printers, name the default one, create a job and send it a raw document, and
// it records every document's bytes. The program's libcups is pointed at it while it lives.
class IppStandIn
{
public:
    struct Job
    {
        QString printer;
        QString title;
        QString format;
        QByteArray data;
    };

    IppStandIn(QStringList printers, QString defaultPrinter);
    ~IppStandIn();
    IppStandIn(const IppStandIn &) = delete;
    IppStandIn &operator=(const IppStandIn &) = delete;

    bool isListening() const { return m_listener >= 0; }
    QList<Job> jobs() const;
    int cancelledJobs() const { return m_cancelled; }
    // Documents are refused (the job is taken, its document fails).
    void refuseDocuments(bool refuse) { m_refuseDocuments = refuse; }

private:
    void serve();
    void serveConnection(int socket);
    QByteArray answer(const QByteArray &request);

    QStringList m_printers;
    QString m_default;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::vector<std::thread> m_connections;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_refuseDocuments{false};
    std::atomic<int> m_cancelled{0};
    mutable std::mutex m_mutex;
    QList<Job> m_jobs;
    int m_nextJob = 1;
};
