/*
 * Binds a small class family to Lua and runs script snippets against it, checking both the values
 * that come back and the exact error texts. The fixture registers the base class, then the derived
 * one, then an enum before each test. Most tests create objects in C++ and publish them as
 * globals, so scripts work on objects that C++ owns; one object per script constructor is owned by
 * Lua instead. What a script changes is then read back through the C++ object, or the other way
 * round.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/Class.h"
#include "support/LuaChunks.h"

namespace fern::lua::test {
namespace {

enum class Kind { Cat = 0, Dog = 1, Bird = 2 };

class Animal : public Object {
public:
    FERN_OBJECT(Animal, Object)
    explicit Animal(std::string name = "animal", int legs = 4) : Object(std::move(name)), legs_(legs) {
        ++alive;
    }
    ~Animal() override { --alive; }

    int legs() const { return legs_; }
    void setLegs(int legs) { legs_ = legs; }
    virtual std::string sound() const { return "..."; }
    int add(int a, int b) const { return a + b; }
    Kind kind() const { return kind_; }
    void setKind(Kind kind) { kind_ = kind; }

    // Counts living animals through constructor and destructor. It belongs to the process and is
    // not reset per test, so a test has to compare it with a reading taken earlier.
    static inline int alive = 0;
    static inline int counter = 0;

private:
    int legs_;
    Kind kind_ = Kind::Cat;
};

class Dog : public Animal {
public:
    FERN_OBJECT(Dog, Animal)
    using Animal::Animal;
    std::string sound() const override { return "woof"; }
    // A plain pointer that owns nothing; the script property of the same purpose reads and writes
    // it.
    Animal* friend_ = nullptr;
};

// Never bound: crosses as its nearest bound base.
class Cat : public Animal {
public:
    FERN_OBJECT(Cat, Animal)
    using Animal::Animal;
};

class BindingTest : public LuaTest {
protected:
    void SetUp() override {
        // The four Describe bindings share one name and differ in argument count or type, which
        // gives the overload test its cases. Error texts use only the last part of the class name,
        // as in 'Animal.Add'.
        Class<Animal>(L, "Zoo.Animal")
            .constructor<std::string, int>()
            .property("legs", &Animal::legs, &Animal::setLegs)
            .property("sound", &Animal::sound)
            .property("kind", &Animal::kind, &Animal::setKind)
            .method("Add", &Animal::add)
            .method("Describe", [](const Animal&, int n) { return "int " + std::to_string(n); })
            .method("Describe", [](const Animal&, std::string_view s) { return "string " + std::string(s); })
            .method("Describe", [](const Animal&, int a, int b) { return "two " + std::to_string(a + b); })
            .method("Describe", [](const Animal&, Animal& other) { return "animal " + other.name(); })
            .method("Sum",
                    [](const Animal&, const std::vector<int>& xs) {
                        int total = 0;
                        for (int x : xs)
                            total += x;
                        return total;
                    })
            .method("Split",
                    [](const Animal&, std::string_view s) {
                        std::vector<std::string> parts;
                        for (char c : s)
                            parts.emplace_back(1, c);
                        return parts;
                    })
            .method("Weights",
                    [](const Animal&, const std::map<std::string, int>& m) {
                        // Adds key length times value: {ab = 2, c = 10} gives 2 * 2 + 1 * 10 = 14,
                        // so a lost key or value changes the sum.
                        int total = 0;
                        for (const auto& [k, v] : m)
                            total += static_cast<int>(k.size()) * v;
                        return total;
                    })
            .method("Greet",
                    [](const Animal& a, std::optional<std::string> who) {
                        return a.name() + " greets " + who.value_or("nobody");
                    })
            .method("Pair", [](const Animal& a) { return std::tuple<std::string, int>(a.name(), a.legs()); })
            .method("Top",
                    [](Animal&, lua_State* L) {
                        // The stack size is taken before the result is pushed, so it counts the
                        // object and its arguments. The returned 1 tells Lua how many results
                        // there are.
                        lua_pushinteger(L, lua_gettop(L));
                        return 1;
                    })
            .staticProperty(
                "counter", [] { return Animal::counter; }, [](int v) { Animal::counter = v; })
            .staticProperty("alive", [] { return Animal::alive; })
            .staticMethod("Twice", [](int x) { return 2 * x; });
        // The base has to be named for inherited members to be found. This constructor takes only
        // a name and fixes the legs at 4; it returns a unique_ptr, so the new object's ownership
        // is passed on.
        Class<Dog>(L, "Zoo.Dog")
            .base<Animal>()
            .constructor([](std::string name) { return std::make_unique<Dog>(std::move(name), 4); })
            .property(
                "friend", [](const Dog& d) { return d.friend_; }, [](Dog& d, Animal* a) { d.friend_ = a; })
            .method("Fetch", [](Dog& d, Animal* other) {
                // Nil and destroyed objects arrive here as a null pointer, so the name may be read
                // only after the check.
                return other ? d.name() + " fetches " + other->name() : d.name() + " fetches nothing";
            });
        Enum(L, "Zoo.Kind").value("Cat", Kind::Cat).value("Dog", Kind::Dog).value("Bird", Kind::Bird);
    }

    // Publishes an object under its static type without taking ownership: the tests pass locals,
    // which C++ destroys itself.
    template <class T>
    void setGlobal(const char* name, T* object) {
        Stack<T*>::push(L, object);
        lua_setglobal(L, name);
    }
};

TEST_F(BindingTest, MethodsPropertiesAndStatics) {
    Dog rex("rex", 3);
    setGlobal("rex", &rex);
    EXPECT_EQ(eval<int>("rex.legs"), 3);
    run("rex.legs = 5");
    EXPECT_EQ(rex.legs(), 5);
    EXPECT_EQ(eval<std::string>("rex.sound"), "woof");  // virtual call through the base's binding
    EXPECT_EQ(eval<int>("rex:Add(2, 40)"), 42);
    EXPECT_EQ(eval<std::string>("rex.name"), "rex");  // inherited from Object
    EXPECT_EQ(eval<int>("Zoo.Animal.Twice(21)"), 42);
    run("Zoo.Animal.counter = 7");
    EXPECT_EQ(Animal::counter, 7);
    EXPECT_EQ(eval<int>("Zoo.Dog.counter"), 7);  // statics of the base through the derived class table
    // Pair returns two values. The first select yields both, but the concatenation keeps only the
    // first, so the pieces are "rex" and the 5 set above.
    EXPECT_EQ(eval<std::string>("select(1, rex:Pair()) .. select(2, rex:Pair())"), "rex5");
    // Three stack entries: the object itself, then 1 and 2.
    EXPECT_EQ(eval<int>("rex:Top(1, 2)"), 3);
    EXPECT_EQ(eval<std::string>("tostring(rex)"), "rex (Dog)");
}

TEST_F(BindingTest, OverloadsByCountThenType) {
    Animal a("a");
    Dog b("b");
    setGlobal("a", &a);
    setGlobal("b", &b);
    // Two arguments leave a single candidate by count alone; with one argument the type decides
    // among number, string and object. The last case passes a Dog where the overload asks for an
    // Animal.
    const std::pair<const char*, const char*> cases[] = {
        {"a:Describe(1)", "int 1"},
        {"a:Describe('x')", "string x"},
        {"a:Describe(1, 2)", "two 3"},
        {"a:Describe(b)", "animal b"},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(eval<std::string>(code), expected) << code;
    // The list of types in the message begins with the object itself, which takes part in the
    // matching.
    EXPECT_EQ(errorOf("a:Describe(true)"),
              "test:1: no overload of 'Animal.Describe' takes (Animal, boolean)");
}

TEST_F(BindingTest, BadArgumentsAndReadOnlyPropertiesRaiseClearErrors) {
    Animal a("a");
    setGlobal("a", &a);
    // Arguments are numbered after the object, so 'x' in a:Add('x', 1) is #1. Called with a dot,
    // the first number lands in the object's place, hence the hint about the colon. A number too
    // large for an int is rejected rather than cut down, and a bad list element is reported
    // against the whole table.
    const std::pair<const char*, const char*> cases[] = {
        {"a:Add('x', 1)", "test:1: bad argument #1 to 'Animal.Add' (number expected, got string)"},
        {"a:Add(1)", "test:1: bad argument #2 to 'Animal.Add' (number expected, got no value)"},
        {"a.Add(1, 2, 3)",
         "test:1: bad self to 'Animal.Add' (Animal expected, got number; call it with ':')"},
        {"a.sound = 'meow'", "test:1: cannot set 'sound' on Animal: no such writable property"},
        {"Zoo.Animal.alive = 3", "test:1: 'Animal.alive' is read-only"},
        {"a:Add(1e300, 1)",
         "test:1: bad argument #1 to 'Animal.Add' (number in the integer range expected, got number)"},
        {"a:Sum({1, 'x'})", "test:1: bad argument #1 to 'Animal.Sum' (number expected, got table)"},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(errorOf(code), expected) << code;
}

TEST_F(BindingTest, DerivedObjectsPassWhereABaseIsExpected) {
    Dog rex("rex");
    Cat tom("tom");
    setGlobal("rex", &rex);
    setGlobal("tom", &tom);
    EXPECT_EQ(eval<std::string>("tostring(tom)"), "tom (Animal)");  // nearest bound class
    EXPECT_EQ(eval<std::string>("rex:Fetch(tom)"), "rex fetches tom");
    EXPECT_EQ(eval<std::string>("rex:Fetch(nil)"), "rex fetches nothing");
    // The class used for tom is Animal, so a method bound on Dog is out of reach even though rex
    // would be a valid argument.
    EXPECT_NE(errorOf("tom:Fetch(rex)").find("'Fetch'"), std::string::npos);  // not a member of Animal
}

TEST_F(BindingTest, SameObjectGivesTheSameUserdata) {
    Dog rex("rex");
    setGlobal("a", &rex);
    setGlobal("b", &rex);
    run("rex = Zoo.Dog.new('other')");
    // rawequal bypasses any equality metamethod, so this holds only if both pushes gave the very
    // same userdata. The table lookup below depends on that too, since keys are compared by
    // identity.
    EXPECT_TRUE(eval<bool>("rawequal(a, b)"));
    EXPECT_TRUE(eval<bool>("(function() local t = {[a] = 1}; return t[b] == 1 end)()"));
    run("a.friend = b");
    EXPECT_EQ(rex.friend_, &rex);
    // Reading the object back through a property also has to find the existing userdata and not
    // wrap it anew.
    EXPECT_TRUE(eval<bool>("rawequal(a.friend, a)"));
}

TEST_F(BindingTest, DestroyedObjectsReadAsNullAndRaiseOnUse) {
    // Created on the heap so that it can be destroyed while the script still holds its userdata.
    auto* rex = new Dog("rex");
    Animal other("other");
    setGlobal("rex", rex);
    setGlobal("other", &other);
    EXPECT_FALSE(eval<bool>("IsNull(rex)"));
    // Has to come before the delete, because it needs the living object.
    releaseObject(*rex);
    delete rex;
    EXPECT_TRUE(eval<bool>("IsNull(rex)"));
    EXPECT_TRUE(eval<bool>("IsNull(nil)"));
    EXPECT_FALSE(eval<bool>("IsNull(other)"));
    // Zero is an ordinary value in Lua and does not count as null.
    EXPECT_FALSE(eval<bool>("IsNull(0)"));
    // The message still names the class Dog, so that name must be available without the destroyed
    // object. The member is named after the class that bound it, here Animal.
    EXPECT_EQ(errorOf("local legs = rex.legs"), "test:1: attempt to use 'Animal.legs' of a destroyed Dog");
    EXPECT_EQ(errorOf("rex:Fetch(other)"), "test:1: attempt to use 'Dog.Fetch' of a destroyed Dog");
    EXPECT_EQ(eval<std::string>("tostring(rex)"), "null (Dog)");
    // As an argument a destroyed object is null, like everywhere else.
    EXPECT_EQ(eval<std::string>("Zoo.Dog.new('d'):Fetch(rex)"), "d fetches nothing");
}

TEST_F(BindingTest, ObjectsMadeByScriptsLiveAsLongAsTheirUserdata) {
    int before = Animal::alive;
    run("made = Zoo.Animal.new('made', 2)");
    EXPECT_EQ(Animal::alive, before + 1);
    EXPECT_EQ(eval<int>("made.legs"), 2);
    // The global must be cleared, or the object would stay reachable. Lua runs finalizers in one
    // cycle and frees the memory in a later one, so the count is read after two full collections.
    run("made = nil; __result = nil; collectgarbage(); collectgarbage()");
    EXPECT_EQ(Animal::alive, before);
}

TEST_F(BindingTest, ContainersOptionalsAndEnums) {
    Animal a("a");
    setGlobal("a", &a);
    EXPECT_EQ(eval<int>("a:Sum({1, 2, 3, 4})"), 10);
    EXPECT_EQ(eval<std::string>("table.concat(a:Split('abc'), ',')"), "a,b,c");
    EXPECT_EQ(eval<int>("a:Weights({ab = 2, c = 10})"), 14);
    // The table {1, 2} has the integer keys 1 and 2, which are refused instead of being turned
    // into strings.
    EXPECT_EQ(errorOf("a:Weights({1, 2})"),
              "test:1: bad argument #1 to 'Animal.Weights' (table with string keys expected, got table)");
    // A missing argument becomes an empty optional, not an error.
    EXPECT_EQ(eval<std::string>("a:Greet()"), "a greets nobody");
    EXPECT_EQ(eval<std::string>("a:Greet('you')"), "a greets you");
    // Enum values are plain numbers in Lua, so the property has to convert in both directions: the
    // script writes 1, C++ reads Kind::Dog, and reading it back compares equal to the table's
    // entry.
    EXPECT_EQ(eval<int>("Zoo.Kind.Bird"), 2);
    run("a.kind = Zoo.Kind.Dog");
    EXPECT_EQ(a.kind(), Kind::Dog);
    EXPECT_TRUE(eval<bool>("a.kind == Zoo.Kind.Dog"));
}

}  // namespace
}  // namespace fern::lua::test
