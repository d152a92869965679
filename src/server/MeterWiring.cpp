#include "server/MeterWiring.h"

#include "config/DirectoryLookup.h"
#include "config/FormPlacement.h"
#include "core/ProcessState.h"
#include "dialogs/SkinOnly.h"
#include "meter/MeterRegistry.h"
#include "server/LoadedWindows.h"
#include "translation/FormTranslation.h"
#include "translation/TextTranslation.h"

namespace qv {

MeterEnvironment meterEnvironment(const MeterParts& p)
{
    MeterEnvironment env;
    env.registry = &p.registry;
    env.messageBox = &p.messageBox;
    env.TRT = [&texts = p.texts](const QString& text) { return texts.TRT(text); };
    env.programDirectory = [&settings = p.settings, &box = p.messageBox] {
        return WinPfad(settings, box, QStringLiteral("Programm"));
    };
    env.translateWindow = [&forms = p.forms](translation::TranslatableForm& f) { forms.Trans_Form(f, serverExeName()); };
    env.restorePlacement = [&settings = p.settings](PlacementWindow& w) {
        FormPos_Lesen(settings, w, QString(), serverExeName());
    };
    env.savePlacement = [&settings = p.settings](PlacementWindow& w) {
        FormPos_Schreiben(settings, w, QString(), serverExeName());
    };
    env.applySkin = [&skin = p.skin](SkinEngine* engine) {
        bool reserved = true, allOptions = false, noAuto = true;
        skin.SetSkinFramework(engine, 0, reserved, allOptions, noAuto);
    };
    env.releaseSkin = [&skin = p.skin](SkinEngine* engine) { skin.ReleaseSkinFramework(engine, 0); };
    env.windowLoaded = [&windows = p.windows] { windows.loaded(); };
    env.windowUnloaded = [&windows = p.windows] { windows.unloaded(); };
    return env;
}

}  // namespace qv
