/*
 * Asks the default CUPS server for printer names with one IPP request per call, requesting only
 * the "printer-name" attribute. The installed list and the default printer share printerNamesOf
 * and differ only in the IPP operation sent.
 */
#include "reports/CupsPrinters.h"

#include <cups/cups.h>

namespace {

QStringList printerNamesOf(ipp_op_t operation)
{
    ipp_t *request = ippNewRequest(operation);
    static const char *const attributes[] = {"printer-name"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr,
                  attributes);
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QStringList names;
    if (!response)
        return names;
    // Status codes up to OK_CONFLICTING are the successful ones; any other status leaves the list
    // empty.
    if (ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
        for (ipp_attribute_t *attribute = ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
             attribute; attribute = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME))
            names.append(QString::fromUtf8(ippGetString(attribute, 0, nullptr)));
    }
    ippDelete(response);
    return names;
}

} // namespace

QStringList InstalledPrinterNames()
{
    return printerNamesOf(IPP_OP_CUPS_GET_PRINTERS);
}

QString DefaultPrinterName()
{
    const QStringList names = printerNamesOf(IPP_OP_CUPS_GET_DEFAULT);
    return names.value(0);
}
