#pragma once

#include "support/DbFixture.h"
#include "translation/SentenceKey.h"

#include <QVariant>

class QWidget;

// With DEREVOZIRA_SCREENSHOTS set to a folder, a window a test shows is saved there as
// `name`.png, laid out as the user sees it.
void SaveScreenshot(QWidget *window, const QString &name);

// Database tests of the translation: each runs on a setup database of its own (the SQLite file
// of its data folder; a private database on the PostgreSQL server, so that tests running at the
// same time never share sentences or counters) with the shipped sentences, and the run-time
// translation installed.
class TranslationTest : public DbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The session speaks `code` from now on (as a sign-in sets it).
    void speak(const QString &code);

    QVariant setupScalar(const QString &sql, const QVariantList &binds = {});
    void setupExec(const QString &sql, const QVariantList &binds = {});
    int setupCount(const QString &table);
    // The translation of a form's part, or of a free sentence by its key; "<none>" without a
    // row.
    QString storedTranslation(const QString &form, const QString &component,
                              const QString &language,
                              TranslationKind kind = TranslationKind::Caption);
    QString sentenceTranslation(const QString &key, const QString &language);
    // Stores a translation of a form's part (its row is made when missing).
    void storeTranslation(const QString &form, const QString &component, const QString &source,
                          const QString &language, const QString &translation,
                          TranslationKind kind = TranslationKind::Caption);

    QString m_setupDatabase; // PostgreSQL: the private setup database
};
