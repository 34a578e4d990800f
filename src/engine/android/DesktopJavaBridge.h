#pragma once

#include "engine/android/JavaBridge.h"

namespace fern {

// The bridge of desktop builds: there is no Java side, so no class is reachable and every call reports
// "class not found: <name>" (handle calls report an invalid handle, as none can exist).
class DesktopJavaBridge : public JavaBridge {
protected:
    JavaResult doFindClass(const std::string& className) override;
    JavaResult doCallStatic(const std::string& className, const std::string& method,
                            const JavaArgs& args) override;
    JavaResult doCallActivity(const std::string& method, const JavaArgs& args) override;
    JavaResult doNewObject(const std::string& className, const JavaArgs& args) override;
    JavaResult doCallMethod(JavaObject object, const std::string& method, const JavaArgs& args) override;
    JavaResult doGetStaticField(const std::string& className, const std::string& field) override;
    JavaResult doSetStaticField(const std::string& className, const std::string& field,
                                const JavaValue& value) override;
    JavaResult doGetField(JavaObject object, const std::string& field) override;
    JavaResult doSetField(JavaObject object, const std::string& field, const JavaValue& value) override;
    JavaResult doRelease(JavaObject handle) override;
};

}  // namespace fern
