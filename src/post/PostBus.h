#pragma once
// The post bus: every post object of every client in one registry, in order
// of creation, and the synchronous delivery of a message to all of them.

#include "core/OneThread.h"
#include "core/PostMessage.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>

namespace qv {

class PostBus;

// One post object. Its constructor registers it under "#<lPostNr>", its
// destructor removes it.
class PostObject {
public:
    // `receive` raises the object's PostReceive event; it gets the sender's
    // fields (postfield::count values) by reference.
    using Receiver = std::function<void(PostFields&)>;

    PostObject(PostBus& bus, Receiver receive);
    ~PostObject();
    PostObject(const PostObject&) = delete;
    PostObject& operator=(const PostObject&) = delete;

    std::int32_t lPostNr() const { return lPostNr_; }
    QString key() const { return QLatin1Char('#') + QString::number(lPostNr_); }

    bool PostReceiveOff = false;
    // The client's own write of PostReceiveOff: it stands, also when a send
    // under way had switched the object off for itself.
    void setPostReceiveOff(bool off)
    {
        PostReceiveOff = off;
        switchedOnBySends_ = false;
    }

    // Delivers `fields` to every post object (this one included); they come
    // back changed by the receivers. With bPostReceiveOff this object
    // skips its own message. Suspends the calling task while each receiver
    // is waited for (core/Tasks.h): objects come and go meanwhile.
    void PostSend(PostFields& fields, bool bPostReceiveOff);

private:
    friend class PostBus;
    PostBus& bus_;
    Receiver receive_;
    std::int32_t lPostNr_;
    // Sends of this object with bPostReceiveOff still under way, and whether
    // they are what switched PostReceiveOff on: sends overlap while receivers
    // are waited for, and only the last of them gives back what the first took.
    int sendsSwitchedOff_ = 0;
    bool switchedOnBySends_ = false;
};

class PostBus {
public:
    // `lastObjectId`: where GetNewObjectID continues from (0 in a new process).
    explicit PostBus(std::int32_t lastObjectId = 0) : objectIdCounter_(lastObjectId) {}

    // GetNewObjectID: 1, 2, 3 ... for the life of the process, across all
    // clients. Throws AutomationError (overflow) after 2147483647.
    std::int32_t GetNewObjectID();

    int count() const { return static_cast<int>(registry_.size()); }
    // The keys in registry order ("#1", "#3", ...).
    QStringList keys() const;

private:
    friend class PostObject;
    std::int32_t add(PostObject* obj);
    void remove(std::int32_t nr);
    void send(PostObject& sender, PostFields& fields, bool bPostReceiveOff);

    // Keyed by lPostNr: the numbers only grow, so key order is creation order.
    std::map<std::int32_t, PostObject*> registry_;
    std::int32_t instanceCounter_ = 0;
    std::int32_t objectIdCounter_;
    OneThread thread_;
};

}  // namespace qv
