#include "post/PostBus.h"

#include "core/AutomationError.h"

#include <QStringList>

#include <limits>

namespace qv {

PostObject::PostObject(PostBus& bus, Receiver receive) : bus_(bus), receive_(std::move(receive)), lPostNr_(bus.add(this)) {}

PostObject::~PostObject() { bus_.remove(lPostNr_); }

void PostObject::PostSend(PostFields& fields, bool bPostReceiveOff) { bus_.send(*this, fields, bPostReceiveOff); }

std::int32_t PostBus::add(PostObject* obj)
{
    thread_.check(Q_FUNC_INFO);
    if (instanceCounter_ == std::numeric_limits<std::int32_t>::max())
        throw AutomationError::overflow(QStringLiteral("too many post objects"));
    const std::int32_t nr = ++instanceCounter_;
    registry_[nr] = obj;
    return nr;
}

void PostBus::remove(std::int32_t nr)
{
    thread_.check(Q_FUNC_INFO);
    registry_.erase(nr);
}

QStringList PostBus::keys() const
{
    QStringList out;
    for (const auto& [nr, obj] : registry_)
        out << QLatin1Char('#') + QString::number(nr);
    return out;
}

std::int32_t PostBus::GetNewObjectID()
{
    thread_.check(Q_FUNC_INFO);
    if (objectIdCounter_ == std::numeric_limits<std::int32_t>::max())
        throw AutomationError::overflow(QStringLiteral("GetNewObjectID has handed out every ID"));
    return ++objectIdCounter_;
}

void PostBus::send(PostObject& sender, PostFields& fields, bool bPostReceiveOff)
{
    thread_.check(Q_FUNC_INFO);
    Q_ASSERT(fields.size() == postfield::count);
    const std::int32_t senderNr = sender.lPostNr();
    if (bPostReceiveOff && sender.sendsSwitchedOff_++ == 0 && !sender.PostReceiveOff) {
        sender.PostReceiveOff = true;
        sender.switchedOnBySends_ = true;
    }

    // Other calls run while a receiver is waited for, so objects may come and
    // go during the send: walk by number, always taking the next live object
    // after the last one visited, instead of holding an iterator.
    std::int32_t last = 0;
    for (auto it = registry_.upper_bound(last); it != registry_.end(); it = registry_.upper_bound(last)) {
        last = it->first;
        PostObject* receiver = it->second;
        if (!receiver->PostReceiveOff)
            receiver->receive_(fields);
        if (fields[postfield::bSendback].toBool())
            break;
    }

    // The sender may have gone meanwhile (its client left the bus). Only
    // what the sends switched on is switched off again: a send without the
    // switch, overlapping one with it, leaves the object as it found it.
    const auto it = registry_.find(senderNr);
    if (!bPostReceiveOff || it == registry_.end())
        return;
    PostObject& self = *it->second;
    if (--self.sendsSwitchedOff_ == 0 && self.switchedOnBySends_) {
        self.PostReceiveOff = false;
        self.switchedOnBySends_ = false;
    }
}

}  // namespace qv
