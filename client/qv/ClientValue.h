#pragma once
// Objects of the client that the server reads late-bound: the error object
// passed to qv_Fehler (Number, Description, Source), the application object
// of the about window (Title, Major, Minor, Revision). Such an object is
// exported on the client's connection at a path of its own and answers
// org.freedesktop.DBus.Properties Get and GetAll on the interface
// qv_Runtime.Client; passed to the server it is the reference
// (unique bus name, path), or ("", path) when the client reaches the
// server directly.
//
//   qv::client::ErrorValue err(bus, 53, "Datei nicht gefunden", "MyApp");
//   fehler.EMI(err);
//
// The object is exported while it lives. The server reads it while the
// client waits in its call; the client library serves it meanwhile.

#include "automation/BusNames.h"
#include "core/Variant.h"
#include "qv/Connection.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qv::client {

class ClientValueObject;

class ClientValue {
public:
    static constexpr QLatin1String kInterface = busname::ClientInterface;

    // Exports an object with these members (names as the server asks for
    // them; compared without regard to case). Throws ClientError when it
    // cannot be exported.
    ClientValue(Connection& c, std::vector<std::pair<QString, Variant>> members);
    ~ClientValue();
    ClientValue(const ClientValue&) = delete;
    ClientValue& operator=(const ClientValue&) = delete;

    // Changes or adds a member; the server sees it at its next read.
    void set(const QString& member, const Variant& value);
    // Takes a member away: the server's read of it fails.
    void remove(const QString& member);

    // What is passed to the server as the object argument.
    ObjectRef ref() const { return ref_; }
    operator ObjectRef() const { return ref_; }  // NOLINT: passing the object is its purpose
    Variant variant() const { return Variant::object(ref_); }

private:
    Connection connection_;
    ObjectRef ref_;
    std::unique_ptr<ClientValueObject> object_;
};

// An error object from plain values: Number (Long), Description, Source.
class ErrorValue : public ClientValue {
public:
    ErrorValue(Connection& c, std::int32_t number, const QString& description = {}, const QString& source = {});
};

// An application object from plain values: Title (String), Major, Minor,
// Revision (Integer), as the about and splash windows read it.
//
//   qv::client::AppValue app(bus, "Kalkulation", 5, 0, 12);
//   misc.AppInfo_Show(app, 2);
class AppValue : public ClientValue {
public:
    AppValue(Connection& c, const QString& title, std::int16_t major = 0, std::int16_t minor = 0, std::int16_t revision = 0);
};

}  // namespace qv::client
