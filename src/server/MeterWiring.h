#pragma once
// What every progress meter of the server works with: the translation,
// placement and skin steps of its window, the program directory, and the
// count of loaded windows that keeps the server alive.

#include "meter/ProgressMeter.h"

namespace qv {

class Settings;
class MessageBox;
class MeterRegistry;
class modSkinOnly;
class LoadedWindows;
namespace translation {
class TextTranslation;
class FormTranslation;
}  // namespace translation

struct MeterParts {
    Settings& settings;
    MessageBox& messageBox;
    MeterRegistry& registry;
    translation::TextTranslation& texts;
    translation::FormTranslation& forms;
    modSkinOnly& skin;
    LoadedWindows& windows;
};

// The parts must outlive the environment.
MeterEnvironment meterEnvironment(const MeterParts& parts);

}  // namespace qv
