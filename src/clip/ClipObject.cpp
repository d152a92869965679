#include "clip/ClipObject.h"

namespace qv::clip {

ClipObject::ClipObject(ClipAreas& areas) : areas_(areas) { areas_.enroll(&fields); }

ClipObject::~ClipObject()
{
    areas_.withdraw(&fields);
    fields.oObject.reset();
}

void ClipObject::setOObject(const ObjectRef& ref) { fields.oObject = HeldObject(areas_.keeper(), ref); }

void ClipObject::SetData(std::int32_t eStorageArea) { areas_.store(eStorageArea, fields); }

QString ClipObject::GetData(std::int32_t eStorageArea)
{
    fields = areas_.area(eStorageArea);
    // Counting may show a box, and other clients may change the area while
    // it is open: what was fetched is what is returned.
    const QString sModul = fields.sModul;
    lIDCount = areas_.countIdsOrReport(fields.sIDList);
    return sModul;
}

void ClipObject::Clear(std::int32_t eStorageArea) { areas_.clear(eStorageArea); }

std::int32_t ClipObject::GetIDCount(const QString& sIDList) { return areas_.countIdsOrReport(sIDList); }

void ClipObject::PlainText(const QString& sText) { areas_.putPlainText(sText); }

bool ClipObject::IsPlainTextLikeClipboard() { return areas_.clipboardHoldsPlainText(); }

}  // namespace qv::clip
