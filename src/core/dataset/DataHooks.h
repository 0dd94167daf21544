#pragma once

#include <QList>

#include <exception>
#include <functional>
#include <utility>

class TDDSet;
class TField;
struct SqlFailure;

// The platform's silent abort: a handler throws it to stop an operation without a message.
class EAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "EAbort"; }
};

// Handlers attached to an event point, run in the order they were added. add() returns an id
// for remove(); a handler may remove itself while it runs.
template <typename... Args> class HookList
{
public:
    using Handler = std::function<void(Args...)>;

    int add(Handler handler)
    {
        m_handlers.append({++m_lastId, std::move(handler)});
        return m_lastId;
    }
    void remove(int id)
    {
        m_handlers.removeIf([id](const auto &entry) { return entry.first == id; });
    }
    bool isEmpty() const { return m_handlers.isEmpty(); }
    void run(Args... args) const
    {
        const auto handlers = m_handlers;
        for (const auto &entry : handlers)
            entry.second(args...);
    }

private:
    QList<std::pair<int, Handler>> m_handlers;
    int m_lastId = 0;
};

using DataSetHooks = HookList<TDDSet &>;
using DataSetErrorHooks = HookList<TDDSet &, const SqlFailure &>;
using FieldChangeHooks = HookList<TDDSet &, TField &>;
