/*
 * Carries out the FTP operations of one site over a single CurlHandle that every call reuses. Each
 * public call first checks its paths, then builds a CurlTransfer on that handle, adds the FTP-only
 * options and any list of protocol commands, and runs it. Failures on the local file are then
 * rewritten into messages that name that file. The options and command lists go onto the shared
 * easy handle after the transfer is built on it. A command list is freed after perform returns,
 * while the transfer, whose destructor clears the handle's options, still exists. Downloads pass
 * through QSaveFile, so a failed transfer leaves the earlier local file in place.
 */
#include "core/net/FtpClient.h"

#include "core/net/CurlTransfer.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Copies the path and turns each backslash into "/", so "pub\new\a.txt" becomes "pub/new/a.txt";
// everything else, including a leading "/", is kept as given.
QString sitePath(const QString &path)
{
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// A failed result for checks made before anything is sent; only failure and error are set, the
// other fields keep NetResult's defaults.
NetResult refused(NetFailure failure, const QString &error)
{
    NetResult result;
    result.failure = failure;
    result.error = error;
    return result;
}

NetResult badPath(const QString &path)
{
    // simplified() collapses each run of whitespace, CR and LF included, into one space, so a
    // refused path cannot break the message over several lines.
    return refused(NetFailure::BadInput,
                   QStringLiteral("Geçersiz dosya yolu: ") + QString(path).simplified());
}

// The slist of commands; the caller frees it.
curl_slist *commandList(const QStringList &commands)
{
    // An empty command list leaves the slist null, which callers test before setting
    // CURLOPT_QUOTE; curl_slist_append copies each string, so the temporary UTF-8 bytes may go
    // away.
    curl_slist *list = nullptr;
    for (const QString &command : commands)
        list = curl_slist_append(list, command.toUtf8().constData());
    return list;
}

// The folders leading to a file, shortest first: "a/b/c.txt" gives "a" and "a/b".
QStringList parentFolders(const QString &path)
{
    // Trace for "/a/b/c.txt": parts are "", "a", "b", "c.txt"; folder starts as "/", the empty
    // part is skipped, giving "/a" then "/a/b". The last part, the file name, is never added, and
    // empty parts from "a//b" add nothing.
    QStringList folders;
    const QStringList parts = path.split(QLatin1Char('/'));
    QString folder = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts.at(i).isEmpty())
            continue;
        folder += parts.at(i);
        folders.append(folder);
        folder += QLatin1Char('/');
    }
    return folders;
}

// Passive binary transfers over IPv4 that never change folder, so that protocol commands
// always run in the start folder.
void setFtpOptions(CURL *curl)
{
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    // With NOCWD libcurl sends one command on the whole path instead of changing folder, so quote
    // commands such as MKD resolve relative paths from the start folder; TRANSFERTEXT 0 keeps
    // transfers binary.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
}

} // namespace

FtpClient::FtpClient(const FtpSite &site, const NetOptions &options)
    : m_site(site)
    , m_options(options)
    , m_handle(std::make_unique<CurlHandle>())
{
    // The site's credentials replace whatever the given options held, even when they are empty;
    // the options contribute only the other settings.
    m_options.credentials = site.credentials;
}

FtpClient::~FtpClient() = default;

NetOptions FtpClient::defaultOptions()
{
    NetOptions options;
    options.connectTimeoutSeconds = 15;
    options.totalTimeoutSeconds = 0;
    options.idleTimeoutSeconds = 15;
    return options;
}

QString FtpClient::address() const
{
    return QStringLiteral("ftp://%1:%2").arg(m_site.host).arg(m_site.port);
}

QUrl FtpClient::urlOf(const QString &path, bool folder) const
{
    // Trace: "pub" with folder set gives path "/pub/", the empty path gives "/"; the trailing "/"
    // makes libcurl treat the address as a folder. A path already beginning with "/" ends up with
    // two leading slashes.
    QString p = sitePath(path);
    if (folder && !p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(m_site.host);
    url.setPort(m_site.port);
    url.setPath(QLatin1Char('/') + p);
    return url;
}

NetResult FtpClient::command(const QStringList &commands)
{
    // Every command becomes its own protocol line, so a CR, LF or NUL in any of them refuses the
    // whole call before connecting.
    for (const QString &c : commands) {
        if (HasControlCharacters(c))
            return badPath(c);
    }
    CurlTransfer transfer(*m_handle, urlOf(QString(), true), m_options);
    setFtpOptions(m_handle->get());
    curl_slist *list = commandList(commands);
    // NOBODY keeps libcurl from fetching anything from the start folder, so the run is only the
    // log-in plus the quote commands; with an empty list nothing is set and only the log-in
    // happens.
    curl_easy_setopt(m_handle->get(), CURLOPT_NOBODY, 1L);
    if (list)
        curl_easy_setopt(m_handle->get(), CURLOPT_QUOTE, list);
    QByteArray ignored;
    // Whatever data the server still sends lands in this buffer and is thrown away.
    transfer.collectBody(&ignored);
    NetResult result = transfer.perform();
    curl_slist_free_all(list);
    return result;
}

NetResult FtpClient::connect()
{
    return command({});
}

NetResult FtpClient::get(const QString &remotePath, const QString &localFile)
{
    const QString remote = sitePath(remotePath);
    // An empty remote path would name the start folder itself, so it is refused.
    if (remote.isEmpty() || HasControlCharacters(remote))
        return badPath(remote);
    QSaveFile file(localFile);
    if (!file.open(QIODevice::WriteOnly))
        return refused(NetFailure::Local, QStringLiteral("Yerel dosya yazılamadı: ") + localFile);
    CurlTransfer transfer(*m_handle, urlOf(remote, false), m_options);
    setFtpOptions(m_handle->get());
    transfer.writeTo(&file);
    NetResult result = transfer.perform();
    if (!result.ok) {
        // cancelWriting discards the temporary file; the local file keeps its earlier content.
        file.cancelWriting();
        if (result.failure == NetFailure::Local)
            result.error = QStringLiteral("Yerel dosya yazılamadı: ") + localFile;
        return result;
    }
    // Even after a complete download, replacing the local file can still fail, and that is
    // reported as a local failure.
    if (!file.commit())
        return refused(NetFailure::Local, QStringLiteral("Yerel dosya yazılamadı: ") + localFile);
    return result;
}

NetResult FtpClient::put(const QString &localFile, const QString &remotePath, bool createFolders)
{
    const QString remote = sitePath(remotePath);
    // A path ending in "/" names a folder, not a file to write, so it is refused like an empty
    // one.
    if (remote.isEmpty() || remote.endsWith(QLatin1Char('/')) || HasControlCharacters(remote))
        return badPath(remote);
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return refused(NetFailure::Local, QStringLiteral("Yerel dosya okunamadı: ") + localFile);
    CurlTransfer transfer(*m_handle, urlOf(remote, false), m_options);
    setFtpOptions(m_handle->get());
    curl_slist *folders = nullptr;
    if (createFolders) {
        QStringList commands;
        for (const QString &folder : parentFolders(remote))
            commands.append(QStringLiteral("*MKD ") + folder);
        folders = commandList(commands);
        if (folders)
            curl_easy_setopt(m_handle->get(), CURLOPT_QUOTE, folders);
    }
    // The size comes from the open file, so libcurl announces the upload's length up front.
    transfer.readFrom(&file, file.size());
    NetResult result = transfer.perform();
    curl_slist_free_all(folders);
    if (result.failure == NetFailure::Local)
        result.error = QStringLiteral("Yerel dosya okunamadı: ") + localFile;
    return result;
}

NetResult FtpClient::runListing(const QString &folder, const char *verb, QByteArray *listing)
{
    CurlTransfer transfer(*m_handle, urlOf(folder, true), m_options);
    setFtpOptions(m_handle->get());
    // The custom request replaces libcurl's own listing command with the given verb (MLSD or LIST)
    // on the folder address.
    curl_easy_setopt(m_handle->get(), CURLOPT_CUSTOMREQUEST, verb);
    listing->clear();
    transfer.collectBody(listing);
    NetResult result = transfer.perform();
    // A 550 reply to the listing is reported as a missing folder, using the address that perform
    // filled into result.url.
    if (!result.ok && result.status == 550) {
        result.failure = NetFailure::NotFound;
        result.error = QStringLiteral("Sunucuda böyle bir klasör yok: ") + result.url;
    }
    return result;
}

NetResult FtpClient::list(const QString &remoteFolder, QList<FtpEntry> *entries)
{
    entries->clear();
    const QString folder = sitePath(remoteFolder);
    if (HasControlCharacters(folder))
        return badPath(folder);
    QByteArray listing;
    NetResult result = runListing(folder, "MLSD", &listing);
    bool machineFormat = true;
    // A server without MLSD answers "not understood" or "not implemented".
    if (!result.ok
        && (result.status == 500 || result.status == 501 || result.status == 502
            || result.status == 504)) {
        // runListing clears the buffer first, so any MLSD error text does not mix with the LIST
        // output.
        result = runListing(folder, "LIST", &listing);
        machineFormat = false;
    }
    if (result.ok)
        *entries = ParseFtpListing(listing, machineFormat);
    // The raw listing is handed back even when the call failed or parsing dropped lines.
    result.body = listing;
    return result;
}

NetResult FtpClient::rename(const QString &from, const QString &to)
{
    const QString source = sitePath(from);
    const QString target = sitePath(to);
    // Control characters are checked later by command, which sees the RNFR and RNTO lines; the
    // message names whichever path is empty.
    if (source.isEmpty() || target.isEmpty())
        return badPath(source.isEmpty() ? source : target);
    return command({QStringLiteral("RNFR ") + source, QStringLiteral("RNTO ") + target});
}

NetResult FtpClient::makeFolder(const QString &remoteFolder)
{
    const QString folder = sitePath(remoteFolder);
    if (folder.isEmpty())
        return badPath(folder);
    // Without a leading "*", a folder that already exists makes this call fail.
    return command({QStringLiteral("MKD ") + folder});
}
