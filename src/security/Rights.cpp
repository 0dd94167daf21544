/*
 * Decides whether a rights holder may use a form or its menu, from the USERD rows whose folded
 * FORM matches the caption, and builds the refusal message. Every check funnels into HasFormRights
 * or HasMenuRights. These gather the asked rights into one column list per key, and rowRights
 * reads that list in one statement. A right that no row decides falls back to comparing UserLevel
 * with RightLevelThreshold.
 */
#include "security/Rights.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/settings/Config.h"

#include <optional>

namespace {
QString g_lastNoRightMessage;
// A failed read of the rights is reported once, not for each right a form asks about, until a
// read succeeds again.
bool g_rightsReadFailing = false;

// 1 and -1 both count as a grant; NULL, 0 and any other value do not.
bool flagIsSet(const QVariant &value)
{
    if (value.isNull())
        return false;
    const int v = value.toInt();
    return v == 1 || v == -1;
}
} // namespace

QString RightColumn(FormRight right)
{
    switch (right) {
    case FormRight::Liste:
    case FormRight::Menu:
        return QStringLiteral("LISTE");
    case FormRight::Ekle:
        return QStringLiteral("EKLE");
    case FormRight::Yenile:
        return QStringLiteral("YENILE");
    case FormRight::Sil:
        return QStringLiteral("SIL");
    case FormRight::Sec:
    case FormRight::SecAction:
        return QStringLiteral("SEC");
    case FormRight::Cogalt:
        return QStringLiteral("COGALT");
    case FormRight::Yazdir:
        return QStringLiteral("YAZDIR");
    case FormRight::Detay:
        return QStringLiteral("DETAY");
    case FormRight::Rapor:
        return QStringLiteral("RAPOR");
    }
    return {};
}

// Callers grant a right that no row decides when UserLevel is greater than this value: Liste needs
// level 1, Yenile and Sec need 3, Sil needs 4, and every other right needs 2. A level of 0 gets
// nothing.
int RightLevelThreshold(FormRight right)
{
    switch (right) {
    case FormRight::Liste:
        return 0;
    case FormRight::Yenile:
    case FormRight::Sec:
        return 2;
    case FormRight::Sil:
        return 3;
    case FormRight::Ekle:
    case FormRight::Cogalt:
    case FormRight::Yazdir:
    case FormRight::Rapor:
    case FormRight::Detay:
    case FormRight::SecAction:
    case FormRight::Menu:
        return 1;
    }
    return 0;
}

// Only ASCII a-z is raised, by subtracting 32; every other character stays as FoldTurkish left it.
QString FormKey(const QString &caption)
{
    QString key = FoldTurkish(caption);
    for (QChar &c : key) {
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    }
    return key;
}

// A stored FORM of caption + " Menu" folds to this key too, since FormKey raises the suffix as
// well.
QString MenuKey(const QString &caption)
{
    return FormKey(caption) + QStringLiteral(" MENU");
}

namespace {
// The holder's rows whose folded FORM is `key` decide each column (a grant among duplicates
// wins); nullopt for every column when there is none. One statement reads every column. A
// failed read refuses: it is reported and no right is granted on it.
QList<std::optional<bool>> rowRights(const QString &holder, const QString &key,
                                     const QStringList &columns)
{
    bool found = false;
    QList<bool> granted(columns.size(), false);
    if (FSDM) {
        // The rows of one holder are few: they are folded here, the same way on every backend.
        SqlQuery query(*FSDM->DB);
        // Only column names from RightColumn enter the SQL text. A null holder is bound as an
        // empty string, not as NULL.
        if (query.exec(QStringLiteral("SELECT FORM, ") + columns.join(QStringLiteral(", "))
                           + QStringLiteral(" FROM USERD WHERE KODU = ?"),
                       {holder.isNull() ? QStringLiteral("") : holder})) {
            g_rightsReadFailing = false;
            while (query.next()) {
                // Matching is done here rather than in SQL, so the fold is exactly FormKey's.
                if (FormKey(query.value(0).toString()) != key)
                    continue;
                found = true;
                for (int c = 0; c < columns.size(); ++c)
                    granted[c] = granted.at(c) || flagIsSet(query.value(c + 1));
            }
        } else {
            if (!g_rightsReadFailing) {
                g_rightsReadFailing = true;
                ReportError(
                    TranslateText(QStringLiteral("Yetkiler okunamadı; işleme izin verilmedi"))
                    + QStringLiteral(" : ") + query.failure().text);
            }
            // Every column gets a definite false rather than nullopt, so a failed read refuses
            // each right instead of letting the level grant it.
            return QList<std::optional<bool>>(columns.size(), false);
        }
    }
    QList<std::optional<bool>> decided;
    for (const bool grant : std::as_const(granted))
        decided.append(found ? std::optional<bool>(!holder.isEmpty() && grant) : std::nullopt);
    return decided;
}
} // namespace

bool HasFormRight(const QString &holder, const QString &caption, FormRight right)
{
    return HasFormRights(holder, caption, {right}).constFirst();
}

bool HasMenuRight(const QString &holder, const QString &caption, FormRight right)
{
    return HasMenuRights(holder, caption, {right}).constFirst();
}

QList<bool> HasFormRights(const QString &holder, const QString &caption,
                          const QList<FormRight> &rights)
{
    RecordFormName(caption);
    // Menu rights live in the menu's row; the form's own rights in the form's.
    QList<bool> answers(rights.size(), false);
    // There are two passes. The first asks the non-Menu rights from the form's own key, and the
    // second asks any Menu rights from the menu key. A mixed list therefore costs two reads, and a
    // list of one kind costs one.
    for (const bool menu : {false, true}) {
        QList<int> asked;
        QStringList columns;
        for (int i = 0; i < rights.size(); ++i) {
            if ((rights.at(i) == FormRight::Menu) == menu) {
                asked.append(i);
                columns.append(RightColumn(rights.at(i)));
            }
        }
        if (asked.isEmpty())
            continue;
        const QList<std::optional<bool>> decided
            = rowRights(holder, menu ? MenuKey(caption) : FormKey(caption), columns);
        for (int j = 0; j < asked.size(); ++j) {
            const FormRight right = rights.at(asked.at(j));
            // asked maps each column back to its place in rights, so answers keep the caller's
            // order. An undecided column uses that right's own threshold; for example, Sil with no
            // row and UserLevel 3 is refused, because 3 is not above 3.
            answers[asked.at(j)] = decided.at(j).value_or(UserLevel > RightLevelThreshold(right));
        }
    }
    return answers;
}

QList<bool> HasMenuRights(const QString &holder, const QString &caption,
                          const QList<FormRight> &rights)
{
    QStringList columns;
    for (const FormRight right : rights)
        columns.append(RightColumn(right));
    const QList<std::optional<bool>> decided = rowRights(holder, MenuKey(caption), columns);
    QList<bool> answers;
    for (const std::optional<bool> &d : decided)
        answers.append(d.value_or(UserLevel > RightLevelThreshold(FormRight::Menu)));
    return answers;
}

bool ListRight(const QString &holder, const QString &caption)
{
    const bool allowed = HasFormRight(holder, caption, FormRight::Liste);
    SetStatusText(holder + QStringLiteral(" İçin ") + caption
                      + QStringLiteral(" Formunda Listeleme Yetkisi Kontrol Edildi"),
                  0);
    return allowed;
}

bool UpdateRight(const QString &holder, const QString &caption)
{
    const bool allowed = HasFormRight(holder, caption, FormRight::Yenile);
    SetStatusText(holder + QStringLiteral(" İçin ") + caption
                      + QStringLiteral(" Formunda Yenileme Yetkisi Kontrol Edildi"),
                  0);
    return allowed;
}

bool SelectRight(const QString &holder, const QString &caption)
{
    return HasFormRight(holder, caption, FormRight::Sec);
}

QString NoRightText(const QString &holder, const QString &caption, bool withTurkishLetters)
{
    // A configured NoRightMessage replaces the built text entirely and ignores holder and caption.
    // withTurkishLetters only picks between the dotted spellings and the plain ASCII ones.
    g_lastNoRightMessage
        = !NoRightMessage.isEmpty()
              ? NoRightMessage
              : holder
                    + (withTurkishLetters ? QStringLiteral(" Kodlu Grup veya Kullanıcının ")
                                          : QStringLiteral(" Kodlu Grup veya Kullanicinin "))
                    + caption
                    + (withTurkishLetters ? QStringLiteral(" Formunu Açma Yetkisi Yok")
                                          : QStringLiteral(" Formunu Acma Yetkisi Yok"));
    return g_lastNoRightMessage;
}

QString LastNoRightMessage()
{
    return g_lastNoRightMessage;
}
