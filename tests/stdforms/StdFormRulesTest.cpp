/*
 * Checks the plain helpers behind the standard forms: the record counter text, the expansion of
 * field references in a detail caption, the splitting of the mandatory field list and the rule for
 * which fields a duplicated record copies.
 */
#include "stdforms/StdFormRules.h"

#include <gtest/gtest.h>

#include <QHash>

TEST(StdFormRulesTest, CountersCaptionsAndCopiedFields)
{
    // The index is zero-based: index 2 of 12 shows "3 / 12". With a new row the index is ignored
    // and both sides become count+1, so 12 shows "13 / 13".
    EXPECT_EQ(RecordCounterText(2, 12, false), QStringLiteral("3 / 12"));
    EXPECT_EQ(RecordCounterText(5, 12, true), QStringLiteral("13 / 13"))
        << "a new row in a list of 12";
    EXPECT_EQ(RecordCounterText(-1, 0, false), QStringLiteral("0 / 0"));

    const QHash<QString, QString> row{{QStringLiteral("KODU"), QStringLiteral("120.01")},
                                      {QStringLiteral("UNVANI"), QStringLiteral("Ali Veli")}};
    // Unknown names give nullopt, so ExpandDetailCaption can tell a missing field from an empty
    // one.
    auto field = [&](const QString &name) -> std::optional<QString> {
        if (!row.contains(name))
            return std::nullopt;
        return row.value(name);
    };
    // ":NAME" is replaced by the field's value and an unknown reference disappears, leaving its
    // spaces. "Cari :YOK :KODU" becomes "Cari  120.01" with two spaces, while a lone ":" stays as
    // it is.
    struct Case
    {
        const char *caption;
        const char *shown;
    } cases[] = {
        {"Cari : :KODU :UNVANI", "Cari : 120.01 Ali Veli"},
        {"Cari :YOK :KODU", "Cari  120.01"},
        {"Liste", "Liste"},
        {":UNVANI", "Ali Veli"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandDetailCaption(QString::fromUtf8(c.caption), field),
                  QString::fromUtf8(c.shown))
            << c.caption;

    // Names are upper-cased and trimmed, and blank entries, including the one after the trailing
    // comma, are dropped.
    EXPECT_EQ(SplitMandatoryFields(QStringLiteral("ad,SOYAD, ,")),
              (QStringList{QStringLiteral("AD"), QStringLiteral("SOYAD")}));

    // The key at index 0, ID-like names, an AutoInc field, a null value and the SIFRESI and PASS
    // strings are not copied. A string at index 0 and CARIID at index 4 are copied.
    struct CopyCase
    {
        const char *name;
        FieldKind kind;
        int index;
        QVariant value;
        bool copied;
    } copies[] = {
        {"MID", FieldKind::Integer, 0, 5, false}, // the key
        {"KODU", FieldKind::String, 0, QStringLiteral("A1"), true},
        {"ID", FieldKind::Integer, 3, 7, false},
        {"CARIOTOID", FieldKind::Integer, 2, 7, false},
        {"SIRA", FieldKind::AutoInc, 1, 7, false},
        {"CARIID", FieldKind::Integer, 4, 9, true}, // an id that is not the first field
        {"ADI", FieldKind::String, 1, QVariant(), false},
        {"SIFRESI", FieldKind::String, 5, QStringLiteral("$argon2id$v=19$..."), false},
        {"PASS", FieldKind::String, 6, QStringLiteral("GIZLI"), false},
    };
    for (const CopyCase &c : copies)
        EXPECT_EQ(CopiedIntoDuplicate(QString::fromLatin1(c.name), c.kind, c.index, c.value),
                  c.copied)
            << c.name;
}
