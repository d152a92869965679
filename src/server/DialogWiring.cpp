#include "server/DialogWiring.h"

#include "config/DirectoryLookup.h"
#include "config/FormPlacement.h"
#include "config/Settings.h"
#include "core/ProcessState.h"
#include "dialogs/SkinOnly.h"
#include "platform/qt/QtBrowser.h"
#include "server/LoadedWindows.h"
#include "translation/FormTranslation.h"
#include "translation/TextTranslation.h"

namespace qv {

DialogEnvironment dialogEnvironment(const MeterParts& p, bool unattended)
{
    DialogEnvironment env;
    env.messageBox = &p.messageBox;
    env.TRT = [&texts = p.texts](const QString& text) { return texts.TRT(text); };
    env.programDirectory = [&settings = p.settings, &box = p.messageBox] {
        return WinPfad(settings, box, QStringLiteral("Programm"));
    };
    env.setting = [&settings = p.settings](const QString& group, const QString& key, const QString& fallback) {
        return settings.Vestwin_Eintrag(group, key, Variant::string(fallback)).toText();
    };
    env.translateWindow = [&forms = p.forms](translation::TranslatableForm& f) { forms.Trans_Form(f, serverExeName()); };
    env.restorePlacement = [&settings = p.settings](PlacementWindow& w, const QString& key) {
        FormPos_Lesen(settings, w, key, serverExeName());
    };
    env.savePlacement = [&settings = p.settings](PlacementWindow& w, const QString& key) {
        FormPos_Schreiben(settings, w, key, serverExeName());
    };
    env.applySkin = [&skin = p.skin](SkinEngine* engine) {
        bool reserved = true, allOptions = false, noAuto = true;
        skin.SetSkinFramework(engine, 0, reserved, allOptions, noAuto);
    };
    env.releaseSkin = [&skin = p.skin](SkinEngine* engine) { skin.ReleaseSkinFramework(engine, 0); };
    env.windowLoaded = [&windows = p.windows] { windows.loaded(); };
    env.windowUnloaded = [&windows = p.windows] { windows.unloaded(); };
    env.unattended = [unattended] { return unattended; };
    env.startBrowser = [](const QString& address) { platform::openInBrowser(address); };
    return env;
}

}  // namespace qv
