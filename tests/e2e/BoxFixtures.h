#pragma once
// The fixtures of the tests that show the server's message boxes on a real
// X display (Xvfb) with accessibility on, so that a test can read and
// answer a box as a screen reader would, or find it by its window title.

#include "DisplayFixture.h"

#include "automation/qtdbus/QtWire.h"
#include "qv/Proxies.h"

#include <QDBusPendingCall>
#include <QDBusMessage>
#include <QDir>
#include <QFile>

// Boxes with Qt's own button labels in English, whatever the machine's
// language.
class MessageBoxTest : public DisplayFixture {
protected:
    MessageBoxTest() : DisplayFixture(true, QStringLiteral("C.UTF-8")) {}

    // Once the server runs, a settings "file" appears that cannot be read as
    // one; then a read with the default "7" starts.
    QDBusPendingCall startUnreadableRead(qv::client::Connection& c, const qv::client::Misc& misc)
    {
        EXPECT_TRUE(QFile::remove(settingsFile()));
        EXPECT_TRUE(QDir(windowsDir()).mkdir(QStringLiteral("ZELscript.INI")));
        return startCall(c, misc.handle(), QStringLiteral("Vestwin_Eintrag"),
                         {QStringLiteral("Allg"), QStringLiteral("Wert"),
                          qv::qtdbus::encode(qv::Variant::string(QStringLiteral("7")))});
    }
};

// qv_Fehler's boxes with German buttons, as on the suite's machines.
class ErrorServiceTest : public DisplayFixture {
protected:
    ErrorServiceTest() : DisplayFixture(true, QStringLiteral("de_DE.UTF-8")) {}

    // Starts EMI, EMW or ErrorMsg without waiting: a box holds back the reply.
    QDBusPendingCall startMessage(qv::client::Connection& c, const qv::client::Fehler& f, const char* method,
                                  const qv::ObjectRef& oErr, const QString& text = {})
    {
        return startCall(c, f.handle(), QLatin1String(method),
                         {qv::qtdbus::toArgument(qv::Variant::object(oErr), qv::iface::ParamType::Object), text, QString()});
    }
    // The message box result a started call replied with.
    std::int32_t resultOf(QDBusPendingCall& call)
    {
        const QDBusMessage reply = replyOf(call);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        return reply.arguments().value(0).toInt();
    }
};
