#pragma once
// The seven registry members of qv_Misc (Registry_GetKeys ...
// Registry_DeleteEntry), bound to the registry settings.

namespace qv {

class ClassDef;

void bindMiscRegistryMembers(ClassDef& def);

}  // namespace qv
