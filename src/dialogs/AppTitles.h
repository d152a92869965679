#pragma once
// GetAppTitles: the short title and the long name of an application of the
// suite, by its number. The long name stands one word per line (the words
// translated one by one, joined by "\r\n"). -1 is the suite's start menu;
// a number not in the table gives two empty texts.

#include "errors/ErrorCatalogue.h"

#include <QString>

#include <cstdint>

namespace qv {

struct AppTitles {
    QString title;     // a few capital letters, or empty
    QString longName;  // one word per line
};

// trt: the text translation (empty: the words stay German).
AppTitles GetAppTitles(std::int16_t iAppID, const errors::Translate& trt);

}  // namespace qv
