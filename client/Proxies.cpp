#include "qv/Proxies.h"

#include "automation/PostFields.h"

namespace qv::client {

Variant Misc::Vestwin_Eintrag(QString& group, QString& key, Variant& vSetDefault) const
{
    std::vector<Variant> a{Variant::string(group), Variant::string(key), vSetDefault};
    const Variant r = h_.call(QStringLiteral("Vestwin_Eintrag"), a);
    group = a[0].toText();
    key = a[1].toText();
    vSetDefault = a[2];
    return r;
}

std::int16_t Misc::Vestwin_Schreiben(QString& group, QString& key, Variant& vToSet) const
{
    std::vector<Variant> a{Variant::string(group), Variant::string(key), vToSet};
    const Variant r = h_.call(QStringLiteral("Vestwin_Schreiben"), a);
    group = a[0].toText();
    key = a[1].toText();
    vToSet = a[2];
    return r.toInteger();
}

QString Misc::WinPfad(QString& sKennung) const
{
    std::vector<Variant> a{Variant::string(sKennung)};
    const Variant r = h_.call(QStringLiteral("WinPfad"), a);
    sKennung = a[0].toText();
    return r.toText();
}

bool User::SetUser(QString& name, std::int32_t& id, QString& password) const
{
    std::vector<Variant> a{Variant::string(name), Variant::longValue(id), Variant::string(password)};
    const Variant r = h_.call(QStringLiteral("SetUser"), a);
    name = a[0].toText();
    id = a[1].toLong();
    password = a[2].toText();
    return r.toBool();
}

void Post::PostSend(PostMessage& msg, bool& bPostReceiveOff) const
{
    std::vector<Variant> a = postMessageToArgs(msg);
    a.push_back(Variant::boolean(bPostReceiveOff));
    h_.call(QStringLiteral("PostSend"), a);
    msg = postMessageFromArgs(a);
    bPostReceiveOff = a[14].toBool();
}

void Post::PostSend(PostMessage& msg) const
{
    bool off = false;
    PostSend(msg, off);
}

quint32 Post::onPostReceive(std::function<void(PostMessage&)> handler) const
{
    return h_.advise([handler = std::move(handler)](const QString&, std::vector<Variant>& args) {
        PostMessage msg = postMessageFromArgs(args);
        handler(msg);
        args = postMessageToArgs(msg);
    });
}

quint32 Meter::onAbbruch(std::function<void()> handler) const
{
    return h_.advise([handler = std::move(handler)](const QString&, std::vector<Variant>&) { handler(); });
}

}  // namespace qv::client
