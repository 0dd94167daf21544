/*
 * Reads a table's columns, key order, identity flags and text flags through the dialect's
 * catalogue query, and keeps the result per connection in db.tableInfoCache under the upper-case
 * name. ForgetTableInfo drops that entry, so the next read goes to the database again.
 */
#include "core/dataset/TableCatalogue.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"

#include <map>

TableInfo ReadTableInfo(TVorlindDB &db, const QString &table, SqlFailure *failure)
{
    const QString key = table.toUpper();
    if (!SqlDialect::isPlainIdentifier(table))
        return {};
    const auto cached = db.tableInfoCache.constFind(key);
    if (cached != db.tableInfoCache.constEnd())
        return **cached;
    SqlQuery query(db);
    StatementOptions options;
    options.fileLog = false;
    if (!query.exec(db.dialect().tableColumnsSql(table), {}, options)) {
        if (failure)
            *failure = query.failure();
        return {};
    }
    auto info = std::make_shared<TableInfo>();
    // std::map keeps key columns sorted by ordinal, so rows giving ordinal 2 before 1 still yield
    // primaryKey in key order, e.g. {1: ID, 2: YIL} gives ID, YIL.
    std::map<int, QString> keyColumns;
    while (query.next()) {
        const QString column = query.value(0).toString().toUpper();
        info->columns.append(column);
        const int keyOrdinal = query.value(1).toInt();
        if (keyOrdinal > 0)
            keyColumns[keyOrdinal] = column;
        if (query.value(2).toInt() == 1)
            info->identity.append(column);
        if (query.columnCount() > 3 && query.value(3).toInt() == 1)
            info->textColumns.append(column);
    }
    for (const auto &entry : keyColumns)
        info->primaryKey.append(entry.second);
    // Only a table that has columns is cached, so a table created later is found on the next read.
    if (info->exists())
        db.tableInfoCache.insert(key, info);
    return *info;
}

void ForgetTableInfo(TVorlindDB &db, const QString &table)
{
    db.tableInfoCache.remove(table.toUpper());
}
