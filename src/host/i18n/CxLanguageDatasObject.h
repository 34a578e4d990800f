#pragma once

#include "engine/core/Object.h"
#include "host/i18n/CxLanguageDatas.h"

namespace fern::host::CxLanguage {

// A language table as scripts hold it: the binding layer hands out engine objects by reference, so the
// table travels inside one. Scripts create it with CxLanguage.CxLanguageDatas.new() and pass it on
// (for example to CxLanguageManager.SetLanguage).
class CxLanguageDatasObject : public Object {
public:
    FERN_OBJECT(CxLanguageDatas, Object)

    CxLanguageDatasObject() : Object("CxLanguageDatas") {}
    explicit CxLanguageDatasObject(CxLanguageDatas table)
        : Object("CxLanguageDatas"), datas(std::move(table)) {}

    CxLanguageDatas datas;
};

}  // namespace fern::host::CxLanguage
