#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QObject;

// The invoice the invoice form shows, as the payment dialog reads it to propose a payment of
// that invoice.
struct OpenInvoice
{
    qint64 FATID = 0;
    QDate TARIH;
    QString FATNO;
    QVariant CARIID; // NULL or 0: the invoice has no account
    double GTOPLAM = 0;
};

// The invoice form, while it is open, tells which invoice it shows:
//
//   RegisterOpenInvoice(this, [this]() -> std::optional<OpenInvoice> { ... });
//
// The registration ends when the form is destroyed, or with UnregisterOpenInvoice. The reader
// answers nullopt while the form shows no invoice. The last form registered is the one read.
using OpenInvoiceReader = std::function<std::optional<OpenInvoice>()>;
void RegisterOpenInvoice(QObject *form, OpenInvoiceReader reader);
void UnregisterOpenInvoice(QObject *form);

// The invoice of the open invoice form; nullopt when no invoice form is open or it shows none.
std::optional<OpenInvoice> CurrentOpenInvoice();
