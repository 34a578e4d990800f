#pragma once

namespace fern::test {

// From the system's DejaVu package (fonts-dejavu-core), which the build needs anyway.
inline const char* kMonoFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

}  // namespace fern::test
