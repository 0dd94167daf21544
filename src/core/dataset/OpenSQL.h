#pragma once

#include <QString>
#include <QVariantList>

class TDDSet;
class TVorlindDB;

// Opens a SELECT in a data set, made when `dataSet` is null (the caller deletes it), on
// `connection` or DB. True when it has a row; an error is reported and gives false.
bool OpenSQL(TDDSet *&dataSet, const QString &sql, const QVariantList &binds = {},
             TVorlindDB *connection = nullptr);
bool OpenSQL(TDDSet *&dataSet, const QString &sql, TVorlindDB *connection,
             const QVariantList &binds = {});
