/*
 * Wraps one sd-bus connection, either to a message bus or straight to a server. Outgoing calls are
 * built from wire::BusMessage values and sent asynchronously, and call() turns the thread's Qt
 * event loop until the reply arrives. Incoming method calls to paths in the shared
 * exported-objects table are caught by a filter and queued. They are served only after the pump
 * finishes sd-bus's processing, and each handler gets a Replier that answers at most once. Session
 * signals go to the signals_ callback. The link must be owned by a shared_ptr, as open() does,
 * because repliers hold it through weak_from_this().
 */
#include "ClientLink.h"

#include "automation/BusNames.h"
#include "automation/sdbus/BusPump.h"
#include "automation/sdbus/SdCalls.h"
#include "automation/sdbus/SdWire.h"
#include "core/AutomationError.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <optional>

namespace qv::client {

namespace {

sd_bus* openBus(ClientLink::Kind kind, const QString& address, int* r)
{
    sd_bus* bus = nullptr;
    if (kind == ClientLink::Kind::Bus && address.isEmpty()) {
        *r = sd_bus_open_user(&bus);
        return *r < 0 ? nullptr : bus;
    }
    *r = sd_bus_new(&bus);
    if (*r < 0)
        return nullptr;
    const QByteArray a = address.toUtf8();
    *r = sd_bus_set_address(bus, a.constData());
    if (*r >= 0)
        *r = sd_bus_set_bus_client(bus, kind == ClientLink::Kind::Bus);
    if (*r >= 0)
        *r = sd_bus_start(bus);
    // Any failing step unrefs the half-set-up bus, so no connection leaks on error.
    if (*r < 0) {
        sd_bus_unref(bus);
        return nullptr;
    }
    return bus;
}

}  // namespace

std::shared_ptr<ClientLink> ClientLink::open(Kind kind, const QString& address, std::shared_ptr<ExportedObjects> exported,
                                             QString* error)
{
    int r = 0;
    sd_bus* bus = openBus(kind, address, &r);
    if (!bus) {
        *error = sdbus::errnoText(r);
        return nullptr;
    }
    return std::shared_ptr<ClientLink>(new ClientLink(kind, bus, std::move(exported)));
}

ClientLink::ClientLink(Kind kind, sd_bus* bus, std::shared_ptr<ExportedObjects> exported)
    : kind_(kind), bus_(bus), pump_(std::make_unique<sdbus::BusPump>(bus, std::function<void()>())),
      exported_(std::move(exported))
{
    // The filter sees every incoming message before sd-bus's own dispatch.
    sd_bus_add_filter(bus_, &filter_, &ClientLink::onMessage, this);
    pump_->setAfterProcess([this] { serveQueued(); });
}

ClientLink::~ClientLink()
{
    // Queued calls that were never served are dropped along with their references.
    for (sd_bus_message* m : incoming_)
        sd_bus_message_unref(m);
    sd_bus_slot_unref(filter_);
    pump_.reset();  // flushes what is still to be written (a Release), closes
}

bool ClientLink::isOpen() const { return pump_->isOpen(); }

QString ClientLink::uniqueName() const
{
    const char* name = nullptr;
    if (kind_ != Kind::Bus || sd_bus_get_unique_name(bus_, &name) < 0)
        return {};
    return QString::fromUtf8(name);
}

int ClientLink::onMessage(sd_bus_message* m, void* userdata, sd_bus_error*)
{
    auto* self = static_cast<ClientLink*>(userdata);
    // Signals on qv_Runtime.Session go to signals_ when one is set, and are consumed even when
    // they cannot be read.
    if (self->signals_ && sd_bus_message_is_signal(m, "qv_Runtime.Session", nullptr) > 0) {
        try {
            self->signals_(sdbus::readMessage(m));
        } catch (const AutomationError&) {
            // a signal our values cannot hold is none of ours
        }
        return 1;
    }
    const char* path = sd_bus_message_get_path(m);
    if (!sd_bus_message_is_method_call(m, nullptr, nullptr) || !path || !self->exported_->contains(QString::fromUtf8(path)))
        return 0;
    // Served after sd-bus's processing: a handler may call the server and
    // wait on this very connection.
    self->incoming_.push_back(sd_bus_message_ref(m));
    return 1;
}

void ClientLink::serveQueued()
{
    while (!incoming_.empty()) {
        sd_bus_message* call = incoming_.front();
        incoming_.pop_front();
        serve(call);
        sd_bus_message_unref(call);
    }
}

Replier ClientLink::replierFor(sd_bus_message* call)
{
    std::shared_ptr<sd_bus_message> held(sd_bus_message_ref(call), sd_bus_message_unref);
    // Holds the link weakly and the call strongly. Once the link is gone the replier does nothing,
    // only its first answer is sent, and no answer goes out when the caller asked for none.
    return [link = weak_from_this(), held, answered = std::make_shared<bool>(false)](const wire::BusMessage& answer) {
        const std::shared_ptr<ClientLink> self = link.lock();
        if (!self || *answered || sd_bus_message_get_expect_reply(held.get()) <= 0)
            return;
        *answered = true;
        sd_bus_message* reply = sdbus::newAnswer(held.get(), answer);
        if (reply)
            self->pump_->send(reply);
        sd_bus_message_unref(reply);
    };
}

void ClientLink::serve(sd_bus_message* call)
{
    Replier reply = replierFor(call);
    wire::BusMessage converted;
    try {
        converted = sdbus::readMessage(call);
    } catch (const AutomationError& e) {
        reply(wire::BusMessage::error(buserror::InvalidArgs, e.description()));
        return;
    }
    const auto it = exported_->constFind(converted.path);
    if (it == exported_->constEnd()) {
        reply(wire::BusMessage::error(buserror::UnknownObject, converted.path));
        return;
    }
    const DeferredServer server = *it;  // a copy: the handler may unexport itself
    server(converted, std::move(reply));
}

sd_bus_message* ClientLink::newCall(const wire::BusMessage& m) const
{
    // Straight to the server there is no bus to route by name.
    const QByteArray destination = kind_ == Kind::Bus ? m.destination.toUtf8() : QByteArray();
    return sdbus::newMethodCall(bus_, destination.isEmpty() ? nullptr : destination.constData(), m);
}

void ClientLink::callLater(const wire::BusMessage& m, std::function<void(const wire::BusMessage&)> done)
{
    sd_bus_message* call = nullptr;
    try {
        call = newCall(m);
    } catch (const AutomationError& e) {
        done(wire::BusMessage::error(buserror::InvalidArgs, e.description()));
        return;
    }
    // done is shared through a pointer, so the error branch below can still reach it after it has
    // been moved.
    auto shared = std::make_shared<std::function<void(const wire::BusMessage&)>>(std::move(done));
    const int r = sdbus::callAsync(bus_, call, UINT64_MAX, QString(), [shared](const wire::BusMessage& reply) { (*shared)(reply); });
    sd_bus_message_unref(call);
    // When the call cannot be queued, done gets a Disconnected error at once instead.
    if (r < 0) {
        (*shared)(wire::BusMessage::error(buserror::Disconnected, sdbus::errnoText(r)));
        return;
    }
    pump_->wrote();
}

wire::BusMessage ClientLink::call(const wire::BusMessage& m)
{
    auto reply = std::make_shared<std::optional<wire::BusMessage>>();
    callLater(m, [reply](const wire::BusMessage& r) { *reply = r; });
    // The whole event loop of the thread turns meanwhile: a call of the
    // server to any of our objects, on any of our connections, is served.
    while (!reply->has_value())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    return std::move(**reply);
}

void ClientLink::send(const wire::BusMessage& m)
{
    sd_bus_message* call = nullptr;
    try {
        call = newCall(m);
    } catch (const AutomationError&) {
        return;
    }
    sd_bus_message_set_expect_reply(call, 0);
    pump_->send(call);
    sd_bus_message_unref(call);
}

}  // namespace qv::client
