#pragma once
// One proxy per public class of qv_Runtime. By-reference parameters are C++
// references: the server's final value is written back into the caller's
// variable. Members not listed here are reached through handle().call(),
// get()/set() or invoke(). Every member throws ClientError on failure.

#include "post/PostMessage.h"
#include "qv/Connection.h"
#include "qv/ObjectHandle.h"

#include <functional>

namespace qv::client {

class Proxy {
public:
    Proxy(Connection& c, const char* className) : h_(c.create(QLatin1String(className))) {}
    const ObjectHandle& handle() const { return h_; }

protected:
    ObjectHandle h_;
};

class Misc : public Proxy {
public:
    explicit Misc(Connection& c) : Proxy(c, "qv_Misc") {}
    Variant Vestwin_Eintrag(QString& sAppGruppenname, QString& sAppKey, Variant& vSetDefault) const;
    std::int16_t Vestwin_Schreiben(QString& sAppGruppenname, QString& sAppKey, Variant& vToSet) const;
    QString WinPfad(QString& sKennung) const;
};

class User : public Proxy {
public:
    explicit User(Connection& c) : Proxy(c, "qv_User") {}
    QString sUserName() const { return h_.get(QStringLiteral("sUserName")).toText(); }
    void setSUserName(const QString& v) const { h_.set(QStringLiteral("sUserName"), Variant::string(v)); }
    std::int32_t lUserId() const { return h_.get(QStringLiteral("lUserId")).toLong(); }
    void setLUserId(std::int32_t v) const { h_.set(QStringLiteral("lUserId"), Variant::longValue(v)); }
    QString sUserPasswort() const { return h_.get(QStringLiteral("sUserPasswort")).toText(); }
    void setSUserPasswort(const QString& v) const { h_.set(QStringLiteral("sUserPasswort"), Variant::string(v)); }
    bool SetUser(QString& sUserName, std::int32_t& lUserId, QString& sPassw) const;
};

class Post : public Proxy {
public:
    explicit Post(Connection& c) : Proxy(c, "qv_Post") {}
    std::int32_t GetNewObjectID() const { return h_.get(QStringLiteral("GetNewObjectID")).toLong(); }
    bool PostReceiveOff() const { return h_.get(QStringLiteral("PostReceiveOff")).toBool(); }
    void setPostReceiveOff(bool v) const { h_.set(QStringLiteral("PostReceiveOff"), Variant::boolean(v)); }
    // All fields travel by reference: `msg` comes back as the receivers left it.
    void PostSend(PostMessage& msg, bool& bPostReceiveOff) const;
    void PostSend(PostMessage& msg) const;
    // Called for every PostReceive of this object; changes to `msg` go back.
    quint32 onPostReceive(std::function<void(PostMessage& msg)> handler) const;
};

class Meter : public Proxy {
public:
    explicit Meter(Connection& c) : Proxy(c, "qv_Meter") {}
    QString sProgKey() const { return h_.get(QStringLiteral("sProgKey")).toText(); }
    void setSProgKey(const QString& v) const { h_.set(QStringLiteral("sProgKey"), Variant::string(v)); }
    QString sParentApp() const { return h_.get(QStringLiteral("sParentApp")).toText(); }
    void setSParentApp(const QString& v) const { h_.set(QStringLiteral("sParentApp"), Variant::string(v)); }
    std::int32_t lStart() const { return h_.get(QStringLiteral("lStart")).toLong(); }
    void setLStart(std::int32_t v) const { h_.set(QStringLiteral("lStart"), Variant::longValue(v)); }
    std::int32_t lEnd() const { return h_.get(QStringLiteral("lEnd")).toLong(); }
    void setLEnd(std::int32_t v) const { h_.set(QStringLiteral("lEnd"), Variant::longValue(v)); }
    // Called when the user presses the meter's cancel button.
    quint32 onAbbruch(std::function<void()> handler) const;
};

// Classes whose members come with later versions of the server: reach them
// through handle().
class Fehler : public Proxy {
public:
    explicit Fehler(Connection& c) : Proxy(c, "qv_Fehler") {}
};
class Clip : public Proxy {
public:
    explicit Clip(Connection& c) : Proxy(c, "qv_Clip") {}
};
class SystemInfo : public Proxy {
public:
    explicit SystemInfo(Connection& c) : Proxy(c, "qv_SystemInfo") {}
};
class BffDialog : public Proxy {
public:
    explicit BffDialog(Connection& c) : Proxy(c, "qv_bffDialog") {}
};

}  // namespace qv::client
