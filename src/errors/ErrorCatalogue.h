#pragma once
// The catalogue of German error texts: turns the number of an error object
// into the text the error service shows and says whether trying the failed
// step again can help (locked records, a drive not ready ...).
//
// The table is fixed in the program. Numbers it does not list fall back to
// the error object's own description; there is no failure for them. A failing
// read of the error object is not caught here: it goes back to the caller.

#include "errors/ErrorObject.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace qv::errors {

// Standing for TRT: one German text in the user's language.
using Translate = std::function<QString(const QString&)>;

struct FehlerText {
    QString text;
    bool retry = false;  // the retry mark: a repetition may cure the error
};

// The number with a sign position: a blank before zero and positive numbers,
// "-" before negative ones (" 5", "-8194").
QString signedNumberText(std::int32_t number);

// GetFehlerText: reads Number (and, for an unlisted number, Description) of
// oErr and builds
//   "Fehler: <n>\n" + TRT(first line) [+ "\n" + TRT(second line)]   listed,
//   TRT("Fehler") + " <n>\n" + TRT(lock text)   record-lock group 3186 ...,
//   "Fehler: <n>\n" + Description (untranslated)   any other number.
// The header word "Fehler: " is not translated. trt may be empty (no
// translation). Throws AutomationError when oErr cannot be read.
FehlerText GetFehlerText(const ErrorObject& oErr, const Translate& trt);

}  // namespace qv::errors
