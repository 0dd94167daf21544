#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

class SqlDialect;
class TVorlindDB;

// The rows a lookup shows a key with: a key column and a text column of a SELECT written by
// the program (never by a user). Read whole when first asked and again on reload().
//
// A list over a large table (members, accounts, staff) is made with OnServer() instead and is
// never read whole: the text of a key is read by key when first asked and kept (prefetch()
// reads the keys of the rows a grid shows in one statement), and the rows to choose from are
// searched on the server as the user types (search()); count(), key() and text() then give
// the rows the last search found.
class LookupList
{
public:
    // `sql`: the SELECT; `keyField` and `textField` name its columns (upper case).
    LookupList(const QString &sql, const QString &keyField, const QString &textField,
               TVorlindDB *connection = nullptr);

    // How a typed text finds rows: a condition with "?" placeholders and their values.
    using SearchFilter = std::function<std::pair<QString, QVariantList>(const SqlDialect &dialect,
                                                                        const QString &typed)>;
    // `source`: a table or view name; `keyField` and `textField`: its columns. Without a
    // filter, the text column contains the typed text, case not minded.
    static std::shared_ptr<LookupList> OnServer(const QString &source, const QString &keyField,
                                                const QString &textField, SearchFilter filter = {},
                                                TVorlindDB *connection = nullptr);
    // A fixed list of keys and their texts ("PEŞİN", "TAKSİTLİ").
    static std::shared_ptr<LookupList> Fixed(const QList<std::pair<QVariant, QString>> &rows);

    // The SELECT of every row's key and text (a filter on the text goes through it): the list's
    // own, or one over a server list's table; empty for a fixed list.
    QString selectText() const;
    const QString &keyField() const { return m_keyField; }
    const QString &textField() const { return m_textField; }
    bool isOnServer() const { return !m_source.isEmpty(); }

    // Reads the rows; false with the error reported when the SELECT fails. A server list
    // forgets the texts it keeps.
    bool reload();
    int count();
    QVariant key(int row);
    QString text(int row);
    // The text shown for `key`; empty for NULL or a key that is not in the list.
    QString textOf(const QVariant &key);
    // The row of `key`, -1 when absent.
    int rowOf(const QVariant &key);

    // Server lists: the text of `key` is kept already (or known to be missing).
    bool knows(const QVariant &key) const;
    // Server lists: reads the texts of the keys not kept yet, in as few statements as possible.
    void prefetch(const QVariantList &keys);
    // Server lists: the first `limit` rows, by their text, that the typed text finds; they
    // become the rows of count(), key() and text(). False when the search failed (reported).
    bool search(const QString &typed, int limit);

    // Keys are compared as text: 12, 12.0 and "12" are one key.
    static QString keyText(const QVariant &key);

private:
    void ensureLoaded();
    TVorlindDB *db() const;
    void setRows(QList<QVariant> keys, QStringList texts);
    bool readByKeys(const QVariantList &keys);

    QString m_sql;
    QString m_source;
    QString m_keyField;
    QString m_textField;
    SearchFilter m_filter;
    QPointer<TVorlindDB> m_connection;
    bool m_loaded = false;
    QList<QVariant> m_keys;
    QStringList m_texts;
    QHash<QString, int> m_rowOfKey;
    QHash<QString, QString> m_textOfKey; // server lists: texts read by key; empty: no such row
};
