/*
 * Implements the proxy methods of the qv_Runtime classes, each as one call through the held
 * ObjectHandle. Arguments are packed into a vector of Variants in declared order. For by-reference
 * parameters that vector is passed as an lvalue, so the handle updates its elements from the
 * reply, and the method then copies each element back by position. Shorter overloads delegate to
 * the full forms with fixed defaults. Event hookups register a lambda with advise() that converts
 * the event arguments for the caller's handler.
 */
#include "qv/Proxies.h"

#include "automation/PostFields.h"

namespace qv::client {

Variant Misc::Vestwin_Eintrag(QString& group, QString& key, Variant& vSetDefault) const
{
    // Positions 0..2 are group, key and default. The copies back below run only after call()
    // returns, so when it throws ClientError the caller's variables keep their old values.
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

// The empty hint text asks for no check box. `unchecked` is a local, so the state the server
// writes back is dropped.
std::int16_t Misc::Message(const QString& sText, const QString& sTitel, std::int32_t vbMsgIcon) const
{
    // The typed method takes every argument: the check box's text and state
    // as their defaults (no check box).
    bool unchecked = false;
    return Message(sText, sTitel, vbMsgIcon, QString(), unchecked);
}

std::int16_t Misc::Message(const QString& sText, const QString& sTitel, std::int32_t vbMsgIcon, const QString& txtChkHinweis,
                           bool& bChecked) const
{
    std::vector<Variant> a{Variant::string(sText), Variant::string(sTitel), Variant::longValue(vbMsgIcon),
                           Variant::string(txtChkHinweis), Variant::boolean(bChecked)};
    const Variant r = h_.call(QStringLiteral("Message"), a);
    // Only position 4 (the check box state) is read back; the other arguments travel by value.
    bChecked = a[4].toBool();
    return r.toInteger();
}

std::int32_t Misc::MsgBoxExt(const QString& sPrompt, std::int32_t eButtons, const QString& sTitle, bool bModless) const
{
    // Empty strings fill the fourth and fifth positions so that bModless lands sixth. The list is
    // a temporary, so nothing is written back.
    return h_
        .call(QStringLiteral("MsgBoxExt"), {Variant::string(sPrompt), Variant::longValue(eButtons), Variant::string(sTitle),
                                            Variant::string(QString()), Variant::string(QString()), Variant::boolean(bModless)})
        .toLong();
}

void Misc::GoToWeb(std::int32_t eWebAdress, const QString& OtherWebAdress) const
{
    h_.call(QStringLiteral("GoToWeb"), {Variant::longValue(eWebAdress), Variant::string(OtherWebAdress)});
}

void Misc::BootInfo_Show(const ObjectRef& objApp, std::int32_t lAppID, const QString& sAppname) const
{
    h_.call(QStringLiteral("BootInfo_Show"), {Variant::object(objApp), Variant::longValue(lAppID), Variant::string(sAppname)});
}

void Misc::AppInfo_Show(const ObjectRef& objApp, std::int32_t lAppID, const QString& sAppname) const
{
    h_.call(QStringLiteral("AppInfo_Show"), {Variant::object(objApp), Variant::longValue(lAppID), Variant::string(sAppname)});
}

void Misc::AppInfo_Unload(const ObjectRef& objApp) const
{
    h_.call(QStringLiteral("AppInfo_Unload"), {Variant::object(objApp)});
}

// All three arguments are written back, including the password, in the order name, id, password.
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
    // postMessageToArgs yields the message fields, and the flag is appended after them. Reading it
    // at index 14 assumes the message takes exactly 14 elements (0..13).
    std::vector<Variant> a = postMessageToArgs(msg);
    a.push_back(Variant::boolean(bPostReceiveOff));
    h_.call(QStringLiteral("PostSend"), a);
    // The message is rebuilt from the updated vector, so changes the receivers made reach `msg`.
    msg = postMessageFromArgs(a);
    bPostReceiveOff = a[14].toBool();
}

void Post::PostSend(PostMessage& msg) const
{
    // `off` starts false, and the value the server writes back is discarded.
    bool off = false;
    PostSend(msg, off);
}

quint32 Post::onPostReceive(std::function<void(PostMessage&)> handler) const
{
    // The event name is ignored, so every event of this sink runs the handler. `args` is rebuilt
    // from `msg` so that the handler's edits return to the server as by-reference values.
    return h_.advise([handler = std::move(handler)](const QString&, std::vector<Variant>& args) {
        PostMessage msg = postMessageFromArgs(args);
        handler(msg);
        args = postMessageToArgs(msg);
    });
}

Variant Fehler::message(const char* method, const ObjectRef& oErr, const QString& sMsgText, const QString& sMsgTitel) const
{
    // oErr travels by reference; the server reads the object and sends the
    // reference back unchanged.
    return h_.call(QLatin1String(method), {Variant::object(oErr), Variant::string(sMsgText), Variant::string(sMsgTitel)});
}

std::int32_t Fehler::EMI(const ObjectRef& oErr, const QString& sMsgText, const QString& sMsgTitel) const
{
    return message("EMI", oErr, sMsgText, sMsgTitel).toLong();
}

std::int32_t Fehler::EMW(const ObjectRef& oErr, const QString& sMsgText, const QString& sMsgTitel) const
{
    return message("EMW", oErr, sMsgText, sMsgTitel).toLong();
}

void Fehler::ErrorMsg(const ObjectRef& oErr, const QString& sMsgText, const QString& sMsgTitel) const
{
    message("ErrorMsg", oErr, sMsgText, sMsgTitel);
}

bool Meter::AllgmeterStart(std::int32_t lParenthWnd, QString& sFormCaption, const QString& sBeschriftung, std::int32_t lMinVal,
                           std::int32_t lMaxVal, std::int16_t bShowCancel) const
{
    std::vector<Variant> a{Variant::longValue(lParenthWnd), Variant::string(sFormCaption), Variant::string(sBeschriftung),
                           Variant::longValue(lMinVal),     Variant::longValue(lMaxVal),   Variant::integer(bShowCancel)};
    // Of the six arguments only the caption (position 1) is written back, so an empty caption
    // returns filled.
    const bool ok = h_.call(QStringLiteral("AllgmeterStart"), a).toBool();
    sFormCaption = a[1].toText();
    return ok;
}

bool Meter::AllgmeterUpdate(std::int32_t lAktVal) const
{
    return h_.call(QStringLiteral("AllgmeterUpdate"), {Variant::longValue(lAktVal)}).toBool();
}

bool Meter::AllgMeterUpdateMitLabel(std::int32_t lAktVal, const QString& sBeschriftung, const QString& sCaption) const
{
    // Any non-zero integer counts as true: a reply of -1 or 1 both give true.
    return h_.call(QStringLiteral("AllgMeterUpdateMitLabel"),
                   {Variant::longValue(lAktVal), Variant::string(sBeschriftung), Variant::string(sCaption)})
               .toInteger()
        != 0;
}

void Meter::Animation(std::int32_t eAnimation) const { h_.call(QStringLiteral("Animation"), {Variant::longValue(eAnimation)}); }

quint32 Meter::onAbbruch(std::function<void()> handler) const
{
    // Event name and arguments are ignored; the handler takes none.
    return h_.advise([handler = std::move(handler)](const QString&, std::vector<Variant>&) { handler(); });
}

Clip::StoredObject Clip::oObject() const
{
    // adopt() gives a valid handle only for a public-class server path. For an exported client
    // object or nothing, `server` stays invalid while `ref` is still returned.
    const ObjectRef ref = h_.get(QStringLiteral("oObject")).toObject();
    return {ref, ObjectHandle::adopt(h_, ref)};
}

void Clip::SetData(std::int32_t eStorageArea) const { h_.call(QStringLiteral("SetData"), {Variant::longValue(eStorageArea)}); }

QString Clip::GetData(std::int32_t eStorageArea) const
{
    return h_.call(QStringLiteral("GetData"), {Variant::longValue(eStorageArea)}).toText();
}

void Clip::Clear(std::int32_t eStorageArea) const { h_.call(QStringLiteral("Clear"), {Variant::longValue(eStorageArea)}); }

std::int32_t Clip::GetIDCount(const QString& sIDList) const
{
    // The list is sent as given, separators included; see kIdSeparator.
    return h_.call(QStringLiteral("GetIDCount"), {Variant::string(sIDList)}).toLong();
}

void Clip::PlainText(const QString& sText) const { h_.call(QStringLiteral("PlainText"), {Variant::string(sText)}); }

}  // namespace qv::client
