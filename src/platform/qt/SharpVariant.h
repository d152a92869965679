#pragma once
// The pictures and clips beside the server come in two resolutions: name.ext
// for 100 %, name@2x.ext drawn at twice the resolution. From a pixel ratio
// of 1.5 on the sharp one is shown where there is one, instead of blurring
// an upscale of the small one.

#include <QString>

namespace qv::platform {

// The name@2x sibling of `path` for a screen of this pixel ratio, or an
// empty string where the plain file is the one to show.
QString sharpVariant(const QString& path, qreal pixelRatio);

}  // namespace qv::platform
