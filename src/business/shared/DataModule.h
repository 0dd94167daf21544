#pragma once

#include <QObject>
#include <QString>

// The branch id written into SUBEID of invoices and planned movements; set once when the
// business data module is created ("1" when the setting is empty).
extern QString StandardBranchId;
// Which movement the payment dialog opens: "CARIISLID=0" + id, or empty for a new one.
extern QString PaymentFilter;

// The business data module: creates and upgrades the business schema and holds the values
// the business windows share. Created once, right after the shared data module.
class TFDM : public QObject
{
    Q_OBJECT
public:
    explicit TFDM(QObject *parent = nullptr);
    ~TFDM() override;

    // The creation steps (run by the constructor when the shared data module is connected).
    void createSchema();

    // Recomputes TOPLAM, SIND, KDV and GTOPLAM of one invoice from its lines. False for an id
    // that is not a number or when the statement fails.
    bool RecomputeInvoiceTotals(const QString &invoiceId);
};

extern TFDM *FDM;

class TVorlindDB;
// A new office gets one cash desk ("MERKEZ KASA"), also when two workstations start at once:
// the check and the insert run under a shared lock.
bool EnsureMainCashDesk(TVorlindDB &db);
