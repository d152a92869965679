#pragma once
// The fourteen fields of a post message, in their order on the wire.

#include "core/Variant.h"

#include <QString>

#include <cstdint>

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

}  // namespace qv
