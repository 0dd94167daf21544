#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// One entry of a folder listing of an FTP site.
struct FtpEntry
{
    QString name;
    bool isFolder = false;
    qint64 size = -1;   // -1 when the listing does not tell
    QDateTime modified; // invalid when the listing does not tell
};

// Reads a listing: MLSD lines ("type=file;size=12;modify=20240101120000; name") when
// `machineFormat`, else LIST lines in the Unix ("-rw-r--r-- 1 o g 12 Jan 01 12:00 name") or
// DOS ("01-31-24  09:05PM  <DIR>  name") form. Lines it cannot read, ".", ".." and the
// folder's own entries are left out. `today` dates Unix lines that omit the year.
QList<FtpEntry> ParseFtpListing(const QByteArray &listing, bool machineFormat,
                                const QDate &today = QDate::currentDate());
