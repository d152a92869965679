#pragma once
// The steps every window of the server shares, whatever its subsystem's
// environment: the message box, the text translation, the program
// directory, translating the window, its skin, and the count of loaded
// windows that keeps the server alive. One place, so the meter and the
// dialogs cannot drift apart.

#include "config/DirectoryLookup.h"
#include "dialogs/SkinOnly.h"
#include "automation/server/LoadedWindows.h"
#include "server/MeterWiring.h"
#include "translation/FormTranslation.h"
#include "translation/TextTranslation.h"

namespace qv {

// Fills the shared steps of `env` (a MeterEnvironment or a
// DialogEnvironment); the parts must outlive it.
template <class Environment>
void fillWindowSteps(Environment& env, const MeterParts& p)
{
    env.messageBox = &p.messageBox;
    env.TRT = [&texts = p.texts](const QString& text) { return texts.TRT(text); };
    env.programDirectory = [&settings = p.settings, &box = p.messageBox] {
        return WinPfad(settings, box, QStringLiteral("Programm"));
    };
    env.translateWindow = [&forms = p.forms](translation::TranslatableForm& f) { forms.Trans_Form(f, serverExeName()); };
    env.applySkin = [&skin = p.skin](SkinEngine* engine) {
        bool reserved = true, allOptions = false, noAuto = true;
        skin.SetSkinFramework(engine, 0, reserved, allOptions, noAuto);
    };
    env.releaseSkin = [&skin = p.skin](SkinEngine* engine) { skin.ReleaseSkinFramework(engine, 0); };
    env.windowLoaded = [&windows = p.windows] { windows.loaded(); };
    env.windowUnloaded = [&windows = p.windows] { windows.unloaded(); };
}

}  // namespace qv
