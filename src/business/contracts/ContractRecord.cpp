/*
 * Implements the contract data set's behaviour as one ContractRecordRules object. It is built from
 * ContractRecordOptions, with any hook left empty given a default, and shared by the four handlers
 * that InstallContractRules adds. A new row gets its defaults. Edits to the type, sale kind,
 * price, rate or room refill the fields derived from them. A save checks the required values and
 * the room, applies the cancellation status and draws any missing numbers. A delete asks
 * DeletionRefusal. All database work goes through the data set's connection, or the global one
 * when the set has none.
 */
#include "business/contracts/ContractRecord.h"

#include "business/contracts/ContractData.h"
#include "business/contracts/ContractRules.h"
#include "core/Formats.h"
#include "core/SDM.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"

#include <QDateTime>

namespace {

// NULL and whitespace-only values both count as empty.
bool isEmptyText(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// NULL counts as 0; for TAKSITSAYI that is the cash sale kind.
int intOf(const QVariant &value)
{
    return value.isNull() ? 0 : value.toInt();
}

// A NULL status is never treated as cancelled.
bool isCancelled(const QVariant &status)
{
    return !status.isNull() && status.toInt() == ContractStatusCancelled;
}

class ContractRecordRules
{
public:
    explicit ContractRecordRules(ContractRecordOptions options)
        : m_options(std::move(options))
    {
        // Every empty hook is replaced here, so the members below can call the hooks without
        // checking them.
        if (!m_options.today)
            m_options.today = [] { return ProgramDate(); };
        if (!m_options.userId)
            m_options.userId = [] { return FSDM ? QVariant(FSDM->UserID) : QVariant(); };
        if (!m_options.deletionForbidden)
            m_options.deletionForbidden = [] { return ContractDeletionForbidden(); };
        // refuse must not return: status() would otherwise go on to set IPTAL 1 after a refused
        // cancellation.
        if (!m_options.refuse)
            m_options.refuse
                = [](const QString &, const QString &message) { throw EException(message); };
    }

    void newRecord(TDDSet &ds) const
    {
        // Numbers, invoice and cancellation reason are cleared, so a copied row gets fresh numbers
        // at its first save.
        for (const char *field : {"KONTRATNO", "DOSYANO", "FATID", "IPTALACIKLAMASI"})
            ds.setValue(QLatin1String(field), QVariant());
        // Both dates are the working date at midnight, with no time of day.
        const QDateTime today(m_options.today(), QTime(0, 0));
        ds.setValue(QStringLiteral("KONTRATTARIH"), today);
        ds.setValue(QStringLiteral("KTARIHI"), today);
        ds.setValue(QStringLiteral("KYAPANID"), m_options.userId());
        ds.setValue(QStringLiteral("DURUMID"), ContractStatusSale);
        ds.setValue(QStringLiteral("RCIUYE"), 0);
        ds.setValue(QStringLiteral("IPTAL"), 0);
        ds.setValue(QStringLiteral("SATISDOVIZ"), QStringLiteral("TL"));
    }

    void fieldChanged(TDDSet &ds, const TField &field) const
    {
        const QString &name = field.name();
        // Only these five fields trigger anything; changes to any other field are ignored here.
        if (name == QLatin1String("DTODATIPID") || name == QLatin1String("TAKSITSAYI"))
            price(ds);
        else if (name == QLatin1String("SATISFIYAT") || name == QLatin1String("ACKOMORAN"))
            commission(ds);
        else if (name == QLatin1String("ODANO"))
            room(ds);
    }

    void beforePost(TDDSet &ds) const
    {
        // While inserting, every field counts as changed, so a new row is checked in full.
        const bool inserting = ds.state() == TDDSet::State::Insert;
        const auto changed = [&ds, inserting](const QString &name) {
            const TField *f = ds.fieldByName(name);
            // (an empty number is saved as 0: that is no change)
            const auto held = [f](const QVariant &value) {
                // For numeric fields, NULL is compared as 0, so replacing NULL with 0 does not
                // count as a change.
                return value.isNull() && f->isNumeric() ? QVariant(0) : value;
            };
            return inserting || !SameFieldValue(held(f->value()), held(f->oldValue()), f->kind());
        };
        const auto checkedValue = [&ds, &changed](const QString &name) {
            // Rows written before these rules are checked only on the values changed.
            return changed(name) ? ds.value(name) : QVariant(1);
        };
        if (const std::optional<FieldProblem> problem = FirstContractProblem(checkedValue))
            m_options.refuse(problem->field, problem->message);
        const QString room = ds.value(QStringLiteral("ODANO")).toString().trimmed();
        // An empty room is allowed. A room number is looked up only when it has changed.
        if (!room.isEmpty() && changed(QStringLiteral("ODANO")) && !FindRoom(*db(ds), room))
            m_options.refuse(QStringLiteral("ODANO"), RoomMissingText(room));
        // Status and numbers come after every check that can refuse, and numbers come last, so no
        // counter is drawn for a row whose save is refused by these rules.
        status(ds);
        number(ds, QStringLiteral("KONTRATNO"), ContractNumberCounter, QLatin1Char('S'));
        number(ds, QStringLiteral("DOSYANO"), FileNumberCounter, QLatin1Char('D'));
    }

    void beforeDelete(TDDSet &ds) const
    {
        // The setting is read through the hook at each delete, before the account checks made
        // inside DeletionRefusal.
        const QString refusal = DeletionRefusal(*db(ds), ds.value(QStringLiteral("UYEID")),
                                                m_options.deletionForbidden());
        if (!refusal.isEmpty())
            throw EException(refusal);
    }

private:
    static TVorlindDB *db(TDDSet &ds)
    {
        // Without either connection, every database step of these rules throws.
        TVorlindDB *connection = ds.connection() ? ds.connection() : (FSDM ? FSDM->DB : nullptr);
        if (!connection)
            throw EException(QStringLiteral("Veritabanı bağlantısı yok"));
        return connection;
    }

    static void price(TDDSet &ds)
    {
        const QVariant type = ds.value(QStringLiteral("DTODATIPID"));
        // With no type chosen, the price keeps whatever was typed.
        if (isEmptyText(type))
            return;
        // Example: TAKSITSAYI NULL gives 0, which is cash, so PESINFIYATI is used; any other value
        // uses TAKSITLIFIYATI. A type with no price writes 0.
        ds.setValue(
            QStringLiteral("SATISFIYAT"),
            PropertyTypePrice(*db(ds), type, intOf(ds.value(QStringLiteral("TAKSITSAYI")))));
    }

    static void commission(TDDSet &ds)
    {
        const QVariant rate = ds.value(QStringLiteral("ACKOMORAN"));
        // A NULL rate counts as 0, which gives nullopt, so ACKOMTUTAR keeps a typed amount. A
        // price of 10 000 at a rate of 2.5 gives 250.
        const std::optional<double> amount = AgencyCommission(
            ds.value(QStringLiteral("SATISFIYAT")).toDouble(), rate.isNull() ? 0 : rate.toDouble());
        if (amount)
            ds.setValue(QStringLiteral("ACKOMTUTAR"), *amount);
    }

    static void room(TDDSet &ds)
    {
        const QString room = ds.value(QStringLiteral("ODANO")).toString().trimmed();
        if (room.isEmpty())
            return;
        // An unknown room leaves block, floor and flat as they were. The save refuses it later if
        // the number still changed.
        if (const std::optional<RoomPlace> place = FindRoom(*db(ds), room)) {
            ds.setValue(QStringLiteral("BLOK"), place->block);
            ds.setValue(QStringLiteral("KAT"), place->floor);
            ds.setValue(QStringLiteral("DAIRENO"), place->flat);
        }
    }

    // Cancelling is checked once, when the status turns to cancelled.
    void status(TDDSet &ds) const
    {
        const bool cancelledNow = isCancelled(ds.value(QStringLiteral("DURUMID")));
        // When inserting there is no old status, so a new contract saved as cancelled is checked
        // as well.
        const bool cancelledBefore = ds.state() == TDDSet::State::Edit
                                     && isCancelled(ds.oldValue(QStringLiteral("DURUMID")));
        if (cancelledNow && !cancelledBefore) {
            const QString refusal
                = CancellationRefusal(*db(ds), ds.value(QStringLiteral("UYEID")),
                                      ds.value(QStringLiteral("IPTALACIKLAMASI")).toString());
            if (!refusal.isEmpty())
                m_options.refuse(refusal == CancellationReasonText()
                                     ? QStringLiteral("IPTALACIKLAMASI")
                                     : QStringLiteral("DURUMID"),
                                 refusal);
            ds.setValue(QStringLiteral("IPTAL"), 1);
        } else if (!cancelledNow && cancelledBefore) {
            // Leaving the cancelled status runs no checks; it only clears the mark.
            ds.setValue(QStringLiteral("IPTAL"), 0);
        }
    }

    static void number(TDDSet &ds, const QString &field, const QString &counter, QChar prefix)
    {
        // A number already in the row is kept; only an empty field draws from its counter.
        if (!isEmptyText(ds.value(field)))
            return;
        const ContractNumberDraw draw = DrawContractNumber(*db(ds), field, counter, prefix);
        if (!draw.ok())
            throw EException(draw.error);
        ds.setValue(field, draw.number);
    }

    ContractRecordOptions m_options;
};

} // namespace

void InstallContractRules(TDDSet &contracts, ContractRecordOptions options)
{
    // One immutable rules object is shared by all four handlers. Each lambda holds the shared_ptr,
    // so the rules live as long as any handler does.
    const auto rules = std::make_shared<const ContractRecordRules>(std::move(options));
    contracts.onNewRecord.add([rules](TDDSet &ds) { rules->newRecord(ds); });
    contracts.onFieldChange.add(
        [rules](TDDSet &ds, TField &field) { rules->fieldChanged(ds, field); });
    contracts.beforePost.add([rules](TDDSet &ds) { rules->beforePost(ds); });
    contracts.beforeDelete.add([rules](TDDSet &ds) { rules->beforeDelete(ds); });
}

void ResetCopiedContract(TDDSet &contract, const ContractRecordOptions &options)
{
    // Only the new-record defaults run, so the member, type, price and other copied values stay.
    ContractRecordRules(options).newRecord(contract);
}
