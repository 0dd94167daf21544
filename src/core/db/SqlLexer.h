#pragma once

#include <QString>

#include <functional>

// Walks an SQL text and hands every [BRACKETED] identifier outside string literals, quoted
// identifiers and comments to `quote`; everything else is copied unchanged.
QString RewriteBracketIdentifiers(const QString &sql,
                                  const std::function<QString(const QString &)> &quote);
