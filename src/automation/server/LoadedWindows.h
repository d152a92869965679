#pragma once
// How many windows of the server are loaded. The server does not end while
// one is, even when no client holds an object any more.

#include <QObject>

namespace qv {

class LoadedWindows : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void loaded();
    void unloaded();
    int count() const { return count_; }

signals:
    void changed(int count);

private:
    int count_ = 0;
};

}  // namespace qv
