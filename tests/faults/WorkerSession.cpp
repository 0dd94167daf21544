/*
 * Converts a worker's settings to and from the argument list a test hands to a worker process:
 * WorkerCommandLine writes the flags that ParseWorkerArguments reads back into a WorkerArguments.
 * Every flag takes exactly one value, and values given with --set come back as strings, whatever
 * type they had.
 */
#include "WorkerSession.h"

bool ParseWorkerArguments(const QStringList &arguments, WorkerArguments *parsed, QString *error)
{
    // Starts at 1 to skip the program name; a flag and its value are read as a pair, so a flag in
    // last place with no value fails.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &flag = arguments.at(i);
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("value missing after ") + flag;
            return false;
        }
        const QString value = arguments.at(++i);
        if (flag == QLatin1String("--home")) {
            parsed->home = value;
        } else if (flag == QLatin1String("--backend")) {
            parsed->backend = value;
        } else if (flag == QLatin1String("--param")) {
            parsed->parameters.append(value);
        } else if (flag == QLatin1String("--op")) {
            parsed->operation = value;
        } else if (flag == QLatin1String("--set")) {
            const qsizetype equals = value.indexOf(QLatin1Char('='));
            // Rejects both a missing '=' (-1) and an empty name (0); only the first '=' splits, so
            // "note=a=b" stores "a=b" under note.
            if (equals <= 0) {
                *error = QStringLiteral("--set NAME=VALUE expected: ") + value;
                return false;
            }
            parsed->values.insert(value.left(equals), value.mid(equals + 1));
        } else {
            *error = QStringLiteral("unknown flag ") + flag;
            return false;
        }
    }
    // The backend may stay empty, and a single-value flag given twice keeps its last value.
    if (parsed->home.isEmpty() || parsed->parameters.isEmpty() || parsed->operation.isEmpty()) {
        *error = QStringLiteral("--home, --param and --op are needed");
        return false;
    }
    return true;
}

QStringList WorkerCommandLine(const WorkerArguments &arguments)
{
    QStringList line{QStringLiteral("--home"), arguments.home,         QStringLiteral("--backend"),
                     arguments.backend,        QStringLiteral("--op"), arguments.operation};
    for (const QString &parameter : arguments.parameters)
        line << QStringLiteral("--param") << parameter;
    for (auto it = arguments.values.cbegin(); it != arguments.values.cend(); ++it)
        line << QStringLiteral("--set") << it.key() + QLatin1Char('=') + it.value().toString();
    return line;
}
