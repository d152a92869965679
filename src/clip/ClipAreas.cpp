/*
 * Keeps the four shared storage areas and the remembered clipboard text for every qv_Clip object.
 * Each area access first checks the area number, so a bad number throws before anything changes.
 * ID lists are counted with a critical box when counting fails. When a client leaves, its objects
 * are removed both from the areas and from the fields that live qv_Clip objects have enrolled.
 */
#include "clip/ClipAreas.h"

#include "clip/ClipLog.h"
#include "clip/IdCount.h"
#include "core/AutomationError.h"
#include "core/IgnoreFailure.h"
#include "core/MessageBox.h"
#include "core/MessageBoxStyle.h"

namespace qv::clip {

namespace {

// lowest is 0 where "all four" is allowed (store, clear) and 1 for fetching. For example, 5 or -1
// always throw, and 0 throws only when lowest is 1.
void checkArea(std::int32_t area, std::int32_t lowest)
{
    if (area < lowest || area > kAreaCount)
        throw AutomationError(vberr::SubscriptOutOfRange,
                              QStringLiteral("Subscript out of range: storage area %1 (%2 to 4)").arg(area).arg(lowest));
}

// Compares the bus name of the held reference with the departed client's name; reset gives the
// reference back through the keeper.
void forgetIn(ClipFields& fields, const QString& client)
{
    if (fields.oObject.ref().service == client)
        fields.oObject.reset();
}

}  // namespace

ClipAreas::ClipAreas(ObjectKeeper& keeper, SystemClipboard& clipboard, MessageBox& messageBox, Translate TRT)
    : keeper_(keeper), clipboard_(clipboard), messageBox_(messageBox), TRT_(std::move(TRT))
{
}

void ClipAreas::store(std::int32_t area, const ClipFields& from)
{
    checkArea(area, QV_CLIP_STORAGE_ALL);
    // Area 0 matches every index; any other number matches one index only, e.g. area 3 writes
    // areas_[2].
    for (std::int32_t i = 1; i <= kAreaCount; ++i)
        if (area == QV_CLIP_STORAGE_ALL || area == i)
            areas_[i - 1] = from;
}

const ClipFields& ClipAreas::area(std::int32_t area) const
{
    checkArea(area, 1);
    return areas_[area - 1];
}

void ClipAreas::clear(std::int32_t area)
{
    checkArea(area, QV_CLIP_STORAGE_ALL);
    // Assigning an empty ClipFields lets go of the area's oObject through HeldObject's assignment.
    for (std::int32_t i = 1; i <= kAreaCount; ++i)
        if (area == QV_CLIP_STORAGE_ALL || area == i)
            areas_[i - 1] = ClipFields{};
}

std::int16_t ClipAreas::countIdsOrReport(const QString& idList)
{
    const IdCount counted = countIds(idList);
    // A failed count still returns counted.count, which is 0.
    if (!counted.failure.isEmpty())
        messageBox_.show(TRT_(QStringLiteral("Fehler beim Emitteln der ID-Anzahl aus der Zwischenablage")) +
                             QStringLiteral("\r\nSystem: ") + counted.failure,
                         TRT_(QStringLiteral("Fehler")), mb::Critical);
    return counted.count;
}

void ClipAreas::putPlainText(const QString& text)
{
    // Failure style: ignore and go on; the text is remembered all the same.
    ignoreFailure(lcClip, "putting the text on the desktop's clipboard", [&] { clipboard_.setPlainText(text); });
    // Set even when putting the text on the clipboard failed.
    lastPlainText_ = text.left(kPlainTextCompared);
}

bool ClipAreas::clipboardHoldsPlainText()
{
    // Only the first 200 characters are compared, so two texts that agree up to there count as
    // alike.
    return clipboard_.plainText().left(kPlainTextCompared) == lastPlainText_;
}

void ClipAreas::forgetObjectsOf(const QString& client)
{
    for (ClipFields& a : areas_)
        forgetIn(a, client);
    // Resetting a field never destroys a qv_Clip object (a client's object is
    // not counted), so the set stays as it is while it is walked.
    for (ClipFields* f : std::as_const(enrolled_))
        forgetIn(*f, client);
}

}  // namespace qv::clip
