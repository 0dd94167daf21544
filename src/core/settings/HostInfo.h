#pragma once

#include <QString>

// The computer's name (host name without domain); empty on failure.
QString ComputerName();
// Host name and its first IPv4 address; false and an error text when they cannot be found.
bool HostNameAndAddress(QString *host, QString *address, QString *error);
// The name of the operating-system user running the program.
QString OsUserName();
