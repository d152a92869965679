/*
 * Serves qv_bffDialog objects, each owning one FolderPicker that all four slots act on. A client
 * sets sTitel, calls StartDDDialog, then reads the chosen path from sDriveDir and the cancel flag
 * from bCancel of that same picker.
 */
#include "automation/classes/Classes.h"

#include "automation/server/Services.h"
#include "dialogs/FolderPicker.h"

namespace qv {

namespace {

struct BffState : ServedObject {
    FolderPicker picker;
};

using enum iface::SlotKind;
using Fn = std::function<Variant(BffState&, CallContext&)>;

}  // namespace

ClassDef bffDialogClass()
{
    ClassDef def(*iface::findClassInterface(QStringLiteral("qv_bffDialog")),
                 [](AutomationObject&, Services&) { return std::make_unique<BffState>(); });
    def.on<BffState>("sTitel", PropertyPut, Fn([](BffState& b, CallContext& c) {
           b.picker.setSTitel(c.arg(0).toText());
           return Variant();
       }))
        .on<BffState>("StartDDDialog", Method, Fn([](BffState& b, CallContext& c) {
            // The dialog runs on the server-wide folder dialog and dialog services from the call's
            // context, not on anything the object itself owns.
            b.picker.StartDDDialog(*c.services.folderDialog, *c.services.dialogs);
            return Variant();
        }))
        .on<BffState>("sDriveDir", PropertyGet, Fn([](BffState& b, CallContext&) { return Variant::string(b.picker.sDriveDir()); }))
        .on<BffState>("bCancel", PropertyGet, Fn([](BffState& b, CallContext&) { return Variant::boolean(b.picker.bCancel()); }));
    return def;
}

}  // namespace qv
