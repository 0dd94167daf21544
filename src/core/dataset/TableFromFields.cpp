/*
 * Creates or completes a data set's table from its declared fields, on the data set's own
 * connection or, without one, on FSDM->DB. CompleteTable probes the table with a one-row SELECT;
 * when the probe fails it asks the user and may call CreateTableFromFields, and then always calls
 * AlterTable. CreateTableFromFields checks the name, refuses an existing table, builds one column
 * text per usable field and runs CREATE TABLE. The key constraint goes inline, or on SQL Server
 * into a second statement run after the table exists.
 */
#include "core/dataset/TableFromFields.h"

#include "core/dataset/DDSet.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/schema/SchemaUpgrade.h"
#include "core/db/Statements.h"
#include "core/dataset/TableCatalogue.h"
#include "core/Translate.h"

namespace {

TVorlindDB &connectionOf(TDDSet &dataSet)
{
    return dataSet.connection() ? *dataSet.connection() : *FSDM->DB;
}

} // namespace

void CompleteTable(TDDSet &dataSet)
{
    TVorlindDB &db = connectionOf(dataSet);
    const QString table = dataSet.TableNameFind();
    // Both row-limit clauses are composed, as the dialect prescribes; any failure of the probe,
    // not only a missing table, leads to the question.
    const QString probe = QLatin1String("SELECT ") + db.dialect().topClause(1)
                          + QLatin1String("* FROM [") + table + QLatin1Char(']')
                          + db.dialect().limitClause(1);
    SqlQuery query(db);
    if (!query.exec(probe)) {
        const QString question = probe + TranslateText(QStringLiteral(" : Belirtilen Table Yok Yaratılsın mı ?"))
                                 + QLatin1Char('\n') + query.failure().text;
        if (Prompts().askYesNoCancel(question) == UserPrompts::Answer::Yes)
            CreateTableFromFields(dataSet);
    }
    // Runs whatever the user answered, and also after a successful probe.
    dataSet.AlterTable();
}

bool CreateTableFromFields(TDDSet &dataSet)
{
    TVorlindDB &db = connectionOf(dataSet);
    const SqlDialect &dialect = db.dialect();
    const QString table = dataSet.TableNameFind();
    // An invalid table name ends here with false and no message.
    if (!SqlDialect::isPlainIdentifier(table))
        return false;
    SqlQuery exists(db);
    // A failed existence query counts as "not found", and creation goes on.
    if (exists.exec(dialect.tableExistsSql(table)) && exists.next()) {
        SetStatusText(TranslateText(QStringLiteral("Tablo Yaratılamaz Çünkü Zaten Mevcut !")), 1);
        return false;
    }
    QStringList columns;
    QString key;
    const QList<TField *> fields = dataSet.declaredFields();
    for (int i = 0; i < fields.size(); ++i) {
        const TField *field = fields.at(i);
        const QString type = AlterColumnType(dialect, field->kind(), field->size());
        // A field whose kind has no column type, or whose name is not a plain identifier, is
        // reported and skipped; the other fields still make the table.
        if (type.isEmpty() || !SqlDialect::isPlainIdentifier(field->name())) {
            Prompts().showPlain(TranslateText(QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :"))
                                + field->name());
            continue;
        }
        QString column = QLatin1Char('[') + field->name() + QLatin1String("] ") + type;
        // Only the first field can become the key, and only when its name contains "ID" as
        // written, case included: "FISID" qualifies, "Kod" does not. A skipped first field leaves
        // no key.
        if (i == 0 && field->name().contains(QLatin1String("ID"))) {
            key = field->name();
            column += QLatin1String(" NOT NULL ");
        }
        columns.append(column);
    }
    if (columns.isEmpty()) {
        SetStatusText(TranslateText(QStringLiteral("Tablo Yaratılamaz Çünkü Alanları Tanımsız !")), 1);
        return false;
    }
    const bool sqlServer = dialect.backend() == DatabaseBackend::SqlServer;
    // Off SQL Server the key is an inline table constraint; on SQL Server it is added by the ALTER
    // TABLE below.
    if (!key.isEmpty() && !sqlServer)
        columns.append(QStringLiteral("CONSTRAINT PK_%1 PRIMARY KEY ([%2])").arg(table, key));
    const QString create = sqlServer ? QStringLiteral(" CREATE TABLE [dbo].") + table + QLatin1String(" ( ")
                                           + columns.join(QLatin1String(" , ")) + QLatin1String(" ) ")
                                     : QStringLiteral("CREATE TABLE ") + table + QLatin1String(" ( ")
                                           + columns.join(QLatin1String(" , ")) + QLatin1String(" )");
    SqlQuery run(db);
    if (!run.exec(create)) {
        ReportError(run.failure().text + QLatin1Char(' ') + create);
        return false;
    }
    if (!key.isEmpty() && sqlServer) {
        const QString constraint =
            QStringLiteral(" ALTER TABLE [dbo].[%1] WITH NOCHECK ADD CONSTRAINT [PK_%1] PRIMARY KEY  CLUSTERED "
                           "\t( [%2] )  ON [PRIMARY] ,\tCONSTRAINT [IX_%1] UNIQUE  NONCLUSTERED \t(\t\t[%2] \t)  ON [PRIMARY] ")
                .arg(table, key);
        // A failed constraint is reported, but the table stays and the function still returns
        // true.
        if (!run.exec(constraint))
            ReportError(run.failure().text);
    }
    // Drops any cached TableInfo so later reads see the new table.
    ForgetTableInfo(db, table);
    Prompts().showPlain(table + TranslateText(QStringLiteral(" Tablosu Yaratıldı")));
    return true;
}
