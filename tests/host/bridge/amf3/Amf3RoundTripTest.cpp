/*
 * Checks that decoding undoes encoding, with 200 seeded random values and one hand-made table that
 * contains itself. ValueWriter grows two Lua source texts in step from one random stream; the test
 * runs them as given and expected, sends given through E and D, and compares the result with
 * expected by the Lua function same. Shared and cyclic tables cannot be written as plain
 * constructor text, so the second test builds them by assignment and checks identity instead.
 */
#include <cstdio>
#include <random>
#include <string>

#include "Amf3TestSupport.h"

namespace fern::host::test {
namespace {

// Writes a random nested value twice as Lua source: as the script gives it, and as decoding must return it
// (object parts gain _class = "" and their number keys turn into strings; arrays stay arrays).
class ValueWriter {
public:
    explicit ValueWriter(unsigned seed) : random_(seed) {}

    void value(int depth, std::string& given, std::string& expected) {
        // Kinds 0 to 3 are scalars, 4 and 5 arrays, 6 an object. From depth 5 on only scalars are
        // drawn, which ends the recursion with at most five tables nested. Nil is never drawn,
        // since it would leave a hole in an array or drop a key.
        int kind = pick(depth < 5 ? 7 : 4);
        switch (kind) {
            case 0:
                both(pick(2) ? "true" : "false", given, expected);
                break;
            case 1:
                both(integer(), given, expected);
                break;
            case 2:
                both(real(), given, expected);
                break;
            case 3:
                both(string(), given, expected);
                break;
            case 4:
            case 5:
                array(depth, given, expected);
                break;
            default:
                object(depth, given, expected);
                break;
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    static void both(const std::string& text, std::string& given, std::string& expected) {
        given += text;
        expected += text;
    }

    std::string integer() {
        // Pairs on both sides of the points where an integer needs one more byte (127 and 128,
        // 16383 and 16384) or leaves the signed 29-bit range and travels as a double (268435455
        // and 268435456).
        static const long long edges[] = {0,         -1,         127,       128,        16383,       16384,
                                          268435455, -268435456, 268435456, -268435457, 4294967296LL};
        if (pick(3) == 0) return std::to_string(edges[pick(sizeof edges / sizeof edges[0])]);
        return std::to_string(std::uniform_int_distribution<long long>(-300000000, 300000000)(random_));
    }
    std::string real() {
        char text[40];
        // Seventeen significant digits bring a double back exactly when Lua parses the text, so
        // plain equality is enough later.
        std::snprintf(text, sizeof text, "%.17g", std::uniform_real_distribution<double>(-1e9, 1e9)(random_));
        return text;
    }
    // A few words repeat often so that string references are exercised; bytes 0 and 255 travel raw.
    std::string string() {
        static const char* words[] = {"''", "'a'", "'name'", "'\\0\\255x'", "'level'", "'\\228\\184\\173'"};
        if (pick(4) > 0) return words[pick(6)];
        std::string s = "'";
        for (int n = pick(12); n > 0; --n)
            s += static_cast<char>('a' + pick(26));
        return s + "'";
    }
    // May return a Lua reserved word such as do or end, so the caller must append an underscore or
    // digit before using it as a bare name.
    std::string key() {
        static const char* names[] = {"id", "hp", "name", "items", "x", "pos"};
        if (pick(3) == 0) return names[pick(6)];
        std::string s(1, static_cast<char>('a' + pick(26)));
        for (int n = pick(6); n > 0; --n)
            s += static_cast<char>('a' + pick(26));
        return s;
    }

    void array(int depth, std::string& given, std::string& expected) {
        both("{", given, expected);
        for (int n = pick(6); n > 0; --n) {
            value(depth + 1, given, expected);
            both(",", given, expected);
        }
        both("}", given, expected);
    }

    void object(int depth, std::string& given, std::string& expected) {
        given += "{";
        expected += "{_class = '',";
        // One string key always, so the table cannot be a sequence.
        std::string first = key() + "_";
        given += first + " = ";
        expected += first + " = ";
        value(depth + 1, given, expected);
        both(",", given, expected);
        for (int n = pick(5); n > 0; --n) {
            if (pick(4) == 0) {
                // Ranges from -10 to 39. A draw of 7 gives [7] in the given text and ['7'] in the
                // expected one.
                std::string number = std::to_string(pick(50) - 10);
                given += "[" + number + "] = ";
                expected += "['" + number + "'] = ";
            } else {
                // The key holds letters only and n changes on each pass, so names never collide
                // with each other or with first, which ends in an underscore.
                std::string name = key() + std::to_string(n);
                both(name + " = ", given, expected);
            }
            value(depth + 1, given, expected);
            both(",", given, expected);
        }
        both("}", given, expected);
    }

    // The engine's sequence for a seed is fixed by the standard but the distributions are not, so
    // a failing seed replays only with the same standard library.
    std::mt19937 random_;
};

class Amf3RoundTrip : public Amf3Test {};

TEST_P(Amf3RoundTrip, RandomNestedTablesComeBackWhole) {
    // The first loop finds missing or different entries, the second finds extra ones in b. It
    // would recurse without end on a cyclic table; the random values contain none.
    run(R"(
        function same(a, b)
            if type(a) ~= 'table' or type(b) ~= 'table' then return a == b end
            for k, v in pairs(a) do if not same(v, b[k]) then return false end end
            for k in pairs(b) do if a[k] == nil then return false end end
            return true
        end
    )");
    for (unsigned seed = 1; seed <= 200; ++seed) {
        ValueWriter writer(seed);
        std::string given;
        std::string expected;
        writer.value(0, given, expected);
        run("given = " + given + "\nexpected = " + expected);
        run("bytes = E(given) decoded, used = D(bytes)");
        ASSERT_TRUE(eval<bool>("same(decoded, expected) and used == #bytes"))
            << "seed " << seed << ": " << given;
        // A decoded value travels again unchanged: its _class fields are plain string keys by now.
        ASSERT_TRUE(eval<bool>("same(D(E(decoded)), decoded)")) << "seed " << seed;
    }
}

// Comparing tables with == tests identity here: three uses of shared must come back as one table,
// not three equal copies.
TEST_P(Amf3RoundTrip, SharedAndSelfContainingTablesKeepTheirShape) {
    run(R"(
        local shared = {hp = 3}
        root = {list = {shared, shared}, other = shared}
        root.me = root
        back = D(E(root))
    )");
    EXPECT_TRUE(eval<bool>("back.me == back"));
    EXPECT_TRUE(eval<bool>("back.list[1] == back.list[2] and back.list[1] == back.other"));
    EXPECT_TRUE(eval<bool>("back.other.hp == 3 and back.other._class == ''"));
}

INSTANTIATE_TEST_SUITE_P(Routes, Amf3RoundTrip, ::testing::Values(Route::Binding, Route::Opener), routeName);

}  // namespace
}  // namespace fern::host::test
