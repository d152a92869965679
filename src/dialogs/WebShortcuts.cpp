/*
 * Picks a web address by table number, or takes the caller's own address, and passes it to the
 * opener. Each failure becomes a message to the user, and a failing opener also becomes an
 * exception.
 */
#include "dialogs/WebShortcuts.h"

#include "core/AutomationError.h"
#include "core/MessageBox.h"
#include "core/MessageBoxStyle.h"
#include "dialogs/DialogEnvironment.h"
#include "dialogs/DialogsLog.h"
#include "dialogs/MsgBoxExt.h"
#include "dialogs/UrlOpener.h"

#include <optional>

namespace qv {

void WebShortcuts::StartInternetBrowser(std::int32_t eWebAdress, const QString& OtherWebAdress)
{
    // Choosing the address: a failure here is told to the user.
    std::optional<QString> address;
    try {
        if (eWebAdress != QV_WWW_OTHER) {
            // The bound is the table's size, 11, not the enum's last value. A bad index is caught
            // below and only shown, never passed on to the caller.
            if (eWebAdress < 0 || eWebAdress >= std::int32_t(gsWWW_.size()))
                throw AutomationError(vberr::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            address = gsWWW_.at(std::size_t(eWebAdress));
        } else if (!OtherWebAdress.isEmpty()) {
            address = OtherWebAdress;
        } else {
            // With no address there is only the warning; address stays empty, and the check after
            // the try returns without opening anything.
            MsgBoxExt_Intern(*env_.messageBox, forms_,
                             env_.translate(QStringLiteral("Keine Website angegeben, Vorgang wird abgebrochen !")),
                             mb::Exclamation | mb::SystemModal, env_.translate(QStringLiteral("Starte Internet-Browser...")),
                             QString(), QString(), true);
        }
    } catch (const AutomationError& e) {
        showFailure(e);
        return;
    }
    if (!address || opener_.open(*address))
        return;
    // Nothing took the address: the user sees it as for a wrong number, and
    // the caller learns it, since no browser will come up.
    const AutomationError failure(vberr::FileNotFound, QStringLiteral("No program could open the address"));
    // Logged with at most 500 characters of the address, since a caller's address can be of any
    // length.
    qCInfo(lcDialogs) << "the desktop did not open the web address" << address->left(500);
    showFailure(failure);
    // The message comes first, so the user sees it whatever the caller does with the error.
    throw failure;
}

void WebShortcuts::showFailure(const AutomationError& e)
{
    env_.messageBox->show(env_.translate(QStringLiteral("Fehler beim Starten des Default-Internet-Browsers"))
                              + QStringLiteral("\nSystem: ") + e.description(),
                          env_.translate(QStringLiteral("Fehler")), mb::Critical);
}

}  // namespace qv
