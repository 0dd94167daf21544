#pragma once

#include "core/net/FtpListing.h"
#include "core/net/NetTransfer.h"

#include <QStringList>

#include <memory>

class CurlHandle;

struct FtpSite
{
    QString host;
    int port = 21;
    NetCredentials credentials;
};

// An FTP site of the program (the update site): passive, binary transfers over IPv4. The
// client logs in on its first call and keeps the control connection for the calls that follow.
// Remote paths use "/" (a backslash is taken as "/") and are relative to the account's start
// folder unless they begin with "/"; every path stays in the start folder's command line (the
// client never changes folder), and a path holding CR, LF or NUL is refused before anything
// is sent. Downloads replace the local file only once the whole file has arrived.
class FtpClient
{
public:
    explicit FtpClient(const FtpSite &site, const NetOptions &options = defaultOptions());
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Connection time-out 15 s, no limit on a whole transfer, 15 s without progress stops it.
    static NetOptions defaultOptions();

    // Connects and logs in.
    NetResult connect();
    NetResult get(const QString &remotePath, const QString &localFile);
    // Sends the file (replacing a remote file of that name); with `createFolders` the missing
    // folders of the remote path are made first.
    NetResult put(const QString &localFile, const QString &remotePath, bool createFolders = false);
    // The entries of a remote folder (MLSD, or LIST where the server has no MLSD).
    NetResult list(const QString &remoteFolder, QList<FtpEntry> *entries);
    NetResult rename(const QString &from, const QString &to);
    NetResult makeFolder(const QString &remoteFolder);

    // "ftp://host:port", for messages (no user).
    QString address() const;

private:
    QUrl urlOf(const QString &path, bool folder) const;
    // Protocol commands sent after the log-in; a leading "*" lets a failing command pass.
    NetResult command(const QStringList &commands);
    NetResult runListing(const QString &folder, const char *verb, QByteArray *listing);

    FtpSite m_site;
    NetOptions m_options;
    std::unique_ptr<CurlHandle> m_handle;
};
