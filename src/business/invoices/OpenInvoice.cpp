/*
 * Keeps one process-wide registration of the form whose invoice CurrentOpenInvoice reads. Each
 * registration replaces the previous one, and the destroyed signal of the form clears it.
 */
#include "business/invoices/OpenInvoice.h"

#include <QObject>
#include <QPointer>

namespace {

struct Registration
{
    QPointer<QObject> form;
    OpenInvoiceReader reader;
    QMetaObject::Connection destroyed;
};

Registration &registration()
{
    static Registration current;
    return current;
}

} // namespace

void RegisterOpenInvoice(QObject *form, OpenInvoiceReader reader)
{
    Registration &current = registration();
    // Drops the previous form's destroyed connection, so that form's later destruction cannot
    // clear this registration.
    QObject::disconnect(current.destroyed);
    current.form = form;
    current.reader = std::move(reader);
    current.destroyed
        = QObject::connect(form, &QObject::destroyed, [form] { UnregisterOpenInvoice(form); });
}

void UnregisterOpenInvoice(QObject *form)
{
    Registration &current = registration();
    // A call for another form is ignored while a live form holds the registration. A destroyed
    // form leaves the QPointer null, so the registration is then cleared.
    if (current.form != form && current.form)
        return;
    QObject::disconnect(current.destroyed);
    current = Registration();
}

std::optional<OpenInvoice> CurrentOpenInvoice()
{
    const Registration &current = registration();
    if (!current.form || !current.reader)
        return std::nullopt;
    return current.reader();
}
