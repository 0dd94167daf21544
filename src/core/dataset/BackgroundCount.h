#pragma once

#include "core/dataset/DDSet.h"

#include <functional>

class QObject;

// Runs `statement` on a connection of its own (made from `params`, closed after) on a worker
// thread, so that a window waits for no count, and hands the count (-1 when it could not be
// read) to `done` on the main thread, unless `receiver` is gone by then.
void CountInBackground(const ConnectionParams &params, const RecordCountStatement &statement,
                       QObject *receiver, std::function<void(int)> done);
