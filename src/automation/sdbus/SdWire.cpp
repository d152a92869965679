/*
 * Converts between sd-bus messages and BusValue/BusMessage by walking the type signature, with no
 * code of its own for each type. Reading peeks at each value's type and recurses through readOne
 * and readItems into containers. Writing does the same in reverse through appendOne, which opens
 * each container with a signature taken from the value. measureItems walks a message without
 * decoding it, so argumentBytes can size a message and rewind it before readMessage reads it.
 * Every sd-bus failure goes through check or refused and becomes an AutomationError type mismatch
 * that carries the errno text.
 */
#include "automation/sdbus/SdWire.h"

#include "core/AutomationError.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace qv::sdbus {

using wire::BusValue;

namespace {

// Formats as "<what> (<errno text>)", so each failure names both the step that failed and sd-bus's
// reason.
[[noreturn]] void refused(const QString& what, int r)
{
    throw AutomationError::typeMismatch(QStringLiteral("%1 (%2)").arg(what, errnoText(r)));
}

void check(int r, const char* what)
{
    if (r < 0)
        refused(QLatin1String(what), r);
}

// ---- reading ---------------------------------------------------------------

BusValue readOne(sd_bus_message* m);

template <typename T>
T readBasic(sd_bus_message* m, char type)
{
    // sd_bus_message_read_basic writes through a pointer to v, so T must have the C size of the
    // type code; readBasicValue picks T for each code.
    T v{};
    check(sd_bus_message_read_basic(m, type, &v), "an unreadable value");
    return v;
}

QString readText(sd_bus_message* m, char type)
{
    // The pointer points into the message, so it is copied into a QString at once.
    return QString::fromUtf8(readBasic<const char*>(m, type));
}

BusValue readBasicValue(sd_bus_message* m, char type)
{
    switch (type) {
    case SD_BUS_TYPE_BYTE: return BusValue::byte(readBasic<std::uint8_t>(m, type));
    // sd-bus reads a D-Bus boolean into an int, not into a bool.
    case SD_BUS_TYPE_BOOLEAN: return BusValue::boolean(readBasic<int>(m, type) != 0);
    case SD_BUS_TYPE_INT16: return BusValue::int16(readBasic<std::int16_t>(m, type));
    case SD_BUS_TYPE_UINT16: return BusValue::uint16(readBasic<std::uint16_t>(m, type));
    case SD_BUS_TYPE_INT32: return BusValue::int32(readBasic<std::int32_t>(m, type));
    case SD_BUS_TYPE_UINT32: return BusValue::uint32(readBasic<std::uint32_t>(m, type));
    case SD_BUS_TYPE_INT64: return BusValue::int64(readBasic<std::int64_t>(m, type));
    case SD_BUS_TYPE_UINT64: return BusValue::uint64(readBasic<std::uint64_t>(m, type));
    case SD_BUS_TYPE_DOUBLE: return BusValue::dbl(readBasic<double>(m, type));
    case SD_BUS_TYPE_STRING: return BusValue::string(readText(m, type));
    case SD_BUS_TYPE_OBJECT_PATH: return BusValue::objectPath(readText(m, type));
    case SD_BUS_TYPE_SIGNATURE: return BusValue::signature(readText(m, type));
    default:
        // A file descriptor (h) or anything newer: our values have no place for it.
        throw AutomationError::typeMismatch(QStringLiteral("a D-Bus value of type '%1' cannot be used here").arg(QLatin1Char(type)));
    }
}

// The items of the container `m` was just entered into; `signature`, when
// known, is what it holds (one character or more per item).
QList<BusValue> readItems(sd_bus_message* m, const char* signature = nullptr)
{
    QList<BusValue> items;
    // The signature only sizes the reservation. "so" reserves two, and "a(so)s" reserves six
    // although it holds two items, which only reserves more than is needed.
    if (signature)
        items.reserve(qsizetype(std::strlen(signature)));
    for (;;) {
        char type = 0;
        // A return of 0 means the end of the current container. The loop stops on that, not on the
        // signature.
        const int r = sd_bus_message_peek_type(m, &type, nullptr);
        check(r, "an unreadable container");
        if (r == 0)
            return items;
        items << readOne(m);
    }
}

// Enters the container at the current position, reads what is inside, leaves.
template <typename Read>
auto insideContainer(sd_bus_message* m, char type, const char* contents, Read read)
{
    // If read throws, the exit is skipped and the exception passes on.
    check(sd_bus_message_enter_container(m, type, contents), "an unreadable container");
    auto value = read();
    check(sd_bus_message_exit_container(m), "an unreadable container");
    return value;
}

BusValue readOne(sd_bus_message* m)
{
    char type = 0;
    const char* contents = nullptr;
    const int r = sd_bus_message_peek_type(m, &type, &contents);
    check(r, "an unreadable value");
    // Reaching the end here means there is no value to read, and that is refused instead of
    // returning an empty value.
    if (r == 0)
        throw AutomationError::typeMismatch(QStringLiteral("the message ends before its signature does"));
    switch (type) {
    case SD_BUS_TYPE_VARIANT:
        // A variant's contents is the signature of its inner value, and exactly one value is read
        // inside it.
        return insideContainer(m, type, contents, [m] { return BusValue::variant(readOne(m)); });
    case SD_BUS_TYPE_STRUCT:
        // For a struct, contents is the member signature ("so" for "(so)"), which is used only to
        // size the list in readItems.
        return insideContainer(m, type, contents, [m, contents] { return BusValue::structure(readItems(m, contents)); });
    case SD_BUS_TYPE_DICT_ENTRY:
        return insideContainer(m, type, contents, [m] {
            // Read without a signature; anything other than exactly a key and a value is refused
            // below.
            const QList<BusValue> kv = readItems(m);
            if (kv.size() != 2)
                throw AutomationError::typeMismatch(QStringLiteral("a dictionary entry without key and value"));
            return BusValue::dictEntry(kv[0], kv[1]);
        });
    case SD_BUS_TYPE_ARRAY: {
        // Copied before entering the container. The element signature, such as "s" for "as" or
        // "{sv}" for "a{sv}", stays with the array, so an empty array keeps its type.
        const QString element = QString::fromLatin1(contents);
        return insideContainer(m, type, contents, [m, &element] { return BusValue::array(element, readItems(m)); });
    }
    default: return readBasicValue(m, type);
    }
}

// A null pointer from sd-bus, for a field the message lacks, becomes a null QString.
QString textOf(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// ---- measuring -------------------------------------------------------------

// What a value costs besides its payload: a length, a signature, alignment.
constexpr std::size_t kValueOverhead = 8;

bool isText(char type)
{
    return type == SD_BUS_TYPE_STRING || type == SD_BUS_TYPE_OBJECT_PATH || type == SD_BUS_TYPE_SIGNATURE;
}

bool isContainer(char type)
{
    return type == SD_BUS_TYPE_ARRAY || type == SD_BUS_TYPE_VARIANT || type == SD_BUS_TYPE_STRUCT ||
           type == SD_BUS_TYPE_DICT_ENTRY;
}

// An array sd-bus hands out as one block: of a fixed-size basic type.
bool isBlockArray(char type, const char* contents)
{
    // True only for an element signature of one character among the fixed-size basic codes: "ai"
    // or "ay", but not "as" or "a(ii)". The empty-element test comes first because strchr would
    // match a null character against the string's terminator.
    return type == SD_BUS_TYPE_ARRAY && contents && contents[0] != '\0' && contents[1] == '\0' &&
           std::strchr("ybnqiuxtd", contents[0]);
}

// Adds what the values from the current position to the end of the
// container take. Stops past `limit`, and at anything unreadable, which the
// reader refuses in its turn.
std::size_t measureItems(sd_bus_message* m, std::size_t limit, std::size_t sum)
{
    char type = 0;
    const char* contents = nullptr;
    // The limit is checked before each value, so the walk ends right after the value that takes
    // the sum past it, and the result may be a little over the limit. For example, with limit 100
    // and ten 20-character strings, the walk stops after the fourth string at 4 × 28 = 112.
    while (sum <= limit && sd_bus_message_peek_type(m, &type, &contents) > 0) {
        sum += kValueOverhead;
        if (isBlockArray(type, contents)) {
            const void* block = nullptr;
            size_t size = 0;
            // The whole block is counted at once: an "ai" of 1000 elements adds 8 + 4000 without
            // visiting each element.
            if (sd_bus_message_read_array(m, contents[0], &block, &size) < 0)
                return sum;
            sum += size;
        } else if (isContainer(type)) {
            if (sd_bus_message_enter_container(m, type, contents) < 0)
                return sum;
            // The nested walk goes on with the same sum, so the limit applies to the whole
            // message, not to each container.
            sum = measureItems(m, limit, sum);
            // Past the limit the container is left entered; argumentBytes rewinds the whole
            // message afterwards.
            if (sum > limit || sd_bus_message_exit_container(m) < 0)
                return sum;
        } else if (isText(type)) {
            const char* text = nullptr;
            if (sd_bus_message_read_basic(m, type, &text) < 0)
                return sum;
            sum += std::strlen(text);
        } else {
            std::uint64_t fixed = 0;  // room for any fixed-size value
            // This only moves past the value, whose size kValueOverhead already covers.
            if (sd_bus_message_read_basic(m, type, &fixed) < 0)
                return sum;
        }
    }
    return sum;
}

wire::BusMessage::Type typeOf(sd_bus_message* m)
{
    std::uint8_t type = 0;
    // Any type code other than the three below, the initial 0 included, is read as an error.
    sd_bus_message_get_type(m, &type);
    switch (type) {
    case SD_BUS_MESSAGE_METHOD_CALL: return wire::BusMessage::Type::MethodCall;
    case SD_BUS_MESSAGE_METHOD_RETURN: return wire::BusMessage::Type::Reply;
    case SD_BUS_MESSAGE_SIGNAL: return wire::BusMessage::Type::Signal;
    default: return wire::BusMessage::Type::Error;
    }
}

// ---- writing ---------------------------------------------------------------

void appendOne(sd_bus_message* m, const BusValue& v);

void appendText(sd_bus_message* m, char type, const BusValue& v, const char* what)
{
    // The UTF-8 copy must stay alive through append_basic, which reads from the pointer.
    const QByteArray utf8 = v.text().toUtf8();
    const int r = sd_bus_message_append_basic(m, type, utf8.constData());
    if (r < 0)
        refused(QStringLiteral("%1 \"%2\" is not valid on D-Bus").arg(QLatin1String(what), v.text()), r);
}

template <typename T>
void appendBasic(sd_bus_message* m, char type, T value)
{
    check(sd_bus_message_append_basic(m, type, &value), "a value D-Bus refuses");
}

template <typename Write>
void container(sd_bus_message* m, char type, const QByteArray& contents, Write write)
{
    // contents is the signature of what goes inside, and sd-bus checks each value appended in
    // write against it.
    check(sd_bus_message_open_container(m, type, contents.constData()), "a container D-Bus refuses");
    write();
    check(sd_bus_message_close_container(m), "a container D-Bus refuses");
}

// "(so)" -> "so", "{sv}" -> "sv".
QByteArray innerSignature(const BusValue& v)
{
    const QString sig = v.signature();
    // Drops the first and last character, so the signature must be bracketed; only Struct and
    // DictEntry call this.
    return sig.mid(1, sig.size() - 2).toLatin1();
}

void appendItems(sd_bus_message* m, const QList<BusValue>& items)
{
    for (const BusValue& item : items)
        appendOne(m, item);
}

void appendOne(sd_bus_message* m, const BusValue& v)
{
    using Kind = BusValue::Kind;
    switch (v.kind()) {
    // Each kind is converted to the exact C type of its code, because append_basic reads through a
    // pointer of that size; a boolean goes as int.
    case Kind::Byte: return appendBasic(m, SD_BUS_TYPE_BYTE, std::uint8_t(v.toUInt64()));
    case Kind::Boolean: return appendBasic(m, SD_BUS_TYPE_BOOLEAN, int(v.toBool()));
    case Kind::Int16: return appendBasic(m, SD_BUS_TYPE_INT16, std::int16_t(v.toInt64()));
    case Kind::UInt16: return appendBasic(m, SD_BUS_TYPE_UINT16, std::uint16_t(v.toUInt64()));
    case Kind::Int32: return appendBasic(m, SD_BUS_TYPE_INT32, std::int32_t(v.toInt64()));
    case Kind::UInt32: return appendBasic(m, SD_BUS_TYPE_UINT32, std::uint32_t(v.toUInt64()));
    case Kind::Int64: return appendBasic(m, SD_BUS_TYPE_INT64, v.toInt64());
    case Kind::UInt64: return appendBasic(m, SD_BUS_TYPE_UINT64, v.toUInt64());
    case Kind::Double: return appendBasic(m, SD_BUS_TYPE_DOUBLE, v.toDouble());
    case Kind::String: return appendText(m, SD_BUS_TYPE_STRING, v, "the text");
    case Kind::ObjectPath: return appendText(m, SD_BUS_TYPE_OBJECT_PATH, v, "the object path");
    case Kind::Signature: return appendText(m, SD_BUS_TYPE_SIGNATURE, v, "the signature");
    case Kind::Variant:
        // A variant is opened with its inner value's own signature, such as "s" for a string
        // inside.
        return container(m, SD_BUS_TYPE_VARIANT, v.inner().signature().toLatin1(), [&] { appendOne(m, v.inner()); });
    case Kind::Struct: return container(m, SD_BUS_TYPE_STRUCT, innerSignature(v), [&] { appendItems(m, v.items()); });
    case Kind::DictEntry: return container(m, SD_BUS_TYPE_DICT_ENTRY, innerSignature(v), [&] { appendItems(m, v.items()); });
    case Kind::Array:
        // The element signature is given apart from the items, so an empty array still carries its
        // type.
        return container(m, SD_BUS_TYPE_ARRAY, v.elementSignature().toLatin1(), [&] { appendItems(m, v.items()); });
    }
}

}  // namespace

// The message's signature only sizes the list; the reading itself follows
// sd_bus_message_peek_type.
QList<BusValue> readArguments(sd_bus_message* m) { return readItems(m, sd_bus_message_get_signature(m, 0)); }

std::size_t argumentBytes(sd_bus_message* m, std::size_t limit)
{
    const std::size_t bytes = measureItems(m, limit, 0);
    // Rewinds to the first argument even when measuring stopped inside a container, and
    // readMessage relies on that.
    sd_bus_message_rewind(m, true);
    return bytes;
}

wire::BusMessage readMessage(sd_bus_message* m, const QString& connection)
{
    wire::BusMessage out;
    out.type = typeOf(m);
    const bool direct = !connection.isEmpty();
    out.sender = direct ? connection : textOf(sd_bus_message_get_sender(m));
    out.destination = direct ? QString() : textOf(sd_bus_message_get_destination(m));
    out.path = textOf(sd_bus_message_get_path(m));
    out.interface = textOf(sd_bus_message_get_interface(m));
    out.member = textOf(sd_bus_message_get_member(m));
    // The name comes from the error sd-bus parsed, with the generic Failed name when there is
    // none.
    if (out.isError()) {
        const sd_bus_error* e = sd_bus_message_get_error(m);
        out.errorName = e && e->name ? QString::fromUtf8(e->name) : QStringLiteral("org.freedesktop.DBus.Error.Failed");
        // The text first, then whatever else the sender put (the number of
        // an automation error); a malformed rest costs only the rest.
        out.args = {BusValue::string(e ? textOf(e->message) : QString())};
        try {
            const QList<BusValue> all = readArguments(m);
            // Extra arguments are kept only after a leading string: ("not found", int32 7) gives
            // args [text, int32 7], while a lone string or a first argument that is not a string
            // adds nothing.
            if (all.size() > 1 && all.front().kind() == BusValue::Kind::String)
                out.args << all.mid(1);
        } catch (const AutomationError&) {
        }
        return out;
    }
    out.args = readArguments(m);
    return out;
}

void appendArguments(sd_bus_message* m, const QList<BusValue>& values) { appendItems(m, values); }

// sd-bus returns negative errno codes, so the sign is flipped before strerror; the text comes in
// the locale's encoding.
QString errnoText(int negativeErrno) { return QString::fromLocal8Bit(std::strerror(-negativeErrno)); }

}  // namespace qv::sdbus
