/*
 * Counts references per client and keeps event sinks with cookies from a counter that starts at 1.
 * release returns the total left, so callers can tell when no client holds the object.
 */
#include "automation/server/AutomationObject.h"

#include <algorithm>

namespace qv {

AutomationObject::AutomationObject(const ClassDef& def, QString path, quint64 serial)
    : def_(def), path_(std::move(path)), serial_(serial)
{
}

AutomationObject::~AutomationObject()
{
    // The class terminator runs before the sinks go away, so it may still
    // reach them.
    state_.reset();
}

int AutomationObject::release(const QString& client, bool all)
{
    auto it = refs_.find(client);
    if (it != refs_.end()) {
        // A client without an entry changes nothing. With counts {a:2, b:1}, release(a) leaves a:1
        // and returns 2.
        if (all || --it.value() <= 0)
            refs_.erase(it);
    }
    return totalRefs();
}

int AutomationObject::totalRefs() const
{
    int n = 0;
    for (int c : refs_)
        n += c;
    return n;
}

quint32 AutomationObject::advise(const QString& client, const QString& sinkPath)
{
    const quint32 cookie = nextCookie_++;
    sinks_.push_back({cookie, client, sinkPath});
    return cookie;
}

bool AutomationObject::unadvise(const QString& client, quint32 cookie)
{
    // Both cookie and client must match, so one client cannot drop another client's sink.
    const auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const EventSink& s) { return s.cookie == cookie && s.client == client; });
    if (it == sinks_.end())
        return false;
    sinks_.erase(it);
    return true;
}

void AutomationObject::dropSinksOf(const QString& client)
{
    std::erase_if(sinks_, [&](const EventSink& s) { return s.client == client; });
}

void AutomationObject::dropSink(quint32 cookie)
{
    std::erase_if(sinks_, [&](const EventSink& s) { return s.cookie == cookie; });
}

}  // namespace qv
