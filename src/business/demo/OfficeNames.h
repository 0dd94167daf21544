#pragma once

#include <QString>

// Names, addresses and numbers of the generated office: Turkish, plausible, and a function of
// the index alone, so that the same index always gives the same person.

struct PersonName
{
    QString first;
    QString last;
    bool female = false;
    QString full() const { return first + QLatin1Char(' ') + last; }
};
PersonName PersonNameOf(int index);

struct PropertyTypeName
{
    QString name;     // ADI
    QString roomType; // ODATIP, the rooms' ODATIPI
};
PropertyTypeName PropertyTypeNameOf(int index);

QString CityOf(int index);
QString AddressOf(int index);
// A mobile number "05xx xxx xx xx".
QString PhoneNumberOf(int index);
// first.last@domain in ASCII lower case ("Şule Çelik" gives "sule.celik@...").
QString EmailOf(const PersonName &name, const QString &domain);
// An identity number that passes the TC kimlik check digits, different for every index below
// 100 000 000.
QString TcKimlikNoOf(int index);
