#pragma once

#include <string_view>

namespace fern::host::Update_1_2 {

// Whether a path below the writable folder names one of the files the host itself keeps there: the prefs
// database with its journal, shared-memory and set-aside copies, the files manifests, the log, crash and
// error-report files, and the temporary files of atomic writes. A manifest must never make such a file a
// download target (a matching MD5 would replace the live prefs database). Letter case is ignored, as on the
// case-insensitive file systems of some devices.
bool IsHostOwnedFile(std::string_view name);

}  // namespace fern::host::Update_1_2
