/*
 * Feeds each libFuzzer input to readLanguageFile for GameUseLanguageData, which does all the
 * round-trip checks.
 */
#include "LanguageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fern::fuzz::readLanguageFile<fern::host::CxLanguage::CxLanguageDatas::GameUseLanguageData>(data,
                                                                                                      size);
}
