#pragma once

#include "business/demo/OfficeData.h"

#include <QString>

class TVorlindDB;

// The demo company: a company database of its own whose code contains "DEMO", filled with the
// office generator's small sizes. The data are written only into a demo company that has no
// members; a real office's database is never touched.

inline const QString DemoCompanyCode = QStringLiteral("DEREVDEMO");

// The database `name` (a catalogue name, or an SQLite file path) is a demo company: its code
// (the file's name without folder and extension) contains "DEMO", in any case.
bool IsDemoCompanyName(const QString &name);

// "Örnek veriler yalnızca adında DEMO geçen bir şirket veritabanına yazılır."
QString NotDemoCompanyText();

// Fills the demo company `databaseName` open on `db` with the demo sizes; refused without
// writing when the name is not a demo company's or the database has members.
OfficeDataResult FillDemoCompany(TVorlindDB &db, const QString &databaseName,
                                 const OfficeDataOptions &options = {});

// The one-line summary of a finished fill: counts and time.
QString OfficeDataSummary(const OfficeDataCounts &counts);
