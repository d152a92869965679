#pragma once
// One proxy per public class of qv_Runtime. By-reference parameters are C++
// references: the server's final value is written back into the caller's
// variable. Members not listed here are reached through handle().call(),
// get()/set() or invoke(). Every member throws ClientError on failure.

#include "core/PostMessage.h"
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
    // The same with values, so literals and temporaries can be passed; what
    // the server writes back into the by-reference forms is dropped. (A
    // non-const variable still picks the by-reference form above.)
    Variant Vestwin_Eintrag(const QString& sAppGruppenname, const QString& sAppKey, const Variant& vSetDefault) const
    {
        QString group = sAppGruppenname, key = sAppKey;
        Variant def = vSetDefault;
        return Vestwin_Eintrag(group, key, def);
    }
    std::int16_t Vestwin_Schreiben(const QString& sAppGruppenname, const QString& sAppKey, const Variant& vToSet) const
    {
        QString group = sAppGruppenname, key = sAppKey;
        Variant value = vToSet;
        return Vestwin_Schreiben(group, key, value);
    }
    QString WinPfad(const QString& sKennung) const
    {
        QString id = sKennung;
        return WinPfad(id);
    }

    // The server's message window; waits until it closes. sText may carry
    // the button captions after a "#" ("Speichern?#Ja#Nein"); vbMsgIcon:
    // 16 critical, 32 question, 48 exclamation, anything else information;
    // + 256 / 512 focus the second / third button. Returns the pressed
    // button's number (1..10), 0 when closed without one or sText is empty.
    std::int16_t Message(const QString& sText, const QString& sTitel = {}, std::int32_t vbMsgIcon = 64) const;
    // With a check box: bChecked is its initial state and comes back as it
    // was when the button was pressed.
    std::int16_t Message(const QString& sText, const QString& sTitel, std::int32_t vbMsgIcon, const QString& txtChkHinweis,
                         bool& bChecked) const;
    // The desktop's message box (result 1 OK ... 7 No), or with bModless the
    // message window without waiting (result 0).
    std::int32_t MsgBoxExt(const QString& sPrompt, std::int32_t eButtons = 0, const QString& sTitle = {},
                           bool bModless = false) const;
    // Opens the suite's web page eWebAdress (1 Info ... 6 Homepage, 7 16Bit)
    // or, with 0, OtherWebAdress.
    void GoToWeb(std::int32_t eWebAdress, const QString& OtherWebAdress = {}) const;
    // The splash window while the application starts: objApp is its
    // application object (an AppValue of qv/ClientValue.h; nothing leaves
    // the title, long name and version lines off), lAppID selects the
    // titles. BootInfo_Unload removes the splash a second later; releasing
    // this object without it does the same.
    void BootInfo_Show(const ObjectRef& objApp, std::int32_t lAppID = 0, const QString& sAppname = {}) const;
    void BootInfo_Unload() const { h_.call(QStringLiteral("BootInfo_Unload")); }
    // The about window, shown without waiting; the server reads Title,
    // Major, Minor and Revision of objApp while this call waits.
    void AppInfo_Show(const ObjectRef& objApp, std::int32_t lAppID = 0, const QString& sAppname = {}) const;
    void AppInfo_Unload(const ObjectRef& objApp = {}) const;

    // The registry settings. eHKey: a platform root (HKEY_CURRENT_USER is
    // -2147483647 ...) or an option root (0 user, 1 company, 2 system
    // options, read from the settings file). By-reference parameters come
    // back as the server left them: sKeys, Entries and Values become exactly
    // what was found (unchanged when nothing was), blanks are removed from
    // sKeyName, sPfad and EntryName where the server trims them.
    bool Registry_GetKeys(std::int32_t& eHKey, const QString& sPfad, QStringList& sKeys, std::int32_t& lAnzKeys) const;
    bool Registry_DeleteKey(std::int32_t& eHKey, QString& sKeyName) const;
    QString Registry_GetEntry(std::int32_t& eHKey, const QString& sPfad, const QString& EntryName, QString& sDefault) const;
    QString Registry_GetEntry(std::int32_t& eHKey, const QString& sPfad, const QString& EntryName) const;
    bool Registry_SetEntry(std::int32_t& eHKey, QString& sPfad, QString& EntryName, QString& vValue) const;
    bool Registry_CreateKey(std::int32_t& eHKey, const QString& sNewKeyName) const;
    bool Registry_GetEntries(std::int32_t& eHKey, const QString& sPfad, QStringList& Entries, QStringList& Values,
                             std::int32_t& AnzEntries) const;
    bool Registry_DeleteEntry(std::int32_t& eHKey, const QString& sKeyName, const QString& EntryName) const;
    // The same with values (a root constant, literals); what the server
    // writes back into them is dropped.
    bool Registry_GetKeys(const std::int32_t& eHKey, const QString& sPfad, QStringList& sKeys, std::int32_t& lAnzKeys) const
    {
        std::int32_t root = eHKey;
        return Registry_GetKeys(root, sPfad, sKeys, lAnzKeys);
    }
    bool Registry_DeleteKey(const std::int32_t& eHKey, const QString& sKeyName) const
    {
        std::int32_t root = eHKey;
        QString name = sKeyName;
        return Registry_DeleteKey(root, name);
    }
    QString Registry_GetEntry(const std::int32_t& eHKey, const QString& sPfad, const QString& EntryName,
                              const QString& sDefault) const
    {
        std::int32_t root = eHKey;
        QString def = sDefault;
        return Registry_GetEntry(root, sPfad, EntryName, def);
    }
    QString Registry_GetEntry(const std::int32_t& eHKey, const QString& sPfad, const QString& EntryName) const
    {
        std::int32_t root = eHKey;
        return Registry_GetEntry(root, sPfad, EntryName);
    }
    bool Registry_SetEntry(const std::int32_t& eHKey, const QString& sPfad, const QString& EntryName,
                           const QString& vValue) const
    {
        std::int32_t root = eHKey;
        QString path = sPfad, entry = EntryName, value = vValue;
        return Registry_SetEntry(root, path, entry, value);
    }
    bool Registry_CreateKey(const std::int32_t& eHKey, const QString& sNewKeyName) const
    {
        std::int32_t root = eHKey;
        return Registry_CreateKey(root, sNewKeyName);
    }
    bool Registry_GetEntries(const std::int32_t& eHKey, const QString& sPfad, QStringList& Entries, QStringList& Values,
                             std::int32_t& AnzEntries) const
    {
        std::int32_t root = eHKey;
        return Registry_GetEntries(root, sPfad, Entries, Values, AnzEntries);
    }
    bool Registry_DeleteEntry(const std::int32_t& eHKey, const QString& sKeyName, const QString& EntryName) const
    {
        std::int32_t root = eHKey;
        return Registry_DeleteEntry(root, sKeyName, EntryName);
    }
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
    // The same with values; what the server writes back is dropped.
    bool SetUser(const QString& sUserName, const std::int32_t& lUserId, const QString& sPassw) const
    {
        QString name = sUserName, password = sPassw;
        std::int32_t id = lUserId;
        return SetUser(name, id, password);
    }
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
    void PostSend(PostMessage& msg, const bool& bPostReceiveOff) const
    {
        bool off = bPostReceiveOff;
        PostSend(msg, off);
    }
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
    std::int32_t lAktwert() const { return h_.get(QStringLiteral("lAktwert")).toLong(); }
    void setLAktwert(std::int32_t v) const { h_.set(QStringLiteral("lAktwert"), Variant::longValue(v)); }
    QString sBeschreibung() const { return h_.get(QStringLiteral("sBeschreibung")).toText(); }
    void setSBeschreibung(const QString& v) const { h_.set(QStringLiteral("sBeschreibung"), Variant::string(v)); }
    QString sCaption() const { return h_.get(QStringLiteral("sCaption")).toText(); }
    void setSCaption(const QString& v) const { h_.set(QStringLiteral("sCaption"), Variant::string(v)); }
    bool bCancelVisible() const { return h_.get(QStringLiteral("bCancelVisible")).toBool(); }
    void setBCancelVisible(bool v) const { h_.set(QStringLiteral("bCancelVisible"), Variant::boolean(v)); }
    // The meter window's own handle (an X11 window id).
    std::int32_t lHwnd() const { return h_.get(QStringLiteral("lHwnd")).toLong(); }
    // The window that gets the keyboard focus instead of the cancel button.
    void setLHwnd(std::int32_t v) const { h_.set(QStringLiteral("lHwnd"), Variant::longValue(v)); }
    std::int32_t lLeft() const { return h_.get(QStringLiteral("lLeft")).toLong(); }
    void setLLeft(std::int32_t v) const { h_.set(QStringLiteral("lLeft"), Variant::longValue(v)); }
    std::int32_t lTop() const { return h_.get(QStringLiteral("lTop")).toLong(); }
    void setLTop(std::int32_t v) const { h_.set(QStringLiteral("lTop"), Variant::longValue(v)); }

    // lParenthWnd: the client's window (X11 id) or 0 (the meter stays on top).
    // An empty sFormCaption comes back as the server's default caption.
    // bShowCancel: 0 no cancel button, -1 cancel button and a short bar.
    bool AllgmeterStart(std::int32_t lParenthWnd, QString& sFormCaption, const QString& sBeschriftung, std::int32_t lMinVal,
                        std::int32_t lMaxVal, std::int16_t bShowCancel = -1) const;
    bool AllgmeterStart(std::int32_t lParenthWnd, const QString& sFormCaption, const QString& sBeschriftung,
                        std::int32_t lMinVal, std::int32_t lMaxVal, std::int16_t bShowCancel = -1) const
    {
        QString caption = sFormCaption;
        return AllgmeterStart(lParenthWnd, caption, sBeschriftung, lMinVal, lMaxVal, bShowCancel);
    }
    // True when the user pressed cancel since the previous update (and the
    // value lies in the range).
    bool AllgmeterUpdate(std::int32_t lAktVal) const;
    bool AllgMeterUpdateMitLabel(std::int32_t lAktVal, const QString& sBeschriftung, const QString& sCaption = {}) const;
    void AllgmeterEnd() const { h_.call(QStringLiteral("AllgmeterEnd")); }
    void Show() const { h_.call(QStringLiteral("Show")); }
    void Hide() const { h_.call(QStringLiteral("Hide")); }
    // Hides the window; true when it was visible.
    bool bHide() const { return h_.call(QStringLiteral("bHide")).toBool(); }
    // eAnimation: 0 none, 1 move, 2 delete, 3 edit, 4 insert, 5 copy, 6 print,
    // 7 search, 8 overwrite.
    void Animation(std::int32_t eAnimation) const;

    // Called when the user presses the meter's cancel button.
    quint32 onAbbruch(std::function<void()> handler) const;
};

// Uniform error messages for an error object of this client (an ErrorValue
// of qv/ClientValue.h, or any object it exports with Number, Description and
// Source). The call waits while the box is open; a failed read of the error
// object comes back as a ClientError with its run-time error number.
class Fehler : public Proxy {
public:
    explicit Fehler(Connection& c) : Proxy(c, "qv_Fehler") {}
    // Abort / Retry / Ignore: 3, 4 or 5; 1 when NoVisibleNextMsg held it back.
    std::int32_t EMI(const ObjectRef& oErr, const QString& sMsgText = {}, const QString& sMsgTitel = {}) const;
    // Retry / Cancel: 4 or 2; 1 when held back.
    std::int32_t EMW(const ObjectRef& oErr, const QString& sMsgText = {}, const QString& sMsgTitel = {}) const;
    // An OK notice.
    void ErrorMsg(const ObjectRef& oErr, const QString& sMsgText = {}, const QString& sMsgTitel = {}) const;
    // When true, this object's next message shows nothing (and resets it).
    bool NoVisibleNextMsg() const { return h_.get(QStringLiteral("NoVisibleNextMsg")).toBool(); }
    void setNoVisibleNextMsg(bool v) const { h_.set(QStringLiteral("NoVisibleNextMsg"), Variant::boolean(v)); }

private:
    Variant message(const char* method, const ObjectRef& oErr, const QString& sMsgText, const QString& sMsgTitel) const;
};

// The clipboard all applications share through the server: fill the
// fields and store them into an area (1 CLIP, 2 OLE, 3 POST, 4 EXT; 0 all
// four), or fetch an area into the fields. An area number out of range is
// a ClientError with run-time error 9.
//
//   qv::client::Clip clip(bus);
//   clip.setSIDList(QStringLiteral("\u017E12\u017E13\u017E"));
//   clip.SetData(qv::client::Clip::QV_CLIP_STORAGE_CLIP);
class Clip : public Proxy {
public:
    static constexpr std::int32_t QV_CLIP_STORAGE_ALL = 0;
    static constexpr std::int32_t QV_CLIP_STORAGE_CLIP = 1;
    static constexpr std::int32_t QV_CLIP_STORAGE_OLE = 2;
    static constexpr std::int32_t QV_CLIP_STORAGE_POST = 3;
    static constexpr std::int32_t QV_CLIP_STORAGE_EXT = 4;
    // The separator of an ID list.
    static constexpr QChar kIdSeparator{0x017E};

    explicit Clip(Connection& c) : Proxy(c, "qv_Clip") {}
    // QV_CLIP_COPY 1, CUT 2, PASTE 4, DELETE 8, MOVE 16; never stored in an area.
    std::int32_t eAction() const { return h_.get(QStringLiteral("eAction")).toLong(); }
    void setEAction(std::int32_t v) const { h_.set(QStringLiteral("eAction"), Variant::longValue(v)); }
    QString sModul() const { return text("sModul"); }
    void setSModul(const QString& v) const { setText("sModul", v); }
    QString sIDList() const { return text("sIDList"); }
    void setSIDList(const QString& v) const { setText("sIDList", v); }
    QString sSQL() const { return text("sSQL"); }
    void setSSQL(const QString& v) const { setText("sSQL", v); }
    QString sFile() const { return text("sFile"); }
    void setSFile(const QString& v) const { setText("sFile", v); }
    QString sTag() const { return text("sTag"); }
    void setSTag(const QString& v) const { setText("sTag", v); }
    // The number of IDs of the list GetData fetched.
    std::int32_t lIDCount() const { return h_.get(QStringLiteral("lIDCount")).toLong(); }

    // Sets oObject by reference: a server object of this client (e.g. a
    // handle's ObjectRef{service(), path()}) or an object this client
    // exports (a ClientValue), which leaves the clipboard when this client
    // leaves the bus.
    void setOObject(const ObjectRef& object) const { h_.set(QStringLiteral("oObject"), Variant::object(object)); }
    void setOObject(const ObjectHandle& object) const { setOObject(ObjectRef{object.service(), object.path()}); }
    struct StoredObject {
        ObjectRef ref;          // nothing: ("", "/")
        ObjectHandle server;    // valid for a server object; holds this client's reference to it
    };
    StoredObject oObject() const;

    void SetData(std::int32_t eStorageArea) const;
    // Returns the area's sModul and fills the fields and lIDCount.
    QString GetData(std::int32_t eStorageArea) const;
    void Clear(std::int32_t eStorageArea) const;
    // 0 when the list has more than 32767 IDs (the server shows a message).
    std::int32_t GetIDCount(const QString& sIDList) const;
    // Puts sText on the desktop's clipboard.
    void PlainText(const QString& sText) const;
    // Whether the desktop's clipboard still starts with the first 200
    // characters of the last PlainText.
    bool IsPlainTextLikeClipboard() const { return h_.call(QStringLiteral("IsPlainTextLikeClipboard")).toBool(); }

private:
    QString text(const char* field) const { return h_.get(QLatin1String(field)).toText(); }
    void setText(const char* field, const QString& v) const { h_.set(QLatin1String(field), Variant::string(v)); }
};

// How the machine formats times, dates and money: the system's default
// locale (its locale configuration, not the environment of any process) as
// pictures of the former platform ("HH:mm:ss", "dd.MM.yyyy"). Read-only;
// every read asks the server again. An item the system cannot give is "".
class SystemInfo : public Proxy {
public:
    explicit SystemInfo(Connection& c) : Proxy(c, "qv_SystemInfo") {}
    QString Zeitformat() const { return text("Zeitformat"); }
    QString ZeitFormatTrennzeichen() const { return text("ZeitFormatTrennzeichen"); }
    QString DatumLangesDatumsformat() const { return text("DatumLangesDatumsformat"); }
    QString DatumKurzesDatumsformat() const { return text("DatumKurzesDatumsformat"); }
    QString DatumTrennzeichen() const { return text("DatumTrennzeichen"); }
    // "3;0": a Variant holding a String, as the server sends it.
    Variant WaerungStellenZifferngruppierung() const { return h_.get(QStringLiteral("WaerungStellenZifferngruppierung")); }
    // "2": a Variant holding a String; a client that counts converts it.
    Variant WaerungNachkommastellen() const { return h_.get(QStringLiteral("WaerungNachkommastellen")); }
    QString WaerungTausenderTrennzeichen() const { return text("WaerungTausenderTrennzeichen"); }
    QString WaerungDezimalTrennzeichen() const { return text("WaerungDezimalTrennzeichen"); }
    QString WaerungseinheitNational() const { return text("WaerungseinheitNational"); }
    QString WaerungseinheitInternational() const { return text("WaerungseinheitInternational"); }

private:
    QString text(const char* property) const { return h_.get(QLatin1String(property)).toText(); }
};

// The desktop's folder chooser.
class BffDialog : public Proxy {
public:
    explicit BffDialog(Connection& c) : Proxy(c, "qv_bffDialog") {}
    // The text shown with the dialog.
    void setSTitel(const QString& v) const { h_.set(QStringLiteral("sTitel"), Variant::string(v)); }
    // Waits until the user chose a folder or cancelled.
    void StartDDDialog() const { h_.call(QStringLiteral("StartDDDialog")); }
    // The chosen folder, ending in "/" ("/" alone after a cancel).
    QString sDriveDir() const { return h_.get(QStringLiteral("sDriveDir")).toText(); }
    bool bCancel() const { return h_.get(QStringLiteral("bCancel")).toBool(); }
};

}  // namespace qv::client
