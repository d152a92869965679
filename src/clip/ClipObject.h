#pragma once
// One qv_Clip object: the data carrier a client fills and stores into an
// area, or fetches an area into. Its fields are plain values; eAction and
// lIDCount stay in the object and never reach an area.

#include "clip/ClipAreas.h"

#include <cstdint>

namespace qv::clip {

class ClipObject {
public:
    explicit ClipObject(ClipAreas& areas);
    // Releases oObject; the areas keep what they hold.
    ~ClipObject();
    ClipObject(const ClipObject&) = delete;
    ClipObject& operator=(const ClipObject&) = delete;

    std::int32_t eAction = 0;  // QV_CLIP_COPY 1, CUT 2, PASTE 4, DELETE 8, MOVE 16
    ClipFields fields;
    std::int32_t lIDCount = 0;

    // Sets oObject by reference (nothing releases it).
    void setOObject(const ObjectRef& ref);

    // AutomationError 9 for an area outside 0 to 4 (SetData, Clear) or 1 to
    // 4 (GetData); nothing changes then.
    void SetData(std::int32_t eStorageArea);
    // Fills the fields from the area, counts its IDs into lIDCount and
    // returns its sModul.
    QString GetData(std::int32_t eStorageArea);
    void Clear(std::int32_t eStorageArea);

    std::int32_t GetIDCount(const QString& sIDList);
    void PlainText(const QString& sText);
    bool IsPlainTextLikeClipboard();

private:
    ClipAreas& areas_;
};

}  // namespace qv::clip
