/*
 * Selects the grid rows of a TFPlan whose CARIISLID is among ids, and fails the test unless each
 * id matched a loaded row.
 */
#pragma once

#include "business/plans/ui/Plan.h"
#include "core/dataset/DDSet.h"
#include "stdforms/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>

// Selects the rows of the planning list that show these movements.
inline void SelectPlanningRows(TFPlan &plan, const QList<int> &ids)
{
    TDDSet &ds = *plan.tDBG;
    // recordCount reads the rest of the list, so loadedRowCount below covers every row.
    ds.recordCount();
    plan.DBG->clearSelection();
    const int idColumn = ds.fieldByName(QStringLiteral("CARIISLID"))->index();
    int selected = 0;
    for (int row = 0; row < ds.loadedRowCount(); ++row) {
        if (!ids.contains(ds.rowValue(row, idColumn).toInt()))
            continue;
        plan.DBG->selectionModel()->select(plan.DBG->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ++selected;
    }
    // Fewer matches than ids, from an absent row or a repeated id, fails here.
    ASSERT_EQ(selected, ids.size());
}
