/*
 * Connects the invoice header and line data sets to the invoice arithmetic. It adds read-only
 * calculated fields that are recomputed from each row's stored amounts, fills defaults for new
 * headers and lines, and copies account details from KPM_CARI. InvoiceHeaderOf and InvoiceLinesOf
 * read the values a totals calculation needs, and ApplyInvoiceTotals writes totals back, starting
 * an edit only when a value changed. Query, validation and edit failures are thrown as EException
 * with their text.
 */
#include "business/invoices/InvoiceRecord.h"

#include "business/shared/LedgerSchema.h"
#include "core/Money.h"
#include "core/Translate.h"
#include "core/dataset/DDSet.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"

#include <cmath>

namespace {

double number(const QVariant &value)
{
    return value.isNull() ? 0 : value.toDouble();
}

// Unlike number, keeps "empty" apart from 0: NULL or a blank string gives no value, as the
// optional rates INDORAN2 and EKORAN2 need.
std::optional<double> optionalNumber(const QVariant &value)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return value.toDouble();
}

bool editing(const TDDSet &ds)
{
    return ds.state() == TDDSet::State::Edit || ds.state() == TDDSet::State::Insert;
}

// A value of a row as the data set holds it; NULL for a field it lacks.
QVariant rowField(const TDDSet &ds, const QVariantList &row, const char *name)
{
    // Works on the raw row handed to a calculation callback, not on the current record. A field
    // unknown to the set, or a row shorter than its index, reads as NULL, which number then turns
    // into 0.
    const TField *f = ds.findField(QLatin1String(name));
    return f && f->index() < row.size() ? row.at(f->index()) : QVariant();
}

void setRowField(const TDDSet &ds, QVariantList &row, const char *name, const QVariant &value)
{
    if (const TField *f = ds.findField(QLatin1String(name)); f && f->index() < row.size())
        row[f->index()] = value;
}

// A line from its values by field name.
template <typename Value> InvoiceLine lineOf(Value value)
{
    // Value is any callable from a field name to a QVariant, so the same code reads a raw row
    // (lineOfRow) or the current record's typed values (typedLine).
    InvoiceLine line;
    line.ADET = number(value("ADET"));
    line.BFIYAT = number(value("BFIYAT"));
    line.SATIRIND = number(value("SATIRIND"));
    line.SATIRIND2 = number(value("SATIRIND2"));
    line.KDV = number(value("KDV"));
    return line;
}

InvoiceLine lineOfRow(const TDDSet &lines, const QVariantList &row)
{
    return lineOf([&](const char *field) { return rowField(lines, row, field); });
}

InvoiceLine typedLine(const TDDSet &lines)
{
    return lineOf([&](const char *field) { return lines.value(QLatin1String(field)); });
}

// TINDEK, NTOPLAM and DGTOPLAM from the stored amounts of a header row.
struct ComputedHeader
{
    double TINDEK = 0;
    double NTOPLAM = 0;
    double DGTOPLAM = 0;
};

// The additions are EK1 to EK3 minus IND1 to IND3, summed as Decimal, and NTOPLAM adds them to
// TOPLAM less SIND. With TOPLAM 1000, SIND 50, IND1 100 and EK1 30, TINDEK is -70 and NTOPLAM 880.
// A zero rate gives DGTOPLAM 0 instead of a division by zero.
ComputedHeader computedHeader(double toplam, double sind, double gtoplam, double rate,
                              const double (&items)[6])
{
    // items: IND1, IND2, IND3, EK1, EK2, EK3
    const Decimal additions = Decimal::fromDouble(items[3]) + Decimal::fromDouble(items[4])
                              + Decimal::fromDouble(items[5]) - Decimal::fromDouble(items[0])
                              - Decimal::fromDouble(items[1]) - Decimal::fromDouble(items[2]);
    ComputedHeader c;
    c.TINDEK = additions.toDouble();
    c.NTOPLAM = (additions + Decimal::fromDouble(toplam) - Decimal::fromDouble(sind)).toDouble();
    c.DGTOPLAM = rate == 0 ? 0 : gtoplam / rate;
    return c;
}

// Sets a field only when the value differs, so that an unchanged total does not start an edit.
bool differs(const TDDSet &ds, const QString &name, const QVariant &value)
{
    // The field must exist, since its pointer is used unchecked; values are compared through
    // SameFieldValue with the field's kind rather than by plain QVariant equality.
    const TField *f = ds.fieldByName(name);
    return !SameFieldValue(f->value(), value, f->kind());
}

} // namespace

void AddInvoiceComputedFields(TDDSet &header)
{
    // The fields are read-only so that only the callback sets them. Because the callback reads the
    // stored DOVIZKURU, a header lacking that field shows DGTOPLAM 0.
    for (const char *name : {"TINDEK", "NTOPLAM", "DGTOPLAM"})
        header.addCalculatedField(QLatin1String(name), FieldKind::Float)->readOnly = true;
    header.onCalcFields = [](TDDSet &ds, QVariantList &row) {
        const double items[6] = {
            number(rowField(ds, row, "IND1")), number(rowField(ds, row, "IND2")),
            number(rowField(ds, row, "IND3")), number(rowField(ds, row, "EK1")),
            number(rowField(ds, row, "EK2")),  number(rowField(ds, row, "EK3")),
        };
        const ComputedHeader c = computedHeader(
            number(rowField(ds, row, "TOPLAM")), number(rowField(ds, row, "SIND")),
            number(rowField(ds, row, "GTOPLAM")), number(rowField(ds, row, "DOVIZKURU")), items);
        setRowField(ds, row, "TINDEK", c.TINDEK);
        setRowField(ds, row, "NTOPLAM", c.NTOPLAM);
        setRowField(ds, row, "DGTOPLAM", c.DGTOPLAM);
    };
}

void AddInvoiceLineComputedFields(TDDSet &lines)
{
    for (const char *name : {"NFIYAT", "TOPLAM"})
        lines.addCalculatedField(QLatin1String(name), FieldKind::Float)->readOnly = true;
    lines.onCalcFields = [](TDDSet &ds, QVariantList &row) {
        const InvoiceLine line = lineOfRow(ds, row);
        // These are computed from ADET, BFIYAT, SATIRIND, SATIRIND2 and KDV through the same
        // LineNetPrice and LineNetAmount that PrepareInvoiceLine uses.
        setRowField(ds, row, "NFIYAT", LineNetPrice(line));
        setRowField(ds, row, "TOPLAM", LineNetAmount(line));
    };
}

void SetNewInvoiceDefaults(TDDSet &header, const QDateTime &now, int userId,
                           const QString &currency, const QString &branchId)
{
    // TARIH keeps only the date at midnight while SAAT keeps the full time; a rate of 1 makes
    // DGTOPLAM equal GTOPLAM.
    header.setValue(QStringLiteral("TARIH"), QDateTime(now.date(), QTime(0, 0)));
    header.setValue(QStringLiteral("SAAT"), now);
    header.setValue(QStringLiteral("TUR"), -1);
    header.setValue(QStringLiteral("TURADI"), QStringLiteral("SATIŞ"));
    header.setValue(QStringLiteral("USERID"), userId);
    header.setValue(QStringLiteral("FIPTAL"), 0);
    header.setValue(QStringLiteral("IRSALIYE"), false);
    header.setValue(QStringLiteral("DOVIZKODU"), currency);
    header.setValue(QStringLiteral("DOVIZKURU"), 1);
    header.setValue(QStringLiteral("MODUL"), 256);
    header.setValue(QStringLiteral("KTARIH"), now);
    // SUBEID is set only when the branch text parses as an integer; otherwise the field keeps the
    // value it had.
    bool numeric = false;
    const int branch = branchId.toInt(&numeric);
    if (numeric)
        header.setValue(QStringLiteral("SUBEID"), branch);
}

bool IsInvoiceAccount(const QVariant &account)
{
    // NULL, blank, 0 and -1 all mean no account; a non-numeric string converts to 0 and so also
    // counts as none.
    if (account.isNull() || account.toString().trimmed().isEmpty())
        return false;
    const qlonglong id = account.toLongLong();
    return id != 0 && id != -1;
}

bool CopyInvoiceAccount(TDDSet &header, TVorlindDB &db, const QDate &today)
{
    const QVariant account = header.value(QStringLiteral("CARIID"));
    if (!IsInvoiceAccount(account))
        return false;
    SqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT UNVANI, ADRES1, ADRES2, VD, VDNO, SEHIR, VADEGUN "
                                   "FROM KPM_CARI WHERE CARIID = ?"),
                    {account.toLongLong()}))
        throw EException(query.failure().text);
    if (!query.next())
        return false;
    // The values are taken before finish() releases the result. SEHIR lands in ADRES3, following
    // the order of the two lists.
    const QVariantList values{query.value(0), query.value(1), query.value(2),
                              query.value(3), query.value(4), query.value(5)};
    const int term = qRound(number(query.value(6)));
    query.finish();
    const char *fields[] = {"UNVANI", "ADRES1", "ADRES2", "VD", "VDNO", "ADRES3"};
    for (int i = 0; i < 6; ++i)
        header.setValue(QLatin1String(fields[i]), values.at(i));
    const QVariant date = header.value(QStringLiteral("TARIH"));
    // VADE is the invoice date, or today when TARIH is NULL, plus VADEGUN rounded to whole days; a
    // NULL VADEGUN gives 0, so the due date equals the invoice date.
    const QDate from = date.isNull() ? today : date.toDateTime().date();
    header.setValue(QStringLiteral("VADE"), QDateTime(from.addDays(term), QTime(0, 0)));
    return true;
}

void SetNewInvoiceLineDefaults(TDDSet &lines)
{
    lines.setValue(QStringLiteral("ADET"), 1);
    lines.setValue(QStringLiteral("FBIRIM"), QStringLiteral("Adet"));
    lines.setValue(QStringLiteral("STOKID"), -1);
}

void PrepareInvoiceLine(TDDSet &lines)
{
    const InvoiceLine line = typedLine(lines);
    const QString problem = InvoiceLineProblem(line);
    if (!problem.isEmpty())
        throw EException(problem);
    const auto roundsToZero = [&lines](const char *field) {
        return RoundMoney(number(lines.value(QLatin1String(field)))) == 0;
    };
    // ARATOPLAM, FBIRIM, FBFIYAT and FADET are filled only when empty or rounding to zero, so
    // typed values survive, while NFIYAT and TOPLAM are always recomputed. BFIYAT 12.345 and ADET
    // 3 store 37.035 after RoundMoney.
    if (roundsToZero("ARATOPLAM"))
        lines.setValue(QStringLiteral("ARATOPLAM"), RoundMoney(line.BFIYAT * line.ADET));
    if (lines.value(QStringLiteral("FBIRIM")).toString().trimmed().isEmpty())
        lines.setValue(QStringLiteral("FBIRIM"), QStringLiteral("Adet"));
    if (roundsToZero("FBFIYAT"))
        lines.setValue(QStringLiteral("FBFIYAT"), line.BFIYAT);
    if (roundsToZero("FADET"))
        lines.setValue(QStringLiteral("FADET"), line.ADET);
    lines.setValue(QStringLiteral("NFIYAT"), LineNetPrice(line));
    lines.setValue(QStringLiteral("TOPLAM"), LineNetAmount(line));
}

InvoiceHeader InvoiceHeaderOf(const TDDSet &header)
{
    InvoiceHeader h;
    h.TURADI = header.value(QStringLiteral("TURADI")).toString();
    h.IND1 = number(header.value(QStringLiteral("IND1")));
    // The two ratios stay optional so that an empty rate is not taken as 0; the other amounts read
    // NULL as 0.
    h.INDORAN2 = optionalNumber(header.value(QStringLiteral("INDORAN2")));
    h.IND3 = number(header.value(QStringLiteral("IND3")));
    h.EK1 = number(header.value(QStringLiteral("EK1")));
    h.EKORAN2 = optionalNumber(header.value(QStringLiteral("EKORAN2")));
    h.EK3 = number(header.value(QStringLiteral("EK3")));
    return h;
}

QList<InvoiceLine> InvoiceLinesOf(TDDSet &lines, CurrentLine current)
{
    QList<InvoiceLine> result;
    if (!lines.isActive())
        return result;
    lines.recordCount(); // every row read
    // While the current row is edited, Typed takes the editor's values. Stored takes the held row
    // values only in Edit state, so an inserted row is left out. Left drops the current row in any
    // state. With rows 0 to 2 and row 1 in Insert, Stored yields rows 0 and 2.
    const int at = lines.currentRow();
    for (int row = 0; row < lines.loadedRowCount(); ++row) {
        if (row == at && editing(lines)) {
            if (current == CurrentLine::Typed)
                result.append(typedLine(lines));
            else if (current == CurrentLine::Stored && lines.state() == TDDSet::State::Edit)
                result.append(lineOfRow(lines, lines.rowValues(row)));
            continue;
        }
        if (row == at && current == CurrentLine::Left)
            continue;
        result.append(lineOfRow(lines, lines.rowValues(row)));
    }
    return result;
}

void ApplyInvoiceTotals(TDDSet &header, const InvoiceTotals &totals)
{
    // The totals pass through StoredInvoiceTotals with the header's TURADI, so what is compared
    // and stored may differ from `totals`.
    const InvoiceTotals s
        = StoredInvoiceTotals(totals, header.value(QStringLiteral("TURADI")).toString());
    const std::pair<const char *, double> values[] = {
        {"TOPLAM", s.TOPLAM}, {"SIND", s.SIND},         {"IND1", s.IND1}, {"INDORAN1", s.INDORAN1},
        {"IND2", s.IND2},     {"INDORAN2", s.INDORAN2}, {"IND3", s.IND3}, {"INDORAN3", s.INDORAN3},
        {"EK1", s.EK1},       {"EKORAN1", s.EKORAN1},   {"EK2", s.EK2},   {"EKORAN2", s.EKORAN2},
        {"EK3", s.EK3},       {"EKORAN3", s.EKORAN3},   {"KDV", s.KDV},   {"GTOPLAM", s.GTOPLAM},
        {"TINDEK", s.TINDEK}, {"NTOPLAM", s.NTOPLAM},
    };
    const double rate = number(header.value(QStringLiteral("DOVIZKURU")));
    // Changes are collected before any setValue, so every comparison sees the header as it was and
    // an edit starts only if some field differs.
    QList<std::pair<QString, QVariant>> changes;
    for (const auto &[name, value] : values) {
        const QString field = QLatin1String(name);
        // A rate left empty stays empty: "none given" is not "0".
        if ((field == QLatin1String("INDORAN2") || field == QLatin1String("EKORAN2"))
            && header.value(field).isNull())
            continue;
        if (differs(header, field, value))
            changes.append({field, value});
    }
    // This follows the calculated field's rule: GTOPLAM divided by DOVIZKURU, or 0 when the rate
    // is 0 or NULL.
    const double foreign = rate == 0 ? 0 : s.GTOPLAM / rate;
    if (differs(header, QStringLiteral("DGTOPLAM"), foreign))
        changes.append({QStringLiteral("DGTOPLAM"), foreign});
    if (changes.isEmpty())
        return;
    // An edit already under way is reused; a refused edit throws with the data set's error text.
    if (!editing(header) && !header.edit())
        throw EException(header.lastError().text);
    for (const auto &[field, value] : std::as_const(changes))
        header.setValue(field, value);
}

void DeleteInvoiceDetails(TVorlindDB &db, const QVariant &invoiceId)
{
    const qlonglong id = invoiceId.toLongLong();
    // HTETKIKKART rows of the invoice get DOSYATIPI 0 before the invoice's FATISL lines are
    // deleted, and the header row itself is not touched here. Each failure throws the translated
    // message with the database text.
    for (const char *sql : {"UPDATE HTETKIKKART SET DOSYATIPI = 0 WHERE FATID = ?",
                            "DELETE FROM FATISL WHERE FATID = ?"}) {
        SqlQuery query(db);
        if (!query.exec(QLatin1String(sql), {id}))
            throw EException(TranslateText(QStringLiteral("Fatura silinemedi"))
                             + QStringLiteral(" : ") + query.failure().text);
    }
}

void SetUpInvoicePayments(TDDSet &payments, const QVariant &account, const QVariant &invoiceId)
{
    // The set is closed first so its table, order, key and filter can change, and it is left
    // closed. It allows no updates. The filter keeps the account's non-FATURA statement rows whose
    // FATCOUNTER is this invoice, and a NULL account or invoice binds 0.
    payments.close();
    payments.eTableName = StatementView;
    payments.eOrder = StatementOrder;
    payments.setKeyFields(StatementKey);
    payments.eAllowedUpdateKinds = {};
    payments.eFilter
        = QStringLiteral("CARIID = :CARIID AND ISLTUR <> 'FATURA' AND FATCOUNTER = :FATID");
    payments.setParam(QStringLiteral("CARIID"), account.isNull() ? 0 : account.toLongLong());
    payments.setParam(QStringLiteral("FATID"), invoiceId.isNull() ? 0 : invoiceId.toLongLong());
}
