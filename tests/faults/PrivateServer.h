#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A PostgreSQL server of one test binary alone, on 127.0.0.1 (user postgres, no password), so
// that a test may restart it without cutting off the tests of other binaries that share the
// run's server. Stopped and removed when destroyed.
class PrivateServer
{
public:
    PrivateServer() = default;
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    bool start(QString *error);
    // A fast restart: every session is ended, and the server answers again on the same port.
    bool restart(QString *error);
    // "127.0.0.1:port"
    QString address() const;

private:
    bool runPgCtl(const QStringList &arguments, QString *error);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_bin;
    int m_port = 0;
    bool m_running = false;
};
