/*
 * Gives the codec tests one fixture that installs Amf3 by the route under test and then defines
 * the same short Lua helpers, so the test bodies need not know which route they run on.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/HostBindings.h"
#include "native/Amf3.h"
#include "support/LuaChunks.h"

namespace fern::host::test {

// The codec reaches scripts two ways: through the class registration and through the module's open function.
// Every behaviour must hold for both.
enum class Route { Binding, Opener };

inline std::string routeName(const ::testing::TestParamInfo<Route>& info) {
    return info.param == Route::Binding ? "Binding" : "Opener";
}

class Amf3Test : public lua::test::LuaTest, public ::testing::WithParamInterface<Route> {
protected:
    void SetUp() override {
        if (GetParam() == Route::Binding) {
            bindAmf3(L);
        } else {
            // The opener leaves the module on top of the stack, and lua_setglobal pops it into the
            // global that the helpers read.
            luaopen_amf3(L);
            lua_setglobal(L, "Amf3");
        }
        // The outer parentheses in unhex keep only the string: gsub also returns a replacement
        // count, which D would take as its start position.
        run(R"(
            E = Amf3.amf3_encode.Encode
            D = Amf3.amf3_decode.Decode
            function hex(s)
                local out = {}
                for i = 1, #s do out[i] = string.format('%02X', s:byte(i)) end
                return table.concat(out, ' ')
            end
            function unhex(h)
                return (h:gsub('%s', ''):gsub('..', function(x) return string.char(tonumber(x, 16)) end))
            end
        )");
    }

    std::string encodeHex(const std::string& expression) {
        return eval<std::string>("hex(E(" + expression + "))");
    }
};

}  // namespace fern::host::test
