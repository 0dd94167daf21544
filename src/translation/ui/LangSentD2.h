#pragma once

#include "translation/ui/LangSentD.h"

// The editor for Georgian ("ka"): its grids write in Arial whatever the language's font, and a
// hidden grid DBGEng carries the same columns.
class TFLangSentD2 : public TFLangSentD
{
    Q_OBJECT
public:
    explicit TFLangSentD2(QWidget *parent = nullptr);

    DataGrid *DBGEng;
};
