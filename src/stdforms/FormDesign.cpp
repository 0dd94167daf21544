/*
 * Reads and writes a form's FORMLAR row through SqlQuery, with every value bound. Reading maps the
 * columns into a FormDesign: field names are trimmed and made upper case, and NULLs get defaults.
 * Writing cuts texts to their column sizes and stores empty texts as NULL. Each function reports
 * failure through error, with either the query's failure text or a fixed Turkish message.
 * DeleteFormDesign is the only one that runs inside a transaction.
 */
#include "stdforms/FormDesign.h"

#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"

namespace {

QVariant cut(const QString &text, int size)
{
    // cut("abc", 2) gives "ab"; an empty text gives NULL rather than "".
    return text.isEmpty() ? QVariant() : QVariant(text.left(size));
}

QString textOf(const SqlQuery &query, const char *column)
{
    // A NULL column reads as "" here and as 0 in intOf.
    return query.value(QString::fromLatin1(column)).toString();
}

int intOf(const SqlQuery &query, const char *column)
{
    return query.value(QString::fromLatin1(column)).toInt();
}

// Runs one statement and sets error only when it fails.
bool run(TVorlindDB &db, const QString &sql, const QVariantList &binds, QString *error)
{
    SqlQuery query(db);
    if (query.exec(sql, binds))
        return true;
    *error = query.failure().text;
    return false;
}

} // namespace

std::optional<FormDesign> ReadFormDesign(TVorlindDB &db, const QString &formName, QString *error)
{
    // Clearing error lets the caller tell a missing row (nullopt with no error) from a failed read
    // (nullopt with error).
    error->clear();
    SqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI = ?"), {formName})) {
        *error = query.failure().text;
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    FormDesign d;
    d.formName = formName;
    d.caption = textOf(query, "CAPTION");
    d.windowState = intOf(query, "WSTATE");
    const QVariant maxRows = query.value(QStringLiteral("MAXKAYIT"));
    // Only NULL gives the default of 1000; a stored 0 stays 0.
    d.maxRows = maxRows.isNull() ? 1000 : maxRows.toInt();
    d.listCaption = textOf(query, "LBASLIK");
    d.recordCaption = textOf(query, "KBASLIK");
    d.detailCaption = textOf(query, "DBASLIK");
    d.width = intOf(query, "WIDTH");
    d.height = intOf(query, "HEIGHT");
    // Only exactly 1 switches an entry on.
    d.listEntry = intOf(query, "LGIRIS") == 1;
    d.detailEntry = intOf(query, "DGIRIS") == 1;
    d.dateField = textOf(query, "TARIHALANI").trimmed().toUpper();
    d.tabField = textOf(query, "TABALAN").trimmed().toUpper();
    d.tabWidth = intOf(query, "TABGENISLIK");
    d.tabSql = textOf(query, "TABSQL");
    d.tabs = textOf(query, "TABS");
    d.labels = textOf(query, "ETIKETLER");
    const QVariant mandatory = query.value(QStringLiteral("ZORUNLUALAN"));
    if (!mandatory.isNull())
        d.mandatory = mandatory.toString();
    const QVariant active = query.value(QStringLiteral("TASARIMAKTIF"));
    // NULL or 1 means active; 0 or any other value means inactive.
    d.designActive = active.isNull() || active.toInt() == 1;
    d.keepRecordPage = intOf(query, "KAYITSAYFASIAKTIF") == 1;
    d.detailTable = textOf(query, "DETAYTABLO").trimmed().toUpper();
    d.detailKey = textOf(query, "DETAYKEY").trimmed().toUpper();
    d.masterKey = textOf(query, "MASTERKEY").trimmed().toUpper();
    d.tableName = textOf(query, "ETABLENAME");
    d.filter = textOf(query, "EFILTER");
    d.columns = textOf(query, "ECOLUMNS");
    d.order = textOf(query, "EORDER");
    return d;
}

bool InsertFormDesign(TVorlindDB &db, const FormDesign &d, QString *error)
{
    // TASARIMAKTIF is always written as 1. The binds follow the column list in order. formName is
    // cut to 50 but, unlike the cut texts, never turned into NULL. labels, keepRecordPage and the
    // detail fields are not written here.
    return run(db,
               QStringLiteral("INSERT INTO FORMLAR (FORMADI, TASARIMAKTIF, CAPTION, WSTATE, "
                              "MAXKAYIT, LBASLIK, KBASLIK, DBASLIK, LGIRIS, DGIRIS, ETABLENAME, "
                              "EFILTER, ECOLUMNS, EORDER, WIDTH, HEIGHT, TARIHALANI, ZORUNLUALAN, "
                              "TABALAN, TABGENISLIK, TABSQL, TABS) "
                              "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                              "?, ?)"),
               {d.formName.left(50),
                cut(d.caption, 50),
                d.windowState,
                d.maxRows,
                cut(d.listCaption, 50),
                cut(d.recordCaption, 50),
                cut(d.detailCaption, 50),
                d.listEntry ? 1 : 0,
                d.detailEntry ? 1 : 0,
                cut(d.tableName, 50),
                cut(d.filter, 150),
                cut(d.columns, 100),
                cut(d.order, 15),
                d.width,
                d.height,
                cut(d.dateField, 15),
                d.mandatory ? QVariant(d.mandatory->left(100)) : QVariant(),
                cut(d.tabField, 15),
                d.tabWidth,
                cut(d.tabSql, 250),
                cut(d.tabs, 150)},
               error);
}

bool StoreDesignDateField(TVorlindDB &db, const QString &formName, const QString &field,
                          QString *error)
{
    // The field is cut to 15 characters to fit TARIHALANI. An empty field is stored as "", not
    // NULL.
    return run(db, QStringLiteral("UPDATE FORMLAR SET TARIHALANI = ? WHERE FORMADI = ?"),
               {field.left(15), formName}, error);
}

bool StoreMandatoryFields(TVorlindDB &db, const QString &formName, const QStringList &fields,
                          QString *error)
{
    QString list;
    // Every field is followed by a comma, the last one included: {"AD","SOYAD"} gives "AD,SOYAD,"
    // (9 characters). An empty list stores "".
    for (const QString &field : fields)
        list += field + QLatin1Char(',');
    // The limit counts the trailing comma. When it is exceeded, nothing is written.
    if (list.size() > 100) {
        *error = QStringLiteral("Zorunlu alanların listesi 100 karakteri geçemez.");
        return false;
    }
    return run(db, QStringLiteral("UPDATE FORMLAR SET ZORUNLUALAN = ? WHERE FORMADI = ?"),
               {list, formName}, error);
}

bool StoreWindowSize(TVorlindDB &db, const QString &formName, int width, int height, QString *error)
{
    return run(db, QStringLiteral("UPDATE FORMLAR SET WIDTH = ?, HEIGHT = ? WHERE FORMADI = ?"),
               {width, height, formName}, error);
}

bool DeleteFormDesign(TVorlindDB &db, const QString &formName, QString *error)
{
    Transaction transaction(db);
    if (!transaction.ok()) {
        *error = QStringLiteral("İşlem başlatılamadı.");
        return false;
    }
    // The FORMDETAY rows go first. With ||, FORMLAR is not touched when that delete fails, and
    // error keeps the first failure. Returning here skips the commit.
    if (!run(db, QStringLiteral("DELETE FROM FORMDETAY WHERE FORMADI = ?"), {formName}, error)
        || !run(db, QStringLiteral("DELETE FROM FORMLAR WHERE FORMADI = ?"), {formName}, error))
        return false;
    if (transaction.commit())
        return true;
    *error = QStringLiteral("İşlem tamamlanamadı.");
    return false;
}
