#pragma once

#include "stdforms/LookupList.h"

#include <QString>
#include <Qt>

#include <memory>

// One column of a data grid, declared by a form (or made from a field when the form declares
// none). Columns are matched to the data set's fields by name.
struct GridColumn
{
    enum class Kind {
        Plain,
        Check,  // a switch shown as a check box: checkedValue (1 or -1) / 0
        Lookup, // a key shown as the text the lookup list gives for it
    };
    enum class Footer { None, Sum, Count };

    QString field;   // upper case
    QString caption; // empty: the field's display label, else its name
    int width = 0;   // pixels; 0 chooses one from the field
    bool visible = true;
    Qt::Alignment alignment = {}; // empty: numbers right, the rest left
    QString displayFormat;        // "###,###.##", "dd.mm.yyyy"...
    Kind kind = Kind::Plain;
    int checkedValue = 1;
    std::shared_ptr<LookupList> lookup;
    Footer footer = Footer::None;

    static GridColumn text(const QString &field, const QString &caption, int width = 0)
    {
        GridColumn c;
        c.field = field.toUpper();
        c.caption = caption;
        c.width = width;
        return c;
    }
    static GridColumn number(const QString &field, const QString &caption,
                             const QString &format = QStringLiteral("###,###.##"), int width = 0)
    {
        GridColumn c = text(field, caption, width);
        c.displayFormat = format;
        return c;
    }
    static GridColumn date(const QString &field, const QString &caption,
                           const QString &format = QStringLiteral("dd.mm.yyyy"))
    {
        GridColumn c = text(field, caption, 0);
        c.displayFormat = format;
        return c;
    }
    static GridColumn check(const QString &field, const QString &caption, int checkedValue = 1)
    {
        GridColumn c = text(field, caption, 0);
        c.kind = Kind::Check;
        c.checkedValue = checkedValue;
        c.alignment = Qt::AlignCenter;
        return c;
    }
    static GridColumn lookupOf(const QString &field, const QString &caption,
                               std::shared_ptr<LookupList> list, int width = 0)
    {
        GridColumn c = text(field, caption, width);
        c.kind = Kind::Lookup;
        c.lookup = std::move(list);
        return c;
    }
    GridColumn &hidden()
    {
        visible = false;
        return *this;
    }
    GridColumn &withFooter(Footer kind)
    {
        footer = kind;
        return *this;
    }
};
