/*
 * Builds method-call bytes by hand: a fixed header, the header-field array, padding, then the
 * body. libdbus demarshals and validates them, so a malformed signature or body yields nullptr.
 */
#include "RawMessage.h"

#include <QtEndian>

namespace qv::fuzz {

namespace {

// Header field codes and flags of the D-Bus wire format.
constexpr char kMethodCall = 1;
constexpr char kNoReplyExpected = 1;
constexpr char kProtocolVersion = 1;
constexpr char kFieldPath = 1;
constexpr char kFieldInterface = 2;
constexpr char kFieldMember = 3;
constexpr char kFieldSignature = 8;

// Example: size 13 with alignment 8 appends three zero bytes.
void pad(QByteArray& out, int alignment)
{
    while (out.size() % alignment)
        out.append('\0');
}

void appendUInt32(QByteArray& out, quint32 v)
{
    pad(out, 4);
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// Each field starts on 8 bytes. A signature value carries a one-byte length, and any other value
// carries a four-byte length; both end in NUL.
void appendField(QByteArray& out, char code, char type, const QByteArray& value)
{
    pad(out, 8);
    out.append(code);
    out.append(char(1)).append(type).append('\0');  // the field's variant signature
    if (type == 'g')
        out.append(char(value.size()));
    else
        appendUInt32(out, quint32(value.size()));
    out.append(value).append('\0');
}

}  // namespace

DBusMessage* rawMethodCall(const CallAddress& to, const QByteArray& signature, const QByteArray& body)
{
    // A signature's length must fit the single byte appendField writes for it.
    if (signature.size() > DBUS_MAXIMUM_SIGNATURE_LENGTH)
        return nullptr;
    QByteArray m;
    m.append('l').append(kMethodCall).append(kNoReplyExpected).append(kProtocolVersion);
    appendUInt32(m, quint32(body.size()));
    appendUInt32(m, 1);  // serial; the sending connection sets its own
    appendUInt32(m, 0);  // length of the header fields, set below
    // The placeholder's four bytes sit just before fieldsStart and are overwritten once the fields
    // are written.
    const qsizetype fieldsStart = m.size();
    appendField(m, kFieldPath, 'o', to.path);
    appendField(m, kFieldInterface, 's', to.interface);
    appendField(m, kFieldMember, 's', to.member);
    if (!signature.isEmpty())
        appendField(m, kFieldSignature, 'g', signature);
    const quint32 fieldsLength = qToLittleEndian(quint32(m.size() - fieldsStart));
    m.replace(fieldsStart - 4, 4, reinterpret_cast<const char*>(&fieldsLength), 4);
    // The body must begin on an 8-byte boundary after the fields.
    pad(m, 8);
    m.append(body);

    DBusError error;
    dbus_error_init(&error);
    DBusMessage* message = dbus_message_demarshal(m.constData(), int(m.size()), &error);
    // The error detail is dropped; callers see only nullptr.
    dbus_error_free(&error);
    return message;
}

}  // namespace qv::fuzz
