#pragma once
// The fixtures of the tests that show the server's message boxes on a real
// X display (Xvfb) with accessibility on, so that a test can read and
// answer a box as a screen reader would, or find it by its window title.

#include "DisplayFixture.h"

#include "automation/Wire.h"
#include "qv/Proxies.h"

#include <QDir>
#include <QFile>

// Boxes with Qt's own button labels in English, whatever the machine's
// language.
class MessageBoxTest : public DisplayFixture {
protected:
    MessageBoxTest() : DisplayFixture(true, QStringLiteral("C.UTF-8")) {}

    // Once the server runs, a settings "file" appears that cannot be read as
    // one; then a read with the default "7" starts.
    qv::client::PendingCall startUnreadableRead(qv::client::Connection& c, const qv::client::Misc& misc)
    {
        EXPECT_TRUE(QFile::remove(settingsFile()));
        EXPECT_TRUE(QDir(windowsDir()).mkdir(QStringLiteral("ZELscript.INI")));
        return startCall(c, misc.handle(), QStringLiteral("Vestwin_Eintrag"),
                         {qv::Variant::string(QStringLiteral("Allg")), qv::Variant::string(QStringLiteral("Wert")),
                          qv::Variant::string(QStringLiteral("7"))});
    }
};

// qv_Fehler's boxes with German buttons, as on the suite's machines.
class ErrorServiceTest : public DisplayFixture {
protected:
    ErrorServiceTest() : DisplayFixture(true, QStringLiteral("de_DE.UTF-8")) {}

    // Starts EMI, EMW or ErrorMsg without waiting: a box holds back the reply.
    qv::client::PendingCall startMessage(qv::client::Connection& c, const qv::client::Fehler& f, const char* method,
                                         const qv::ObjectRef& oErr, const QString& text = {})
    {
        return startCall(c, f.handle(), QLatin1String(method),
                         {qv::Variant::object(oErr), qv::Variant::string(text), qv::Variant::string(QString())});
    }
    // The message box result a started call replied with.
    std::int32_t resultOf(const qv::client::PendingCall& call)
    {
        const qv::wire::BusMessage reply = replyOf(call);
        EXPECT_EQ(reply.type, qv::wire::BusMessage::Type::Reply) << qPrintable(reply.errorText());
        return std::int32_t(reply.args.value(0).toInt64());
    }
};
