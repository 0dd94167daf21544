/*
 * Writes the USERD rows that the rights check reads, and finds existing rows by the same folded
 * key the check uses. Each adding command runs inside inOneTransaction, which hands the work a
 * RowWriter and commits only when the work reports success. RowWriter prepares its INSERT on first
 * use and draws each new key from the USERD counter. Lookups fold the stored FORM texts in the
 * program and then read the matching rows by their exact text.
 */
#include "security/RightsRows.h"

#include "core/db/Counters.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "security/Rights.h"

#include <QSet>

#include <functional>

namespace {

// Stored with this casing. FormKey folds it to the same " MENU" suffix that MenuKey adds, so the
// check finds these rows.
const QString kMenuSuffix = QStringLiteral(" Menu");

// Writes new USERD rows with keys from the counter, inside the caller's transaction.
class RowWriter
{
public:
    explicit RowWriter(TVorlindDB &db)
        : m_db(db)
        , m_insert(db)
    {
    }

    bool add(const QString &holder, const QString &form, const QVariantList &flags)
    {
        // The INSERT is prepared on first use. A failed prepare leaves m_prepared false, so a
        // later add tries again.
        if (!m_prepared) {
            // The twelve marks stand for USERDID, KODU, FORM and the nine flag columns, so flags
            // must hold exactly nine values in RightFlagColumns order.
            m_prepared = m_insert.prepare(
                QStringLiteral("INSERT INTO USERD (USERDID, KODU, FORM, ")
                + RightFlagColumns().join(QStringLiteral(", "))
                + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            if (!m_prepared)
                return fail(m_insert.failure().text);
        }
        // A key is drawn for each row before its INSERT. A failed draw or insert leaves m_added
        // unchanged and m_error set.
        const CounterDraw key = DrawCounter(m_db, QStringLiteral("USERD"), QStringLiteral("USERD"),
                                            QStringLiteral("USERDID"));
        if (!key.ok)
            return fail(CounterErrorText(key.error));
        if (!m_insert.execPrepared(QVariantList{key.value, holder, form} + flags))
            return fail(m_insert.failure().text);
        ++m_added;
        return true;
    }

    int added() const { return m_added; }
    const QString &error() const { return m_error; }

private:
    bool fail(const QString &text)
    {
        m_error = text;
        return false;
    }

    TVorlindDB &m_db;
    SqlQuery m_insert;
    bool m_prepared = false;
    int m_added = 0;
    QString m_error;
};

QVariantList allGranted()
{
    return QVariantList(RightFlagColumns().size(), 1);
}

// Runs `work` in one transaction; the result carries what it wrote, or nothing and why.
RightsRowsAdded inOneTransaction(TVorlindDB &db,
                                 const std::function<bool(RowWriter &, RightsRowsAdded &)> &work)
{
    RightsRowsAdded result;
    Transaction transaction(db);
    if (!transaction.ok()) {
        result.error = QStringLiteral("Veritabanı işlemi başlatılamadı");
        return result;
    }
    RowWriter writer(db);
    if (!work(writer, result)) {
        // An error the work set itself, such as a failed read, wins over the writer's error.
        if (result.error.isEmpty())
            result.error = writer.error();
        // Returns without committing, so ok stays false and added stays 0; captions already put
        // into tooLong are still returned.
        return result;
    }
    if (!transaction.commit()) {
        result.error = QStringLiteral("Kayıtlar tamamlanamadı (COMMIT)");
        return result;
    }
    result.ok = true;
    result.added = writer.added();
    return result;
}

// The folded keys of the forms `holder` has rows for.
bool readHolderKeys(TVorlindDB &db, const QString &holder, QSet<QString> *keys, QString *error)
{
    SqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT FORM FROM USERD WHERE KODU = ?"), {holder})) {
        *error = query.failure().text;
        return false;
    }
    // Adds to whatever the set already holds, folding each stored FORM.
    while (query.next())
        keys->insert(FormKey(query.value(0).toString()));
    return true;
}

} // namespace

const QStringList &RightFlagColumns()
{
    static const QStringList columns{
        QStringLiteral("LISTE"),  QStringLiteral("EKLE"),  QStringLiteral("YENILE"),
        QStringLiteral("SIL"),    QStringLiteral("SEC"),   QStringLiteral("COGALT"),
        QStringLiteral("YAZDIR"), QStringLiteral("DETAY"), QStringLiteral("RAPOR"),
    };
    return columns;
}

std::optional<QList<int>> FormRightsRowIds(TVorlindDB &db, const QString &caption, QString *error)
{
    // The check folds in the program (Rights.cpp); so does this, the same way on every backend:
    // the captions stored are few, so each is folded once and the rows of those that match are
    // read by their exact text.
    const QString key = FormKey(caption);
    const QString menuKey = MenuKey(caption);
    auto fail = [error](const SqlQuery &query) {
        if (error)
            *error = query.failure().text;
        return std::nullopt;
    };
    SqlQuery forms(db);
    if (!forms.exec(QStringLiteral("SELECT DISTINCT FORM FROM USERD")))
        return fail(forms);
    QVariantList matching;
    while (forms.next()) {
        const QString form = forms.value(0).toString();
        const QString folded = FormKey(form);
        // A NULL FORM is skipped whatever its folded text. A stored text matches when it folds to
        // either the form key or the menu key.
        if (!forms.value(0).isNull() && (folded == key || folded == menuKey))
            matching.append(form);
    }
    forms.finish();
    QList<int> ids;
    // No matching caption gives an empty list, not nullopt; nullopt means only that a read failed.
    if (matching.isEmpty())
        return ids;
    SqlQuery rows(db);
    const QStringList marks(matching.size(), QStringLiteral("?"));
    if (!rows.exec(QStringLiteral("SELECT USERDID FROM USERD WHERE FORM IN (")
                       + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                   matching))
        return fail(rows);
    while (rows.next())
        ids.append(rows.value(0).toInt());
    return ids;
}

QString RowIdFilter(const QList<int> &ids)
{
    if (ids.isEmpty())
        return QStringLiteral("1=0");
    QStringList numbers;
    for (const int id : ids)
        numbers.append(QString::number(id));
    return QStringLiteral("USERDID IN (") + numbers.join(QLatin1Char(',')) + QLatin1Char(')');
}

QVariantList ModuleRowFlags(int level, bool levelDecides)
{
    if (!levelDecides)
        return QVariantList(RightFlagColumns().size(), QVariant());
    auto flag = [](bool granted) { return QVariant(granted ? 1 : 0); };
    // Positions follow RightFlagColumns. For example, level 2 gives LISTE 1, EKLE 1, YENILE 0 and
    // SIL 0, with the other five set to 1.
    return {flag(level > 0), flag(level > 1), flag(level > 2), flag(level > 3), 1, 1, 1, 1, 1};
}

RightsRowsAdded AddAllModules(TVorlindDB &db, const QString &group, int level,
                              const QStringList &captions, bool levelDecides)
{
    return inOneTransaction(db, [&](RowWriter &writer, RightsRowsAdded &result) {
        QSet<QString> present;
        if (!readHolderKeys(db, group, &present, &result.error))
            return false;
        for (const QString &caption : captions) {
            // A caption the group already has a form row for is skipped whole, its menu row
            // included.
            if (present.contains(FormKey(caption)))
                continue;
            // The menu text is measured so that both rows fit. A 46-character caption makes 51
            // with the suffix, so it is listed in tooLong and neither row is written.
            if ((caption + kMenuSuffix).size() > FormColumnWidth) {
                result.tooLong.append(caption);
                continue;
            }
            if (!writer.add(group, caption, ModuleRowFlags(level, levelDecides)))
                return false;
            // Recording each new key means a repeated caption, or two captions that fold alike,
            // add their rows only once.
            present.insert(FormKey(caption));
            if (!present.contains(MenuKey(caption))) {
                if (!writer.add(group, caption + kMenuSuffix, allGranted()))
                    return false;
                present.insert(MenuKey(caption));
            }
        }
        return true;
    });
}

RightsRowsAdded AddMissingHolders(TVorlindDB &db, const QString &caption, RightsHolderKind kind)
{
    return inOneTransaction(db, [&](RowWriter &writer, RightsRowsAdded &result) {
        // A caption too long for FORM writes nothing, yet the transaction still commits, so ok is
        // true with added 0.
        if (caption.size() > FormColumnWidth) {
            result.tooLong.append(caption);
            return true;
        }
        SqlQuery holders(db);
        // Uses the same split as sign-in: YGRUBU NULL or 0 marks a user, and any non-zero value
        // marks a group.
        const QString which = kind == RightsHolderKind::Users
                                  ? QStringLiteral("(YGRUBU IS NULL OR YGRUBU=0)")
                                  : QStringLiteral("YGRUBU<>0");
        if (!holders.exec(QStringLiteral("SELECT KODU FROM [USER] WHERE ") + which
                          + QStringLiteral(" ORDER BY KODU"))) {
            result.error = holders.failure().text;
            return false;
        }
        QStringList codes;
        while (holders.next()) {
            const QString code = holders.value(0).toString();
            if (!code.isEmpty())
                codes.append(code);
        }
        holders.finish();
        const QString key = FormKey(caption);
        for (const QString &code : std::as_const(codes)) {
            QSet<QString> present;
            if (!readHolderKeys(db, code, &present, &result.error))
                return false;
            // Only the form row is written here, never a menu row, and one USERD read runs for
            // each holder.
            if (!present.contains(key) && !writer.add(code, caption, allGranted()))
                return false;
        }
        return true;
    });
}
