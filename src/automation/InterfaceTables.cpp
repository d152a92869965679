// The member tables of the public interfaces: order, kind, parameters, result
// and dispatch id of every slot, exactly as existing clients bind to them.

#include "automation/SlotTable.h"

namespace qv::iface {

namespace {

using enum ParamType;
using enum SlotKind;

// The four plain helpers differ only in the two flags after the type; the enum helpers fix the
// type to Enum and add the enum's name.
Param val(const char* n, ParamType t) { return {n, t, false, false}; }
Param ref(const char* n, ParamType t) { return {n, t, true, false}; }
Param refOpt(const char* n, ParamType t) { return {n, t, true, true}; }
Param valOpt(const char* n, ParamType t) { return {n, t, false, true}; }
Param enumRef(const char* n, const char* e) { return {n, Enum, true, false, e}; }
Param enumRefOpt(const char* n, const char* e) { return {n, Enum, true, true, e}; }
Param enumVal(const char* n, const char* e) { return {n, Enum, false, false, e}; }

// A getter has no parameters and returns t, with e naming the enum of an Enum result; a setter
// takes one parameter NewValue and returns Void. A property's getter and setter are separate slots
// carrying the same dispatch id, and Introspection merges them by name.
Slot get(const char* n, ParamType t, std::uint32_t id, const char* e = nullptr) { return {PropertyGet, n, {}, t, id, e}; }
Slot put(const char* n, ParamType t, std::uint32_t id) { return {PropertyPut, n, {val("NewValue", t)}, Void, id}; }
Slot putByRef(const char* n, ParamType t, std::uint32_t id) { return {PropertyPut, n, {ref("NewValue", t)}, Void, id}; }
Slot putEnum(const char* n, const char* e, std::uint32_t id) { return {PropertyPut, n, {enumVal("NewValue", e)}, Void, id}; }
// A method slot with the given parameters, result type and dispatch id.
Slot op(const char* n, std::vector<Param> p, ParamType r, std::uint32_t id) { return {Method, n, std::move(p), r, id}; }

// Entries stay in table order because typeInfoJson reports each slot by its position in the list;
// that is why a put may come before its get here, and lAktwert's put sits far below its get.
const Interface meter{"qv_Meter", "_qv_Meter", {
    op("bHide", {}, Variant, 0x6003000D),
    get("lAktwert", Long, 0x6803000A),
    put("lEnd", Long, 0x68030009),
    get("lEnd", Long, 0x68030009),
    put("lStart", Long, 0x68030008),
    get("lStart", Long, 0x68030008),
    put("sBeschreibung", String, 0x68030007),
    get("sBeschreibung", String, 0x68030007),
    put("bCancelVisible", Boolean, 0x68030006),
    get("bCancelVisible", Boolean, 0x68030006),
    put("sCaption", String, 0x68030005),
    get("sCaption", String, 0x68030005),
    put("sParentApp", String, 0x68030004),
    get("sParentApp", String, 0x68030004),
    put("sProgKey", String, 0x68030003),
    get("sProgKey", String, 0x68030003),
    op("AllgmeterLoop", {}, Void, 0x6003000E),
    op("AllgmeterEnd", {}, Void, 0x6003000F),
    op("AllgmeterUpdate", {ref("lAktVal", Long)}, Boolean, 0x60030010),
    op("AllgMeterUpdateMitLabel", {ref("lAktVal", Long), ref("sBeschriftung", String), ref("sCaption", String)}, Integer, 0x60030011),
    op("AllgmeterInit", {}, Void, 0x60030012),
    op("Hide", {}, Void, 0x60030013),
    putByRef("lHwnd", Long, 0x68030002),
    get("lHwnd", Long, 0x68030002),
    put("lLeft", Long, 0x68030001),
    get("lLeft", Long, 0x68030001),
    put("lTop", Long, 0x68030000),
    get("lTop", Long, 0x68030000),
    op("AllgmeterStart", {ref("lParenthWnd", Variant), ref("sFormCaption", String), ref("sBeschriftung", String),
                          ref("lMinVal", Long), ref("lMaxVal", Long), ref("bShowCancel", Integer)}, Boolean, 0x60030014),
    put("lAktwert", Long, 0x6803000A),
    op("Animation", {enumVal("eAnimation", "enumAnimation")}, Void, 0x60030015),
    op("Show", {}, Void, 0x60030016),
}};

// Shared by PostSend (optional by-reference fields) and the PostReceive event (required
// by-reference fields). Both helpers decay to one function-pointer type, which lets the
// conditional pick one; the fourth field's name also differs between the two.
std::vector<Param> postFields(bool optional)
{
    auto r = optional ? refOpt : ref;
    auto e = optional ? enumRefOpt : enumRef;
    return {
        e("eSenderType", "enumPOST_SenderType"),
        r("sSenderSubType", String),
        r("lSenderID", Long),
        e(optional ? "ReceiverType" : "eReceiverType", "enumPOST_ReceiverType"),
        r("sReceiverSubType", String),
        r("lReceiverID", Long),
        e("eMessageType", "enumPOST_MessageType"),
        r("lMessageID", Long),
        r("bMessageToNetwork", Boolean),
        r("sDB_Source", String),
        r("sDB_IDList", String),
        r("vTag", Variant),
        e("eCLIP_StorageArea", "enumCLIP_StorageArea"),
        r("bSendback", Boolean),
    };
}

std::vector<Param> postSendParams()
{
    // The send form takes one more optional by-reference parameter after the fourteen shared
    // fields, fifteen in all.
    auto p = postFields(true);
    p.push_back(refOpt("bPostReceiveOff", Boolean));
    return p;
}

const Interface post{"qv_Post", "_qv_Post", {
    get("GetNewObjectID", Long, 0x68030001),
    get("PostReceiveOff", Boolean, 0x68030000),
    putByRef("PostReceiveOff", Boolean, 0x68030000),
    op("PostSend", postSendParams(), Void, 0x60030004),
}};

// The plain put of oObject is marked hidden: typeInfoJson gives it a slot position but no visible
// order number, and it still counts as a writer in the introspection XML.
Slot hiddenObjectLet()
{
    Slot s = put("oObject", Object, 0x40030006);
    s.hidden = true;
    return s;
}

// oObject has three slots sharing 0x40030006: the getter, the hidden put and a put-by-reference
// written out in full because no helper builds that kind.
const Interface clip{"qv_Clip", "_qv_Clip", {
    get("eAction", Enum, 0x40030000, "enumCLIP_Action"),
    putEnum("eAction", "enumCLIP_Action", 0x40030000),
    get("sModul", String, 0x40030001),
    put("sModul", String, 0x40030001),
    get("sIDList", String, 0x40030002),
    put("sIDList", String, 0x40030002),
    get("sSQL", String, 0x40030003),
    put("sSQL", String, 0x40030003),
    get("sFile", String, 0x40030004),
    put("sFile", String, 0x40030004),
    get("sTag", String, 0x40030005),
    put("sTag", String, 0x40030005),
    get("oObject", Object, 0x40030006),
    hiddenObjectLet(),
    {PropertyPutRef, "oObject", {val("NewValue", Object)}, Void, 0x40030006},
    get("lIDCount", Long, 0x40030007),
    put("lIDCount", Long, 0x40030007),
    op("Clear", {enumRef("eStorageArea", "enumCLIP_DeleteArea")}, Void, 0x60030001),
    op("PlainText", {ref("sText", String)}, Void, 0x60030002),
    op("SetData", {enumRef("eStorageArea", "enumCLIP_StorageArea")}, Void, 0x60030003),
    op("GetData", {enumRef("eStorageArea", "enumCLIP_StorageArea")}, String, 0x60030004),
    op("GetIDCount", {ref("sIDList", String)}, Long, 0x60030005),
    op("IsPlainTextLikeClipboard", {}, Boolean, 0x60030006),
}};

// Every setter here takes its new value by reference.
const Interface user{"qv_User", "_qv_User", {
    get("sUserName", String, 0x68030001),
    get("lUserId", Long, 0x68030000),
    op("SetUser", {ref("sUserName", String), ref("lUserId", Long), ref("sPassw", String)}, Boolean, 0x60030002),
    get("sUserPasswort", String, 0x68030003),
    putByRef("sUserPasswort", String, 0x68030003),
    putByRef("sUserName", String, 0x68030001),
    putByRef("lUserId", Long, 0x68030000),
}};

// One parameter list shared by EMI, EMW and ErrorMsg: a required object reference and two optional
// texts.
std::vector<Param> errorParams()
{
    return {ref("oErr", Object), valOpt("sMsgText", String), valOpt("sMsgTitel", String)};
}

const Interface fehler{"qv_Fehler", "_qv_Fehler", {
    op("EMI", errorParams(), MsgBoxResult, 0x60030000),
    op("EMW", errorParams(), MsgBoxResult, 0x60030001),
    op("ErrorMsg", errorParams(), Void, 0x60030003),
    get("NoVisibleNextMsg", Boolean, 0x68030004),
    putByRef("NoVisibleNextMsg", Boolean, 0x68030004),
}};

// The enum name shared by the first parameter of every Registry_ method below.
const char* const kHKey = "enumRegistry_HKEY";

const Interface misc{"qv_Misc", "_qv_Misc", {
    op("AppInfo_Show", {ref("objApp", Object), refOpt("lAppID", Long), refOpt("sAppname", String)}, Void, 0x60030002),
    op("AppInfo_Unload", {ref("objApp", Object)}, Void, 0x60030003),
    op("BootInfo_Show", {ref("objApp", Object), refOpt("lAppID", Long), refOpt("sAppname", String)}, Void, 0x60030004),
    op("BootInfo_Unload", {}, Void, 0x60030005),
    op("GoToWeb", {enumRef("eWebAdress", "enumWWW_Contact"), refOpt("OtherWebAdress", String)}, Void, 0x60030006),
    op("Message", {ref("sText", String), ref("sTitel", String), ref("vbMsgIcon", MsgBoxStyle),
                   refOpt("txtChkHinweis", String), refOpt("bChecked", Boolean)}, Integer, 0x60030007),
    op("MsgBoxExt", {val("sPrompt", String), valOpt("eButtons", MsgBoxStyle), valOpt("sTitle", String),
                     valOpt("sHelpFile", String), valOpt("sContext", String), valOpt("bModless", Boolean)}, MsgBoxResult, 0x60030008),
    op("Registry_GetKeys", {enumRef("eHKey", kHKey), val("sPfad", String), ref("sKeys", StringArray), ref("lAnzKeys", Long)}, Boolean, 0x6003000B),
    op("Registry_DeleteKey", {enumRef("eHKey", kHKey), ref("sKeyName", String)}, Boolean, 0x6003000C),
    op("Registry_GetEntry", {enumRef("eHKey", kHKey), val("sPfad", String), val("EntryName", String), refOpt("sDefault", String)}, String, 0x6003000D),
    op("Registry_SetEntry", {enumRef("eHKey", kHKey), ref("sPfad", String), ref("EntryName", String), ref("vValue", String)}, Boolean, 0x6003000E),
    op("Registry_CreateKey", {enumRef("eHKey", kHKey), val("sNewKeyName", String)}, Boolean, 0x6003000F),
    op("Registry_GetEntries", {enumRef("eHKey", kHKey), val("sPfad", String), ref("Entries", StringArray), ref("Values", StringArray),
                               ref("AnzEntries", Long)}, Boolean, 0x60030010),
    op("Registry_DeleteEntry", {enumRef("eHKey", kHKey), val("sKeyName", String), val("EntryName", String)}, Boolean, 0x60030011),
    op("WinPfad", {ref("sKennung", String)}, String, 0x60030012),
    op("Vestwin_Schreiben", {ref("sAppGruppenname", String), ref("sAppKey", String), ref("vToSet", Variant)}, Integer, 0x60030013),
    op("Vestwin_Eintrag", {ref("sAppGruppenname", String), ref("sAppKey", String), ref("vSetDefault", Variant)}, Variant, 0x60030014),
}};

// sTitel has only a setter, so introspection reports it with access "write", and sDriveDir and
// bCancel with access "read".
const Interface bffDialog{"qv_bffDialog", "_qv_bffDialog", {
    get("sDriveDir", String, 0x68030002),
    get("bCancel", Boolean, 0x68030001),
    put("sTitel", String, 0x68030000),
    op("StartDDDialog", {}, Void, 0x60030003),
}};

// Getters only, so every property here is reported read-only.
const Interface systemInfo{"qv_SystemInfo", "_qv_SystemInfo", {
    get("Zeitformat", String, 0x6803000A),
    get("ZeitFormatTrennzeichen", String, 0x68030009),
    get("DatumLangesDatumsformat", String, 0x68030008),
    get("DatumKurzesDatumsformat", String, 0x68030007),
    get("DatumTrennzeichen", String, 0x68030006),
    get("WaerungStellenZifferngruppierung", Variant, 0x68030005),
    get("WaerungNachkommastellen", Variant, 0x68030004),
    get("WaerungTausenderTrennzeichen", String, 0x68030003),
    get("WaerungDezimalTrennzeichen", String, 0x68030002),
    get("WaerungseinheitNational", String, 0x68030001),
    get("WaerungseinheitInternational", String, 0x68030000),
}};

// These carry the same class names as meter and post; the trailing true marks them as event
// interfaces, and each has one method with dispatch id 1. They are reached only through
// findEventInterface.
const Interface meterEvents{"qv_Meter", "__qv_Meter", {op("Abbruch", {}, Void, 1)}, true};
const Interface postEvents{"qv_Post", "__qv_Post", {op("PostReceive", postFields(false), Void, 1)}, true};

}  // namespace

const std::vector<const Interface*>& classInterfaces()
{
    // Class interfaces only, never the event ones; the list is built once, and its order is the
    // order of lookup and enumeration.
    static const std::vector<const Interface*> all{&misc, &fehler, &meter, &post, &clip, &user, &systemInfo, &bffDialog};
    return all;
}

const Interface* findClassInterface(const QString& className)
{
    // The match ignores case, so "QV_MISC" finds the misc table; the first match is returned,
    // nullptr when none matches.
    for (const Interface* itf : classInterfaces())
        if (className.compare(QLatin1String(itf->className), Qt::CaseInsensitive) == 0)
            return itf;
    return nullptr;
}

const Interface* findEventInterface(const QString& className)
{
    // Kept apart from classInterfaces so that a lookup by class name yields the class interface
    // there and the event interface here, although both share the name.
    for (const Interface* itf : {&meterEvents, &postEvents})
        if (className.compare(QLatin1String(itf->className), Qt::CaseInsensitive) == 0)
            return itf;
    return nullptr;
}

}  // namespace qv::iface
