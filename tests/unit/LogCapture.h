#pragma once
// Records the messages of the qv.* logging categories while it lives (and
// passes nothing on), so a test can check what the server logged.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstring>

namespace qv::test {

class LogCapture {
public:
    struct Message {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture()
    {
        current() = this;
        previous_ = qInstallMessageHandler(&LogCapture::record);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Message> messages;

    QList<Message> warnings() const
    {
        QList<Message> out;
        for (const Message& m : messages)
            if (m.type == QtWarningMsg || m.type == QtCriticalMsg)
                out << m;
        return out;
    }

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (current() && context.category && std::strncmp(context.category, "qv.", 3) == 0)
            current()->messages.append({type, QString::fromLatin1(context.category), text});
    }

    QtMessageHandler previous_ = nullptr;
};

}  // namespace qv::test
