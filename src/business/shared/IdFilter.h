#pragma once

class TDDSet;

// Filters that programs compose from ids ("CARIID=0" + id, "FATID=" + id) have their ids bound:
// each such term of `dataSet.eFilter` becomes "[FIELD] = :ID_FIELD" with the id as parameter.
// A filter with quotes or brackets is left as it is, and so are its other terms. Run before the
// data set opens (a beforeOpen hook).
void BindIdTerms(TDDSet &dataSet);
