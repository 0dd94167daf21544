/*
 * Tests ParseFtpListing, which turns the raw text of an FTP directory listing into FtpEntry values
 * holding a name, a folder flag, a size and a modification time. With true as the second argument
 * the lines are read as machine listings of semicolon-separated facts. Otherwise Unix ls and DOS
 * style lines are parsed, and a reference date supplies the year that recent Unix lines leave out.
 */
#include "core/net/FtpListing.h"

#include <gtest/gtest.h>

TEST(FtpListing, MachineLinesGiveNameKindSizeAndTime)
{
    const QByteArray listing = "type=cdir;modify=20240101000000; .\r\n"
                               "type=pdir;modify=20240101000000; ..\r\n"
                               "type=dir;modify=20240312101500;perm=el; RPR\r\n"
                               "type=file;size=1234;modify=20240312101530.123; F101 yedek.rpr\r\n"
                               "bozuk satir\r\n";
    // The current-folder and parent-folder entries and the malformed line are dropped, which
    // leaves two entries in listing order.
    const QList<FtpEntry> entries = ParseFtpListing(listing, true);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).name, QStringLiteral("RPR"));
    EXPECT_TRUE(entries.at(0).isFolder);
    // The name is everything after the space that ends the facts, so a space inside the name is
    // kept.
    EXPECT_EQ(entries.at(1).name, QStringLiteral("F101 yedek.rpr"));
    EXPECT_FALSE(entries.at(1).isFolder);
    EXPECT_EQ(entries.at(1).size, 1234);
    // The machine timestamp is read as UTC. The compare is to the whole second, so the .123
    // fraction must be dropped.
    EXPECT_EQ(entries.at(1).modified.toUTC(),
              QDateTime(QDate(2024, 3, 12), QTime(10, 15, 30), Qt::UTC));
}

TEST(FtpListing, UnixAndDosLines)
{
    // A recent Unix line shows a time in place of a year, and the year comes from this date. A
    // month later in the year than this date falls in the previous year, so Dec 31 against March
    // 2024 gives 2023.
    const QDate today(2024, 3, 20);
    const struct
    {
        const char *line;
        const char *name;
        bool folder;
        qint64 size;
        QDateTime modified;
    } cases[] = {
        {"drwxr-xr-x   2 ftp ftp     4096 Mar 19 09:05 RPR", "RPR", true, 4096,
         QDateTime(QDate(2024, 3, 19), QTime(9, 5))},
        {"-rw-r--r--   1 ftp ftp     1234 Dec 31 23:59 F101.rpr", "F101.rpr", false, 1234,
         QDateTime(QDate(2023, 12, 31), QTime(23, 59))},
        {"-rw-r--r--   1 ftp ftp       10 Feb  3  2022 eski dosya.txt", "eski dosya.txt", false, 10,
         QDateTime(QDate(2022, 2, 3), QTime(0, 0))},
        {"-rw-r--r--   1 owner       7 Mar  1 10:00 grupsuz", "grupsuz", false, 7,
         QDateTime(QDate(2024, 3, 1), QTime(10, 0))},
        {"lrwxrwxrwx   1 ftp ftp       3 Mar  1 10:00 bag -> hedef", "bag", false, 3,
         QDateTime(QDate(2024, 3, 1), QTime(10, 0))},
        {"03-12-24  09:05PM       <DIR>          FR3", "FR3", true, -1,
         QDateTime(QDate(2024, 3, 12), QTime(21, 5))},
        {"03-12-2024  12:10AM              2048 Rapor 1.fr3", "Rapor 1.fr3", false, 2048,
         QDateTime(QDate(2024, 3, 12), QTime(0, 10))},
    };
    // The cases also cover a line with no group column, a symbolic link whose name stops before
    // the arrow, and DOS lines with two- and four-digit years and 12-hour times, where 12:10AM is
    // 00:10. A DOS folder has size -1.
    for (const auto &c : cases) {
        // SCOPED_TRACE adds the input line to any failure inside this loop.
        SCOPED_TRACE(c.line);
        const QList<FtpEntry> entries = ParseFtpListing(QByteArray(c.line) + "\r\n", false, today);
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries.first().name, QString::fromUtf8(c.name));
        EXPECT_EQ(entries.first().isFolder, c.folder);
        EXPECT_EQ(entries.first().size, c.size);
        // The expected times are built as local QDateTime values, because these formats carry no
        // time zone.
        EXPECT_EQ(entries.first().modified, c.modified);
    }
    // Dot entries and the "total" summary line give no entries at all.
    EXPECT_TRUE(ParseFtpListing("drwxr-xr-x 2 ftp ftp 4096 Mar 19 09:05 .\n"
                                "drwxr-xr-x 2 ftp ftp 4096 Mar 19 09:05 ..\n"
                                "total 8\n",
                                false, today)
                    .isEmpty());
}
