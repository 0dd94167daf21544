#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class TVorlindDB;

// The rows a lookup shows a key with: a key column and a text column of a SELECT written by
// the program (never by a user). Read whole when first asked and again on reload().
class LookupList
{
public:
    // `sql`: the SELECT; `keyField` and `textField` name its columns (upper case).
    LookupList(const QString &sql, const QString &keyField, const QString &textField,
               TVorlindDB *connection = nullptr);

    const QString &sql() const { return m_sql; }
    const QString &keyField() const { return m_keyField; }
    const QString &textField() const { return m_textField; }

    // Reads the rows; false with the error reported when the SELECT fails.
    bool reload();
    int count();
    QVariant key(int row);
    QString text(int row);
    // The text shown for `key`; empty for NULL or a key that is not in the list.
    QString textOf(const QVariant &key);
    // The row of `key`, -1 when absent.
    int rowOf(const QVariant &key);

    // Keys are compared as text: 12, 12.0 and "12" are one key.
    static QString keyText(const QVariant &key);

private:
    void ensureLoaded();

    QString m_sql;
    QString m_keyField;
    QString m_textField;
    QPointer<TVorlindDB> m_connection;
    bool m_loaded = false;
    QList<QVariant> m_keys;
    QStringList m_texts;
    QHash<QString, int> m_rowOfKey;
};
