#pragma once
// The fourteen fields of a post message, in their order on the wire, as a
// typed record (the client's form) and as a list of values (the form of the
// wire and the PostReceive event, which the server's post bus carries).

#include "core/Variant.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

enum enumPOST_SenderType : std::int32_t {
    POST_SENDER = 0, POST_SENDER_ADR = 1, POST_SENDER_AVA = 2, POST_SENDER_KOS = 3, POST_SENDER_OBJ = 4, POST_SENDER_ELE = 5,
};
enum enumPOST_ReceiverType : std::int32_t {
    POST_RECEIVER = 0, POST_RECEIVER_ADR = 1, POST_RECEIVER_AVA = 2, POST_RECEIVER_KOS = 3, POST_RECEIVER_OBJ = 4, POST_RECEIVER_ELE = 5,
};
enum enumPOST_MessageType : std::int32_t {
    POST_MESSAGE = 0, POST_MESSAGE_REFRESH = 1, POST_MESSAGE_UPDATE = 2, POST_MESSAGE_GO_FIRST = 3, POST_MESSAGE_GO_LAST = 4,
    POST_MESSAGE_GO_PREV = 5, POST_MESSAGE_GO_NEXT = 6, POST_MESSAGE_CANCEL = 7, POST_MESSAGE_EXIT = 8, POST_MESSAGE_KILL = 9,
    POST_MESSAGE_SETFOCUS = 10, POST_MESSAGE_GOTFOCUS = 11, POST_MESSAGE_COPY = 12, POST_MESSAGE_MOVE = 13, POST_MESSAGE_EDIT = 14,
    POST_MESSAGE_SHOW = 15, POST_MESSAGE_UNLOAD = 16, POST_MESSAGE_CLIP = 17,
};

struct PostMessage {
    std::int32_t eSenderType = POST_SENDER;
    QString sSenderSubType;
    std::int32_t lSenderID = 0;
    std::int32_t eReceiverType = POST_RECEIVER;
    QString sReceiverSubType;
    std::int32_t lReceiverID = 0;
    std::int32_t eMessageType = POST_MESSAGE;
    std::int32_t lMessageID = 0;
    bool bMessageToNetwork = false;
    QString sDB_Source;
    QString sDB_IDList;
    Variant vTag;
    std::int32_t eCLIP_StorageArea = 0;
    bool bSendback = false;

    friend bool operator==(const PostMessage&, const PostMessage&) = default;
};

// The fields as values, in wire order: what a sender passes and every
// receiver gets by reference, so the list travels through all receivers of a
// send without being converted for each of them.
using PostFields = std::vector<Variant>;

// Positions in PostFields; names as the record's members.
namespace postfield {
enum Index : std::size_t {
    eSenderType, sSenderSubType, lSenderID, eReceiverType, sReceiverSubType, lReceiverID, eMessageType, lMessageID,
    bMessageToNetwork, sDB_Source, sDB_IDList, vTag, eCLIP_StorageArea, bSendback, count
};
}  // namespace postfield

}  // namespace qv
