#pragma once
// The clipboard the suite's applications share through the one server:
// four storage areas (1 to 4), the text most recently put on the desktop's
// clipboard, and what every qv_Clip object works with. Lives as long as the
// server; one thread.

#include "clip/ClipFields.h"
#include "clip/ObjectKeeper.h"
#include "clip/SystemClipboard.h"

#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace qv {
class MessageBox;
}

namespace qv::clip {

// Area numbers: 0 all four (not for fetching), 1 CLIP, 2 OLE, 3 POST, 4 EXT.
inline constexpr std::int32_t QV_CLIP_STORAGE_ALL = 0;
inline constexpr std::int32_t kAreaCount = 4;
// How much of the last plain text is remembered and compared.
inline constexpr qsizetype kPlainTextCompared = 200;

class ClipAreas {
public:
    using Translate = std::function<QString(const QString&)>;

    ClipAreas(ObjectKeeper& keeper, SystemClipboard& clipboard, MessageBox& messageBox, Translate TRT);
    ClipAreas(const ClipAreas&) = delete;
    ClipAreas& operator=(const ClipAreas&) = delete;

    ObjectKeeper& keeper() { return keeper_; }

    // Copies `from` into area `area`, or into all four for 0. Throws
    // AutomationError 9 outside 0 to 4; nothing changes then.
    void store(std::int32_t area, const ClipFields& from);
    // Area 1 to 4; throws AutomationError 9 for any other number.
    const ClipFields& area(std::int32_t area) const;
    // Lets go of the object and empties the strings of area `area`, or of all
    // four for 0. Throws AutomationError 9 outside 0 to 4.
    void clear(std::int32_t area);

    // The IDs of `idList`. A list that cannot be counted shows the critical
    // box "Fehler beim Emitteln der ID-Anzahl ..." (translated) and gives 0.
    std::int16_t countIdsOrReport(const QString& idList);

    // Puts `text` on the desktop's clipboard (a failure is ignored) and
    // remembers its first 200 characters.
    void putPlainText(const QString& text);
    // Whether the first 200 characters of the desktop's clipboard text are
    // those remembered. A failing clipboard throws AutomationError.
    bool clipboardHoldsPlainText();

    // The oObject fields of the live qv_Clip objects, so that a client's
    // objects leave them with the client.
    void enroll(ClipFields* fields) { enrolled_.insert(fields); }
    void withdraw(ClipFields* fields) { enrolled_.remove(fields); }
    // Drops every object of `client` (its bus name) from the areas and the
    // enrolled fields: the objects went with the client.
    void forgetObjectsOf(const QString& client);

private:
    ObjectKeeper& keeper_;
    SystemClipboard& clipboard_;
    MessageBox& messageBox_;
    Translate TRT_;
    std::array<ClipFields, kAreaCount> areas_;
    QString lastPlainText_;
    QSet<ClipFields*> enrolled_;
};

}  // namespace qv::clip
