/*
 * Hashes the clear-text secret fields of the record being saved, in place, and hooks that step
 * into each save of a data set.
 */
#include "stdforms/SecretFields.h"

#include "core/PasswordHash.h"
#include "core/Secrets.h"
#include "core/Translate.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"

void HashTypedSecrets(TDDSet &ds)
{
    auto valueOf = [&ds](const QString &name) {
        const TField *f = ds.findField(name);
        // Lets IsSecretField look at other fields; a missing or inactive one counts as NULL.
        return f && f->isActive() ? f->value() : QVariant();
    };
    for (int i = 0; i < ds.fieldCount(); ++i) {
        TField *f = ds.field(i);
        if (f->kind() != FieldKind::String && f->kind() != FieldKind::Memo)
            continue;
        if (!IsSecretField(f->name(), valueOf))
            continue;
        const QString typed = f->value().toString();
        // Skipping hashes keeps a second save from hashing the hash.
        if (typed.isEmpty() || IsPasswordHash(typed))
            continue;
        const std::optional<QString> hash = HashPassword(typed);
        if (!hash)
            RaiseStop(TranslateText(PasswordHashFailedText()));
        f->setValue(*hash);
    }
}

void HashSecretsOnSave(TDDSet &ds)
{
    ds.beforePost.add([](TDDSet &saving) { HashTypedSecrets(saving); });
}
