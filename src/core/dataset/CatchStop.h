#pragma once

#include "core/dataset/DataHooks.h"
#include "core/db/Statements.h"

#include <QString>

#include <functional>

// Runs `work` where no exception may pass on (a slot, an event handler, a model's setData: Qt's
// event loop must never see one). True when the work ran through; else false, with `error`
// holding the text of a stop (EException, or any other exception) and left empty for a silent
// abort (EAbort).
inline bool CatchStop(const std::function<void()> &work, QString *error)
{
    error->clear();
    try {
        work();
        return true;
    } catch (const EException &e) {
        *error = e.message();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
    }
    return false;
}
