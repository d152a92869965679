#pragma once
// What the server's dialog windows (message window, splash, about window,
// folder picker) need of the rest of the server; one instance, filled by the
// composition root. Every window translates itself when it loads, keeps the
// server alive while it is loaded, and, where it remembers its place, reads
// and writes it under its own key.

#include "errors/ErrorCatalogue.h"

#include <QString>

#include <functional>

namespace qv {

class MessageBox;
class PlacementWindow;
class SkinEngine;
namespace translation {
class TranslatableForm;
}

struct DialogEnvironment {
    MessageBox* messageBox = nullptr;   // the platform message box
    errors::Translate TRT;              // empty: texts stay German
    std::function<QString()> programDirectory;  // ends in "/"
    // Reads a value of the settings file (default when missing).
    std::function<QString(const QString& group, const QString& key, const QString& fallback)> setting;
    // The window's load and unload steps.
    std::function<void(translation::TranslatableForm&)> translateWindow;
    std::function<void(PlacementWindow&, const QString& key)> restorePlacement;
    std::function<void(PlacementWindow&, const QString& key)> savePlacement;
    std::function<void(SkinEngine*)> applySkin;
    std::function<void(SkinEngine*)> releaseSkin;
    std::function<void()> windowLoaded;
    std::function<void()> windowUnloaded;
    // True when nobody can answer a window (no display): a window that
    // would wait for an answer logs its text and is answered at once.
    std::function<bool()> unattended;
    // Opens an address in the user's web browser (the about window's
    // Internet button).
    std::function<void(const QString& address)> startBrowser;

    QString translate(const QString& text) const { return TRT ? TRT(text) : text; }
};

}  // namespace qv
