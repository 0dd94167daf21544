#pragma once

class TDDSet;

// Makes a data set's table fit its declared fields. When the table is missing the user is asked
// whether to create it (from the fields); then the fields the table lacks are added and the
// data set is opened. Callers: forms whose data set failed to open.
void CompleteTable(TDDSet &dataSet);

// Creates the data set's table (TableNameFind) from its declared fields. A first field whose
// name contains "ID" becomes the primary key. Tells the outcome on status panel 1 or in a
// message; true when the table was created.
bool CreateTableFromFields(TDDSet &dataSet);
