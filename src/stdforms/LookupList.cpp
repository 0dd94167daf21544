#include "stdforms/LookupList.h"

#include "core/SDM.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"

#include <cmath>

LookupList::LookupList(const QString &sql, const QString &keyField, const QString &textField,
                       TVorlindDB *connection)
    : m_sql(sql)
    , m_keyField(keyField.toUpper())
    , m_textField(textField.toUpper())
    , m_connection(connection)
{
}

QString LookupList::keyText(const QVariant &key)
{
    if (key.isNull())
        return {};
    switch (key.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = key.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return key.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return key.toString().trimmed();
    }
}

bool LookupList::reload()
{
    m_loaded = true;
    m_keys.clear();
    m_texts.clear();
    m_rowOfKey.clear();
    TVorlindDB *db = m_connection ? m_connection.data() : (FSDM ? FSDM->DB : nullptr);
    if (!db)
        return false;
    SqlQuery query(*db);
    if (!query.exec(m_sql)) {
        ReportError(query.failure().text);
        return false;
    }
    int keyColumn = -1;
    int textColumn = -1;
    for (int i = 0; i < query.columnCount(); ++i) {
        if (query.columnName(i) == m_keyField)
            keyColumn = i;
        if (query.columnName(i) == m_textField)
            textColumn = i;
    }
    if (keyColumn < 0 || textColumn < 0) {
        ReportError(QStringLiteral("Liste alanı bulunamadı: %1, %2").arg(m_keyField, m_textField));
        return false;
    }
    while (query.next()) {
        const QVariant key = query.value(keyColumn);
        const QString text = keyText(key);
        if (!m_rowOfKey.contains(text))
            m_rowOfKey.insert(text, static_cast<int>(m_keys.size()));
        m_keys.append(key);
        m_texts.append(query.value(textColumn).toString());
    }
    query.finish();
    return true;
}

void LookupList::ensureLoaded()
{
    if (!m_loaded)
        reload();
}

int LookupList::count()
{
    ensureLoaded();
    return static_cast<int>(m_keys.size());
}

QVariant LookupList::key(int row)
{
    ensureLoaded();
    return m_keys.value(row);
}

QString LookupList::text(int row)
{
    ensureLoaded();
    return m_texts.value(row);
}

int LookupList::rowOf(const QVariant &key)
{
    ensureLoaded();
    if (key.isNull())
        return -1;
    return m_rowOfKey.value(keyText(key), -1);
}

QString LookupList::textOf(const QVariant &key)
{
    const int row = rowOf(key);
    return row < 0 ? QString() : m_texts.at(row);
}
