/*
 * Supplies one fixed light red background for planned rows.
 */
#include "business/shared/ui/PlannedRowColor.h"

QColor PlannedRowColor()
{
    return QColor(255, 230, 230);
}
