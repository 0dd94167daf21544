/*
 * Sets up the Georgian editor. A hidden second grid shares the same data set and columns. Both
 * grids are marked with KeepFontProperty, so ApplyFontFamily leaves them in Arial for rows and
 * headers alike.
 */
#include "translation/ui/LangSentD2.h"

#include "translation/ui/FormTexts.h"

TFLangSentD2::TFLangSentD2(QWidget *parent)
    : TFLangSentD(parent)
{
    setObjectName(QStringLiteral("FLangSentD2"));
    DBGEng = new DataGrid(cxStdGrid);
    DBGEng->setObjectName(QStringLiteral("DBGEng"));
    DBGEng->setColumns(DBG->columns());
    DBGEng->setDataSet(tDBG);
    DBGEng->hide();
    for (DataGrid *grid : {DBG, DBGEng}) {
        grid->setProperty(KeepFontProperty, true);
        QFont rows = grid->rowFont();
        rows.setFamily(QStringLiteral("Arial"));
        grid->setRowFont(rows);
        QFont header = grid->font();
        header.setFamily(QStringLiteral("Arial"));
        grid->setFont(header);
    }
}
