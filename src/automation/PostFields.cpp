/*
 * Converts a post message to and from its fourteen-value argument list. postMessageToArgs and
 * postMessageFromArgs use the same index order, so a list made by one reads back through the
 * other.
 */
#include "automation/PostFields.h"

namespace qv {

PostFields postMessageToArgs(const PostMessage& m)
{
    return {Variant::longValue(m.eSenderType), Variant::string(m.sSenderSubType), Variant::longValue(m.lSenderID),
            Variant::longValue(m.eReceiverType), Variant::string(m.sReceiverSubType), Variant::longValue(m.lReceiverID),
            Variant::longValue(m.eMessageType), Variant::longValue(m.lMessageID), Variant::boolean(m.bMessageToNetwork),
            Variant::string(m.sDB_Source), Variant::string(m.sDB_IDList), m.vTag,
            Variant::longValue(m.eCLIP_StorageArea), Variant::boolean(m.bSendback)};
}

PostMessage postMessageFromArgs(const std::vector<Variant>& a)
{
    // at(i) gives an empty Variant for an index past the end or a missing argument. A three-value
    // list therefore leaves fields 3 to 13 at what an empty Variant converts to, instead of
    // reading out of range.
    auto at = [&](std::size_t i) { return i < a.size() && !a[i].isMissing() ? a[i] : Variant(); };
    PostMessage m;
    m.eSenderType = at(0).toLong();
    m.sSenderSubType = at(1).toText();
    m.lSenderID = at(2).toLong();
    m.eReceiverType = at(3).toLong();
    m.sReceiverSubType = at(4).toText();
    m.lReceiverID = at(5).toLong();
    m.eMessageType = at(6).toLong();
    m.lMessageID = at(7).toLong();
    m.bMessageToNetwork = at(8).toBool();
    m.sDB_Source = at(9).toText();
    m.sDB_IDList = at(10).toText();
    // The tag is stored without conversion, so any variant type passes through unchanged.
    m.vTag = at(11);
    m.eCLIP_StorageArea = at(12).toLong();
    m.bSendback = at(13).toBool();
    return m;
}

}  // namespace qv
