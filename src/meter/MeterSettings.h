#pragma once
// The parts of a progress meter that do not need its window: the stored
// client values and the program key that selects the settings file of the
// whole server process.

#include <QString>

#include <cstdint>

namespace qv {

struct ProcessState;

class MeterSettings {
public:
    explicit MeterSettings(ProcessState& state) : state_(state) {}

    QString sProgKey() const { return sProgKey_; }
    // Stores the key; it also becomes the settings file name (gsIniDatei)
    // for every later settings access of every client.
    void setProgKey(const QString& key);

    QString sParentApp;

private:
    ProcessState& state_;
    QString sProgKey_;
};


}  // namespace qv
