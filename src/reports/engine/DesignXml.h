#pragma once

#include "reports/engine/ReportDesign.h"

#include <QByteArray>
#include <QString>

// The file form of a design: UTF-8 XML with <report> holding <style>, <variable>, <query> and
// <page> elements; a page holds <band kind="..."> elements, a band its objects (<text>,
// <picture>, <line>, <rect>) and its own bands. Settings are attributes; the text of a text
// object, the SQL of a query, the value of a variable and the base64 data of a picture are the
// element's content.
//
//   <report version="1">
//     <style name="Data" font="DejaVu Sans" size="9"/>
//     <query name="qPlan" master="frDB">SELECT * FROM DTKONTRATODEMEPLAN
//       WHERE KONTRATID = :KONTRATID</query>
//     <page name="Page1" paper="A4" orientation="portrait" left="10" top="10" right="10"
//           bottom="10">
//       <band kind="masterData" name="MasterData1" dataset="frDB" height="18">
//         <text name="Memo2" left="0" top="0" width="120" height="18">[frDB."KODU"]</text>
//       </band>
//     </page>
//   </report>

// Reads a design; false with a message naming the line when the text is not a design.
bool ReadDesignXml(const QByteArray &data, DesignDocument *design, QString *error);
QByteArray WriteDesignXml(const DesignDocument &design);

// File helpers: false with a message that names the path.
bool LoadDesignFile(const QString &path, DesignDocument *design, QString *error);
bool SaveDesignFile(const QString &path, const DesignDocument &design, QString *error);
