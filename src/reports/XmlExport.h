#pragma once

#include <QString>

class TDDSet;

// The rows of a data set as an XML data packet: the fields with their kinds under METADATA, one
// ROW element per row with the values as attributes. False with the reason when the file cannot
// be written.
bool WriteDataSetXml(TDDSet *dataSet, const QString &path, QString *error);
