/*
 * Runs FtpClient against a real FTP server started for each test from Python's pyftpdlib on a free
 * loopback port. The server has one account whose writable root is a temporary folder, and the
 * tests are skipped when the module is missing. SetUp launches the server and polls the port until
 * it accepts connections, and TearDown stops it. The tests compare bytes on both sides through the
 * site and local temporary folders, covering upload, listing, download, folder making, renaming,
 * the failure kinds in NetResult, and the refusal of paths with line breaks.
 */
#include "core/net/FtpClient.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");
const QString User = QStringLiteral("guncelle");
const QString Password = QStringLiteral("Ftp-Gizli.77");

bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes, so a comparison fails instead of the test
    // aborting.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are made first so that nested paths can be planted.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT inside a void helper returns only from the helper, not from the test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// A local pyftpdlib server with one writable account, its folder and a local folder.
class FtpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Importing the module in a child Python exits non-zero when pyftpdlib is absent.
        if (QProcess::execute(Python, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")})
            != 0)
            GTEST_SKIP() << "pyftpdlib is not installed for " << Python.toStdString();
        m_port = FreeLoopbackPort();
        // pyftpdlib gets the interface, the port, write permission, the root folder, and the user
        // and password.
        m_server.start(Python,
                       {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                        QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_port),
                        QStringLiteral("-w"), QStringLiteral("-d"), m_site.path(),
                        QStringLiteral("-u"), User, QStringLiteral("-P"), Password});
        ASSERT_TRUE(m_server.waitForStarted(5000));
        // waitForStarted only means the process is running, and the listener comes later. The port
        // is polled up to 100 times at 50 ms, about five seconds.
        for (int i = 0; i < 100 && !accepts(m_port); ++i)
            QThread::msleep(50);
        ASSERT_TRUE(accepts(m_port)) << "the FTP server did not start";
    }
    void TearDown() override
    {
        // A skipped SetUp never started the server, so it is NotRunning here. Otherwise the server
        // is asked to terminate, killed if it has not finished after three seconds, and waited for
        // again.
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(3000))
                m_server.kill();
            m_server.waitForFinished(3000);
        }
    }

    // A different password can be passed to test a failed login.
    FtpSite site(const QString &password = Password) const
    {
        return {QStringLiteral("127.0.0.1"), m_port, {User, password}};
    }
    QString sitePath(const QString &relative) const { return m_site.filePath(relative); }
    QString localPath(const QString &relative) const { return m_local.filePath(relative); }

    // m_site is the server root and m_local stands in for the client's own disk.
    QTemporaryDir m_site;
    QTemporaryDir m_local;
    QProcess m_server;
    int m_port = 0;
};

TEST_F(FtpClientTest, PutListAndGetMoveTheSameBytes)
{
    // UTF-8 Turkish text, CRLF, 70000 control bytes and a 0xff byte would change under any
    // text-mode conversion or truncation.
    const QByteArray bytes = QByteArray("RAPOR ŞABLONU\r\n") + QByteArray(70000, '\x01') + "\xff";
    writeFile(localPath(QStringLiteral("F101.rpr")), bytes);
    FtpClient ftp(site());
    ASSERT_TRUE(ftp.connect().ok);

    const NetResult sent
        = ftp.put(localPath(QStringLiteral("F101.rpr")), QStringLiteral("RPR\\ALT/F101.rpr"), true);
    ASSERT_TRUE(sent.ok) << sent.error.toStdString();
    EXPECT_EQ(fileBytes(sitePath(QStringLiteral("RPR/ALT/F101.rpr"))), bytes);

    QList<FtpEntry> entries;
    ASSERT_TRUE(ftp.list(QStringLiteral("RPR/ALT"), &entries).ok);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().name, QStringLiteral("F101.rpr"));
    EXPECT_FALSE(entries.first().isFolder);
    EXPECT_EQ(entries.first().size, bytes.size());
    EXPECT_TRUE(entries.first().modified.isValid());
    // An empty path lists the root, which holds only the RPR folder just made.
    ASSERT_TRUE(ftp.list(QString(), &entries).ok);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().name, QStringLiteral("RPR"));
    EXPECT_TRUE(entries.first().isFolder);

    const NetResult got
        = ftp.get(QStringLiteral("RPR/ALT/F101.rpr"), localPath(QStringLiteral("geldi.rpr")));
    ASSERT_TRUE(got.ok) << got.error.toStdString();
    EXPECT_EQ(fileBytes(localPath(QStringLiteral("geldi.rpr"))), bytes);
}

TEST_F(FtpClientTest, FoldersAreMadeAndFilesRenamedFromTheStartFolder)
{
    writeFile(sitePath(QStringLiteral("RPR/F101.rpr")), "eski");
    FtpClient ftp(site());
    // A listing first leaves nothing behind that moves the later commands.
    QList<FtpEntry> entries;
    ASSERT_TRUE(ftp.list(QStringLiteral("RPR"), &entries).ok);
    // The folder appears at the site root even after the listing of RPR, so later paths still
    // start from the start folder.
    const NetResult made = ftp.makeFolder(QStringLiteral("YEDEK"));
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_TRUE(QFileInfo(sitePath(QStringLiteral("YEDEK"))).isDir());
    const NetResult moved = ftp.rename(QStringLiteral("RPR/F101.rpr"),
                                       QStringLiteral("RPR/F101.rpr_13_12_2026__09_05_07"));
    ASSERT_TRUE(moved.ok) << moved.error.toStdString();
    EXPECT_FALSE(QFile::exists(sitePath(QStringLiteral("RPR/F101.rpr"))));
    EXPECT_EQ(fileBytes(sitePath(QStringLiteral("RPR/F101.rpr_13_12_2026__09_05_07"))), "eski");

    // Making an existing folder and renaming a missing file both report Status, not NotFound.
    const NetResult again = ftp.makeFolder(QStringLiteral("YEDEK"));
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.failure, NetFailure::Status);
    EXPECT_EQ(ftp.rename(QStringLiteral("RPR/yok.rpr"), QStringLiteral("RPR/x")).failure,
              NetFailure::Status);
}

TEST_F(FtpClientTest, AMissingFileLeavesTheLocalFileAsItWas)
{
    writeFile(localPath(QStringLiteral("F101.rpr")), "yerel");
    FtpClient ftp(site());
    const NetResult result
        = ftp.get(QStringLiteral("RPR/F101.rpr"), localPath(QStringLiteral("F101.rpr")));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure, NetFailure::NotFound);
    // The failed download leaves the local file unchanged and no partial or temporary file beside
    // it.
    EXPECT_EQ(fileBytes(localPath(QStringLiteral("F101.rpr"))), "yerel");
    EXPECT_EQ(QDir(m_local.path()).entryList(QDir::Files), QStringList{QStringLiteral("F101.rpr")});
    QList<FtpEntry> entries;
    // Listing a missing folder also reports NotFound.
    EXPECT_EQ(ftp.list(QStringLiteral("YOK"), &entries).failure, NetFailure::NotFound);
}

TEST_F(FtpClientTest, AWrongPasswordIsRefusedWithoutBeingShown)
{
    FtpClient ftp(site(QStringLiteral("Yanlis-Sifre.99")));
    const NetResult result = ftp.connect();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure, NetFailure::Login);
    // Neither the error text, the URL in the result nor the client address may reveal the password
    // or the user name.
    EXPECT_FALSE(result.error.contains(QStringLiteral("Yanlis-Sifre.99")));
    EXPECT_FALSE(result.url.contains(User));
    EXPECT_FALSE(ftp.address().contains(User));
}

TEST_F(FtpClientTest, PathsWithLineBreaksAreNeverSent)
{
    writeFile(sitePath(QStringLiteral("kalsin.txt")), "x");
    FtpClient ftp(site());
    // Sent as is, the CR LF would end one command and start a DELE of kalsin.txt. Each call must
    // refuse with BadInput before sending, and the file must survive.
    const QString injected = QStringLiteral("a.txt\r\nDELE kalsin.txt");
    EXPECT_EQ(ftp.get(injected, localPath(QStringLiteral("a.txt"))).failure, NetFailure::BadInput);
    EXPECT_EQ(ftp.rename(injected, QStringLiteral("b")).failure, NetFailure::BadInput);
    EXPECT_EQ(ftp.makeFolder(injected).failure, NetFailure::BadInput);
    QList<FtpEntry> entries;
    EXPECT_EQ(ftp.list(injected, &entries).failure, NetFailure::BadInput);
    EXPECT_TRUE(QFile::exists(sitePath(QStringLiteral("kalsin.txt"))));
}
