/*
 * Gathers the designed texts of a form's controls for translation, and shows or undoes stored
 * translations on them. partsOf picks the named objects that belong to the form itself;
 * CollectFormTexts turns them into harvest items (captions, item lists, and grid column captions
 * keyed by grid name plus field). ApplyFormTranslations matches rows to parts by object name, and
 * matches a caption row with no such part to a grid column whose grid name prefixes the component.
 * Before a text is first overwritten its design value is saved in a property, a combo item role or
 * the grid's list of shown fields; RestoreDesignTexts writes these back, but only after
 * ApplyFormTranslations has marked the form translated. ApplyFontFamily sets a font family on the
 * form and its widgets.
 */
#include "translation/ui/FormTexts.h"

#include "core/Translate.h"
#include "stdforms/ui/DataEditors.h"
#include "stdforms/ui/DataGrid.h"
#include "stdforms/ui/StdDev.h"
#include "translation/SentenceKey.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMultiHash>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// These are dynamic property names. kDesignItems holds the design item texts of tab widgets, tab
// bars and button groups, while combos keep theirs per item in DesignTextRole. kShownFields lists
// the grid fields given a caption, and kTranslated marks a translated form.
const char kDesignItems[] = "designItems";
const char kShownFields[] = "shownCaptionFields";
const char kTranslated[] = "formTranslated";

// Parts of `form`: not of a form (a dialog or main window) inside it, not of the status bar,
// not under an object that is never translated.
bool belongsTo(const QObject *object, const QWidget *form)
{
    // Walks the ancestors from the direct parent up. Reaching the form returns true. A nested
    // dialog, main window, status bar or flagged ancestor met first returns false, and so does
    // running out of parents.
    for (const QObject *p = object->parent(); p; p = p->parent()) {
        if (p == form)
            return true;
        if (qobject_cast<const QDialog *>(p) || qobject_cast<const QMainWindow *>(p)
            || qobject_cast<const QStatusBar *>(p) || p->property(NoTranslationProperty).toBool())
            return false;
    }
    return false;
}

bool isPart(const QObject *object, const QWidget *form)
{
    // Unnamed objects and Qt's internal "qt_" objects are skipped, because translations are keyed
    // by object name.
    const QString name = object->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"))
           && !object->property(NoTranslationProperty).toBool() && belongsTo(object, form);
}

// A combo box whose items are data (a lookup, codes kept with the items) is not translated.
bool translatableCombo(const QComboBox *combo)
{
    // Lookup combos are never translated; in other combos, UserRole data on any item marks the
    // items as data.
    if (qobject_cast<const TDBLookupCombo *>(combo))
        return false;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i, Qt::UserRole).isValid())
            return false;
    }
    return true;
}

// Captions --------------------------------------------------------------------------------

// Actions show their shortcut after a tab; only the text before it is translated.
QString actionText(const QAction *action)
{
    // For example "Save\tCtrl+S" yields "Save".
    return action->text().section(QLatin1Char('\t'), 0, 0);
}

bool hasCaption(const QObject *object)
{
    // A tool button with a default action shows that action's text, so it has no caption of its
    // own here.
    if (const auto *tool = qobject_cast<const QToolButton *>(object))
        return !tool->defaultAction();
    if (const auto *action = qobject_cast<const QAction *>(object))
        return !action->isSeparator();
    return qobject_cast<const QLabel *>(object) || qobject_cast<const QAbstractButton *>(object)
           || qobject_cast<const QGroupBox *>(object) || qobject_cast<const QMenu *>(object);
}

QString captionOf(const QObject *object)
{
    if (const auto *label = qobject_cast<const QLabel *>(object))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(object))
        return button->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(object))
        return box->title();
    if (const auto *action = qobject_cast<const QAction *>(object))
        return actionText(action);
    if (const auto *menu = qobject_cast<const QMenu *>(object))
        return menu->title();
    return {};
}

void writeCaption(QObject *object, const QString &text)
{
    if (captionOf(object) == text)
        return;
    if (auto *label = qobject_cast<QLabel *>(object)) {
        label->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        button->setText(text);
    } else if (auto *box = qobject_cast<QGroupBox *>(object)) {
        box->setTitle(text);
    } else if (auto *action = qobject_cast<QAction *>(object)) {
        // The shortcut part is kept: writing "Store" over "Save\tCtrl+S" gives "Store\tCtrl+S".
        const qsizetype tab = action->text().indexOf(QLatin1Char('\t'));
        action->setText(tab < 0 ? text : text + action->text().mid(tab));
    } else if (auto *menu = qobject_cast<QMenu *>(object)) {
        menu->setTitle(text);
    }
}

void showCaption(QObject *object, const QString &text)
{
    // The design text is saved only on the first overwrite, so later translations never replace it
    // with translated text.
    if (!object->property(DesignTextProperty).isValid())
        object->setProperty(DesignTextProperty, captionOf(object));
    writeCaption(object, text);
}

// Item lists -----------------------------------------------------------------------------

bool hasItems(const QObject *object)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(object))
        return translatableCombo(combo);
    return qobject_cast<const QTabWidget *>(object) || qobject_cast<const QTabBar *>(object)
           || qobject_cast<const QButtonGroup *>(object);
}

QStringList itemsOf(const QObject *object)
{
    QStringList items;
    if (const auto *tabs = qobject_cast<const QTabWidget *>(object)) {
        for (int i = 0; i < tabs->count(); ++i)
            items.append(tabs->tabText(i));
    } else if (const auto *bar = qobject_cast<const QTabBar *>(object)) {
        for (int i = 0; i < bar->count(); ++i)
            items.append(bar->tabText(i));
    } else if (const auto *combo = qobject_cast<const QComboBox *>(object)) {
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
    } else if (const auto *group = qobject_cast<const QButtonGroup *>(object)) {
        for (const QAbstractButton *button : group->buttons())
            items.append(button->text());
    }
    return items;
}

QStringList designItemsOf(const QObject *object)
{
    // Combos take the original of each item from DesignTextRole. Other kinds take kDesignItems by
    // position, and current items beyond that list stay as they are.
    QStringList items = itemsOf(object);
    if (const auto *combo = qobject_cast<const QComboBox *>(object)) {
        for (int i = 0; i < combo->count(); ++i) {
            const QVariant design = combo->itemData(i, DesignTextRole);
            if (design.isValid())
                items[i] = design.toString();
        }
        return items;
    }
    const QStringList design = object->property(kDesignItems).toStringList();
    for (int i = 0; i < items.size() && i < design.size(); ++i)
        items[i] = design.at(i);
    return items;
}

void showItems(QObject *object, const QStringList &texts)
{
    const QStringList current = itemsOf(object);
    // Combos keep their originals per item instead (see below); for the other kinds the list is
    // saved once, on first change.
    if (!qobject_cast<QComboBox *>(object) && !object->property(kDesignItems).isValid())
        object->setProperty(kDesignItems, current);
    // Only the shorter length is applied: 3 items with 5 texts change 3, while 5 items with 2
    // texts leave the last 3 unchanged.
    const int count = static_cast<int>(qMin(current.size(), texts.size()));
    for (int i = 0; i < count; ++i) {
        const QString text = texts.at(i).trimmed();
        if (text == current.at(i))
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(object)) {
            tabs->setTabText(i, text);
        } else if (auto *bar = qobject_cast<QTabBar *>(object)) {
            bar->setTabText(i, text);
        } else if (auto *combo = qobject_cast<QComboBox *>(object)) {
            if (!combo->itemData(i, DesignTextRole).isValid())
                combo->setItemData(i, current.at(i), DesignTextRole);
            combo->setItemText(i, text);
        } else if (auto *group = qobject_cast<QButtonGroup *>(object)) {
            // Buttons are addressed by the same buttons() order that itemsOf read them in.
            group->buttons().at(i)->setText(text);
        }
    }
}

void restoreItems(QObject *object)
{
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        for (int i = 0; i < combo->count(); ++i) {
            const QVariant design = combo->itemData(i, DesignTextRole);
            if (design.isValid() && combo->itemText(i) != design.toString())
                combo->setItemText(i, design.toString());
        }
    } else if (object->property(kDesignItems).isValid()) {
        // The saved list is written back through showItems, which leaves the already valid
        // kDesignItems untouched.
        showItems(object, object->property(kDesignItems).toStringList());
    }
}

// Grids and the form's caption -------------------------------------------------------------

// The grid whose name starts the component name (the longest such name), and the field.
DataGrid *gridColumnOf(const QList<DataGrid *> &grids, const QString &component, QString *field)
{
    // The component must be strictly longer than the grid name and start with it (case-sensitive),
    // and the longest match wins: with grids "Grid" and "GridA", component "GridANAME" gives GridA
    // and field "NAME".
    DataGrid *found = nullptr;
    for (DataGrid *grid : grids) {
        const QString name = grid->objectName();
        if (component.size() > name.size() && component.startsWith(name)
            && (!found || name.size() > found->objectName().size()))
            found = grid;
    }
    if (found)
        *field = component.mid(found->objectName().size());
    return found;
}

void showColumnCaption(DataGrid *grid, const QString &field, const QString &caption)
{
    // The field is recorded so RestoreDesignTexts can clear its shown caption later.
    QStringList shown = grid->property(kShownFields).toStringList();
    if (!shown.contains(field))
        grid->setProperty(kShownFields, shown << field);
    grid->setShownCaption(field, caption);
}

void showFormCaption(QWidget *form, const QString &text)
{
    const QString before = form->windowTitle();
    if (!form->property(DesignTextProperty).isValid())
        form->setProperty(DesignTextProperty, before);
    const QString design = form->property(DesignTextProperty).toString();
    if (before != text)
        form->setWindowTitle(text);
    if (auto *std = qobject_cast<TFStdDev *>(form)) {
        for (QString *caption : {&std->CTSG, &std->CTSR, &std->CTSD}) {
            // TFStdDev captions, and the caption menu item, change only while they equal the
            // previous or design title, so a caption set to other text is kept.
            if (*caption == before || *caption == design)
                *caption = text;
        }
        const QString label = std->mnuFormCaption->text();
        if (label == before || label == design)
            std->mnuFormCaption->setText(text);
    }
}

QList<QObject *> partsOf(QWidget *form)
{
    QList<QObject *> parts;
    const QList<QObject *> all = form->findChildren<QObject *>();
    for (QObject *object : all) {
        if (isPart(object, form))
            parts.append(object);
    }
    return parts;
}

} // namespace

QString TranslationFormName(const QWidget *form)
{
    // Form names are upper-cased to form the form key.
    return form->objectName().toUpper();
}

QString TranslationBaseName(const QWidget *form)
{
    // Every TFStdDev shares the StdFormBaseName, so rows stored under that base apply to each of
    // them.
    return qobject_cast<const TFStdDev *>(form) ? StdFormBaseName : QString();
}

QList<HarvestItem> CollectFormTexts(QWidget *form)
{
    QList<HarvestItem> items;
    QSet<QString> seen;
    // The first item of a component name wins; the form's own entry goes in first, so a child
    // named like the form is dropped.
    auto add = [&](const HarvestItem &item) {
        if (seen.contains(item.component))
            return;
        seen.insert(item.component);
        items.append(item);
    };
    add({form->objectName(), DesignText(form, form->windowTitle()), {}});
    for (QObject *object : partsOf(form)) {
        const QString name = object->objectName();
        if (auto *grid = qobject_cast<DataGrid *>(object)) {
            // Each designed column caption is keyed as grid name plus field, the same split that
            // gridColumnOf undoes when applying.
            for (const auto &[field, caption] : grid->designedCaptions())
                add({name + field, caption, {}});
            continue;
        }
        // A radio group's buttons are translated with the group.
        if (const auto *button = qobject_cast<const QAbstractButton *>(object);
            button && button->group() && !button->group()->objectName().isEmpty())
            continue;
        if (hasItems(object)) {
            const QStringList list = designItemsOf(object);
            // Empty item lists and blank captions are not collected.
            if (!list.isEmpty())
                add({name, {}, list});
        } else if (hasCaption(object)) {
            const QString caption = DesignText(object, captionOf(object));
            if (!caption.trimmed().isEmpty())
                add({name, caption, {}});
        }
    }
    return items;
}

void ApplyFormTranslations(QWidget *form, const QList<FormTranslationRow> &rows)
{
    // With no rows the form is not marked translated, so RestoreDesignTexts leaves it alone.
    if (rows.isEmpty())
        return;
    QMultiHash<QString, QObject *> parts;
    QList<DataGrid *> grids;
    for (QObject *object : partsOf(form)) {
        // A multi-hash is used because several parts may share one object name.
        parts.insert(object->objectName(), object);
        if (auto *grid = qobject_cast<DataGrid *>(object))
            grids.append(grid);
    }
    for (const FormTranslationRow &row : rows) {
        // Rows without a translation leave the current text in place.
        if (row.translation.isEmpty())
            continue;
        // The form's own row is matched ignoring case, because TranslationFormName upper-cases the
        // key.
        if (row.kind == TranslationKind::Caption
            && row.component.compare(form->objectName(), Qt::CaseInsensitive) == 0) {
            showFormCaption(form, row.translation);
            continue;
        }
        const QList<QObject *> named = parts.values(row.component);
        for (QObject *object : named) {
            // The row kind must fit the object: an Items row on a label, or a Caption row on a
            // combo, is ignored.
            if (row.kind == TranslationKind::Items && hasItems(object))
                showItems(object, SplitItems(row.translation));
            else if (row.kind == TranslationKind::Caption && hasCaption(object))
                showCaption(object, row.translation);
        }
        QString field;
        // Only a caption row that names no part is tried as a grid column.
        if (named.isEmpty() && row.kind == TranslationKind::Caption)
            if (DataGrid *grid = gridColumnOf(grids, row.component, &field))
                showColumnCaption(grid, field, row.translation);
    }
    // The mark is set even when no row matched, which lets RestoreDesignTexts run.
    form->setProperty(kTranslated, true);
}

void RestoreDesignTexts(QWidget *form)
{
    // The mark is cleared first, so a second call does nothing until the form is translated again.
    if (!form->property(kTranslated).toBool())
        return;
    form->setProperty(kTranslated, false);
    if (form->property(DesignTextProperty).isValid())
        showFormCaption(form, form->property(DesignTextProperty).toString());
    for (QObject *object : partsOf(form)) {
        if (auto *grid = qobject_cast<DataGrid *>(object)) {
            const QStringList fields = grid->property(kShownFields).toStringList();
            for (const QString &field : fields)
                grid->setShownCaption(field, QString());
            grid->setProperty(kShownFields, QVariant());
        }
        if (object->property(DesignTextProperty).isValid())
            writeCaption(object, object->property(DesignTextProperty).toString());
        restoreItems(object);
    }
}

void ApplyFontFamily(QWidget *form, const QString &family)
{
    auto keeps = [form](const QWidget *widget) {
        // The check covers the widget itself and its ancestors up to, but not including, the form.
        for (const QObject *p = widget; p && p != form; p = p->parent()) {
            if (p->property(KeepFontProperty).toBool())
                return true;
        }
        return false;
    };
    auto retype = [&family](QWidget *widget) {
        QFont font = widget->font();
        if (font.family() != family) {
            font.setFamily(family);
            widget->setFont(font);
        }
        // Grids keep a separate row font, which gets the same family.
        if (auto *grid = qobject_cast<DataGrid *>(widget);
            grid && grid->rowFont().family() != family) {
            QFont rows = grid->rowFont();
            rows.setFamily(family);
            grid->setRowFont(rows);
        }
    };
    // The form itself is always retyped, whatever its own KeepFontProperty says.
    retype(form);
    const QList<QWidget *> widgets = form->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!keeps(widget))
            retype(widget);
    }
}
