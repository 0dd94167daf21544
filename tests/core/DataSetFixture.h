#pragma once

#include "core/dataset/DDSet.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlQuery.h"
#include "support/DbFixture.h"

// Database tests of the data set: small tables made through the dialect so that they are the
// same on every backend.
class DataSetTest : public DbTest
{
protected:
    const SqlDialect &dialect() const { return m_sdm->DB->dialect(); }

    // "ID <identity> PRIMARY KEY" in the dialect's words.
    QString identityKey(const QString &column) const
    {
        return column + QLatin1Char(' ') + dialect().identityColumn()
               + (dialect().identityIsPrimaryKey() ? QString() : QStringLiteral(" PRIMARY KEY"));
    }
    QString type(ColumnType t, int size = 0) const { return dialect().columnType(t, size); }

    // DSKART: counter-numbered key, a few kinds of column.
    void createCariTable()
    {
        exec(QStringLiteral("CREATE TABLE DSKART (CARIID %1 NOT NULL PRIMARY KEY, ADI %2, "
                            "SIFRESI %2, TUTAR %3, BIRIMID %1, ADET %1, SUBEID %1, TARIH %4)")
                 .arg(type(ColumnType::Integer), type(ColumnType::Text, 40),
                      type(ColumnType::Float), type(ColumnType::DateTime)));
    }

    // LISTE: identity key and rows with repeated and missing names, for paging.
    void createListTable(int rows)
    {
        exec(QStringLiteral("CREATE TABLE LISTE (%1, ADI %2, GRUP %3)")
                 .arg(identityKey(QStringLiteral("ID")), type(ColumnType::Text, 20),
                      type(ColumnType::Integer)));
        Transaction transaction(*m_sdm->DB);
        SqlQuery insert(*m_sdm->DB);
        for (int i = 0; i < rows; ++i) {
            const QVariant name
                = i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("N%1").arg(i % 13));
            ASSERT_TRUE(insert.exec(QStringLiteral("INSERT INTO LISTE (ADI, GRUP) VALUES (?, ?)"),
                                    {name, i % 5}));
        }
        ASSERT_TRUE(transaction.commit());
    }

    int count(const QString &table, const QString &where = QString(),
              const QVariantList &binds = {})
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                          + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                      binds)
            .toInt();
    }
};
