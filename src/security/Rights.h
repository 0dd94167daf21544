#pragma once

#include "core/Formats.h" // FoldTurkish

#include <QList>
#include <QString>

// The kinds of right a USERD row holds for a form, with the level a user needs when the rights
// holder has no row for that form.
enum class FormRight {
    Liste,
    Ekle,
    Yenile,
    Sil,
    Sec,
    Cogalt,
    Yazdir,
    Detay,
    Rapor,
    SecAction,
    Menu
};

// USERD column of the right ("LISTE", "EKLE"...); the choose action and menus use SEC / LISTE.
QString RightColumn(FormRight right);
// The level must be greater than this when no row decides.
int RightLevelThreshold(FormRight right);

// Form captions are compared folded: the twelve Turkish letters become their ASCII
// counterparts, then ASCII upper case ("Cari Hesap Detayı" -> "CARI HESAP DETAYI").
QString FormKey(const QString &caption);
// The key of a form's menu rights: the folded caption + " MENU".
QString MenuKey(const QString &caption);

// Whether the holder (a group code, or a user without a group) has the right on the form. A row
// of the holder for the form decides (a grant among duplicate rows wins); without a row the
// signed-in user's level decides. When the rows cannot be read the right is refused and the
// error reported.
bool HasFormRight(const QString &holder, const QString &caption, FormRight right);

// A right from the holder's row of the form's menu (caption + " Menu"), by the column of
// `right`; without such a row the level must be above 1.
bool HasMenuRight(const QString &holder, const QString &caption, FormRight right);

// Several rights of one form from one read of the holder's rows: each answer as HasFormRight
// gives it, in the order of `rights`.
QList<bool> HasFormRights(const QString &holder, const QString &caption,
                          const QList<FormRight> &rights);
// Several rights of the form's menu row from one read: each as HasMenuRight gives it.
QList<bool> HasMenuRights(const QString &holder, const QString &caption,
                          const QList<FormRight> &rights);

bool ListRight(const QString &holder, const QString &caption);
bool UpdateRight(const QString &holder, const QString &caption);
bool SelectRight(const QString &holder, const QString &caption);

// The message of a refused opening (NoRightMessage when one is configured); the last one is kept.
QString NoRightText(const QString &holder, const QString &caption, bool withTurkishLetters);
QString LastNoRightMessage();
