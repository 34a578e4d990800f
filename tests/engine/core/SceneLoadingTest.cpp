/*
 * Loads scenes and templates from JSON written into the test directory and checks either outcome:
 * the object tree with its filled fields, or the error text together with a world left as it was.
 * SceneLoadingTest prepares the component types and shared files before the engine fixture's own
 * set-up, and writeScene adds the scenes a single test needs. SceneErrorTest runs a table of
 * faulty scenes through the same fixture. Other tests cover the nesting limit, the scene swap at
 * the end of a frame, shared resources, template clones and the component registry.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "TestComponents.h"
#include "engine/core/Instantiate.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

namespace fern::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SceneLoadingTest : public EngineTest {
protected:
    // The base SetUp runs last, so the component types, the layer file and the resource files are
    // already in place when it begins.
    void SetUp() override {
        registerTestComponents();
        // Only layer 8 is named here. kMainScene also uses the layer name "UI" and expects it to
        // be 5, so that name does not come from this file.
        dir.write("Data/layers.json", R"({"8": "Map"})");
        dir.write("Data/Resources/config/values.txt", "hello");
        // A ref starts at the object that holds the component, so "Label" in Button's gadget means
        // Button's own child. The template test relies on this to tell the Labels of two clones
        // apart.
        dir.write("Data/Resources/ui/Button.template.json", R"({"format": 1, "objects": [
            {"name": "Button", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]},
                                              {"type": "Test.Gadget", "target": {"ref": "Label"}}],
             "children": [{"name": "Label", "components": [{"type": "RectTransform"}]}]}]})");
        EngineTest::SetUp();
    }
    // The suffix belongs to the file and not to the scene name: "Main" is written to
    // Data/Scenes/Main.scene.json and then loaded as "Main".
    void writeScene(const std::string& name, const std::string& json) {
        dir.write("Data/Scenes/" + name + ".scene.json", json);
    }
};

// Reference paths start at the object that owns the component. From Panel, ".." is Canvas and
// "../.." is the level of the scene's roots, so "../../Camera" reaches the root beside Canvas; an
// empty ref is Panel itself. Panel's gadget sets each field that registerTestComponents registers,
// so a newly registered field needs an entry here to be covered.
constexpr const char* kMainScene = R"({"format": 1, "objects": [
  {"name": "Camera", "tag": "MainCamera", "layer": 8,
   "components": [{"type": "Transform", "localPosition": [0, 10, -5], "localRotation": [90, 0, 0]}]},
  {"name": "Canvas", "layer": "UI",
   "components": [{"type": "RectTransform", "sizeDelta": [1080, 1920]}],
   "children": [
     {"name": "Panel",
      "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Test.Gadget", "flag": true, "count": 3, "speed": 1.5, "precise": 0.25, "label": "hi",
         "axis": [0, 1, 0], "turn": [0, 90, 0], "tint": "#FF000080", "mode": "Fast", "numbers": [1, 2, 3],
         "target": {"ref": "../../Camera"}, "buddy": {"ref": "Child", "component": "Test.Gadget"},
         "anchor": {"ref": ".."}, "list": [{"ref": ""}, {"ref": "Child"}, null],
         "text": {"res": "config/values"}, "prefab": {"template": "ui/Button"}}],
      "children": [
        {"name": "Child", "active": false, "components": [{"type": "Test.Gadget", "enabled": false}]}]}]}]})";

TEST_F(SceneLoadingTest, LoadsObjectsFieldsAndReferences) {
    writeScene("Main", kMainScene);
    std::string error;
    ASSERT_TRUE(engine->scenes().loadSceneImmediate("Main", &error)) << error;
    EXPECT_EQ(engine->scenes().activeSceneName(), "Main");

    SceneObject* camera = SceneObject::find("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->tag(), "MainCamera");
    EXPECT_EQ(camera->layer(), 8);
    // A turn of 90 degrees about x tips the forward axis from +z down to -y.
    EXPECT_TRUE(approxEqual(camera->transform()->forward(), Vector3(0, -1, 0), 1e-5f));
    EXPECT_EQ(camera->rectTransform(), nullptr);

    SceneObject* panel = SceneObject::find("Canvas/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform()->root()->sceneObject()->layer(), 5);
    ASSERT_NE(panel->rectTransform(), nullptr);
    // The anchors span the parent from 0 to 1 and sizeDelta adds nothing, so the width is 1080 *
    // (1 - 0) + 0.
    EXPECT_FLOAT_EQ(panel->rectTransform()->rect().width, 1080);

    auto* g = panel->getComponent<Gadget>();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->flag);
    EXPECT_EQ(g->count, 3);
    EXPECT_FLOAT_EQ(g->speed, 1.5f);
    EXPECT_DOUBLE_EQ(g->precise, 0.25);
    EXPECT_EQ(g->label, "hi");
    EXPECT_EQ(g->axis, Vector3(0, 1, 0));
    EXPECT_LT(angle(g->turn, Quaternion::euler(0, 90, 0)), 0.01f);
    // The last two hex digits are alpha: 80 is 128 in decimal, so alpha is 128/255, about 0.502.
    EXPECT_TRUE(approxEqual(g->tint, Color(1, 0, 0, 128.0f / 255.0f), 1e-5f));
    EXPECT_EQ(g->mode, Gadget::Mode::Fast);
    EXPECT_THAT(g->numbers, ElementsAre(1, 2, 3));
    EXPECT_EQ(g->target.get(), camera);
    SceneObject* child = panel->transform()->find("Child")->sceneObject();
    // The path names an object but the field holds a component, so loading has to go on from Child
    // to its Gadget. That Child is inactive must not hinder this.
    EXPECT_EQ(g->buddy.get(), child->getComponent<Gadget>());
    EXPECT_EQ(g->anchor.get(), panel->transform()->parent());
    // The null entry keeps its place as an empty reference, so the list has 3 items and not 2. The
    // assertion ends the test before the indexing below if items are missing.
    ASSERT_EQ(g->list.size(), 3u);
    EXPECT_EQ(g->list[0].get(), panel);
    EXPECT_EQ(g->list[1].get(), child);
    EXPECT_EQ(g->list[2].get(), nullptr);
    ASSERT_TRUE(g->text);
    EXPECT_EQ(g->text->text(), "hello");
    ASSERT_TRUE(g->prefab);
    // Equal pointers show that the field refers to the same template the resources hand out, not
    // to a copy of its own.
    EXPECT_EQ(g->prefab.get(), engine->resources().loadTemplate("ui/Button"));

    EXPECT_TRUE(g->awakeSawTarget);
    // awake copies count, so 3 shows that plain fields were filled before it ran; had awake come
    // first, this would be the default 0.
    EXPECT_EQ(g->awakeCount, 3);
    EXPECT_FALSE(child->activeSelf());
    EXPECT_FALSE(child->getComponent<Gadget>()->enabled());
    EXPECT_EQ(child->getComponent<Gadget>()->awakeCount, -1);  // inactive: not awake yet
}

// One row of the table: a scene text and a piece of the error it must give. The message is matched
// as a substring, so a row quotes only as much of the file, object and field path as it wants to
// pin down.
struct BadScene {
    // Also becomes part of the test's name, so it must stay unique after the generator below has
    // replaced its spaces.
    const char* what;
    const char* json;
    const char* message;
};

class SceneErrorTest : public SceneLoadingTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneErrorTest, FailsCleanlyNamingFileObjectAndField) {
    // A good scene is loaded first, so that the failing load has something it could spoil.
    writeScene("Main", R"({"format": 1, "objects": [{"name": "Old"}]})");
    ASSERT_TRUE(engine->scenes().loadSceneImmediate("Main"));
    writeScene("Bad", GetParam().json);
    LogCapture log;
    std::string error;
    EXPECT_FALSE(engine->scenes().loadSceneImmediate("Bad", &error));
    EXPECT_THAT(error, HasSubstr(GetParam().message));
    // The same text must reach the log, for callers that pass no error string.
    EXPECT_TRUE(log.contains(GetParam().message));
    // The running scene is untouched and nothing half-built stays behind.
    EXPECT_NE(SceneObject::find("Old"), nullptr);
    // The one object is Old. Counting finds leftovers of the failed load whatever their names are.
    EXPECT_EQ(engine->world().objectCount(), 1u);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Main");
}

// Messages lead from file to object to component to field, and a nested object is named by its
// path, as in 'Root/Kid'. An entry that has no name is given by its index, so the 3 in [3] is
// object #0. List items count from zero too: in [1, "x"] the faulty entry is item 1. In the
// "reference above the scene" row R is a root, so the first ".." reaches the level of the roots
// and the second has nowhere to go.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneErrorTest,
    ::testing::Values(
        BadScene{"malformed", R"({"format": 1, "objects": [)", "Scenes/Bad.scene.json: not valid JSON"},
        BadScene{"no format", R"({"objects": []})", "Scenes/Bad.scene.json: missing \"format\""},
        BadScene{"future format", R"({"format": 2, "objects": []})", "unsupported format 2"},
        BadScene{"unknown type",
                 R"({"format": 1, "objects": [{"name": "Root", "components": [{"type": "Nope"}]}]})",
                 "Scenes/Bad.scene.json: object 'Root': component 'Nope': unknown component type"},
        BadScene{"unknown field", R"({"format": 1, "objects": [{"name": "Root", "children": [
                    {"name": "Kid", "components": [{"type": "Test.Gadget", "m_nope": 1}]}]}]})",
                 "Scenes/Bad.scene.json: object 'Root/Kid': component 'Test.Gadget': field 'm_nope': unknown "
                 "field"},
        BadScene{
            "wrong field type",
            R"({"format": 1, "objects": [{"name": "Root", "components": [{"type": "Test.Gadget", "speed": "fast"}]}]})",
            "object 'Root': component 'Test.Gadget': field 'speed': expected a number"},
        BadScene{
            "whole number",
            R"({"format": 1, "objects": [{"name": "R", "components": [{"type": "Test.Gadget", "count": 1.5}]}]})",
            "field 'count': expected a whole number"},
        BadScene{
            "bad vector",
            R"({"format": 1, "objects": [{"name": "R", "components": [{"type": "Test.Gadget", "axis": [1, 2]}]}]})",
            "field 'axis': expected [x, y, z]"},
        BadScene{
            "bad list item",
            R"({"format": 1, "objects": [{"name": "R", "components": [{"type": "Test.Gadget", "numbers": [1, "x"]}]}]})",
            "field 'numbers': item 1: expected a whole number"},
        BadScene{
            "bad enum name",
            R"({"format": 1, "objects": [{"name": "R", "components": [{"type": "Test.Gadget", "mode": "Warp"}]}]})",
            "field 'mode': unknown value 'Warp'"},
        BadScene{
            "missing reference",
            R"({"format": 1, "objects": [{"name": "R", "components": [{"type": "Test.Gadget", "target": {"ref": "Missing"}}]}]})",
            "object 'R': component 'Test.Gadget': field 'target': path 'Missing' finds no object 'Missing'"},
        BadScene{
            "reference without component",
            R"({"format": 1, "objects": [{"name": "R", "components": [{"type": "Test.Gadget", "buddy": {"ref": "../S"}}]},
                                              {"name": "S"}]})",
            "field 'buddy': 'S' has no Gadget component"},
        BadScene{
            "reference above the scene",
            R"({"format": 1, "objects": [{"name": "R", "components": [{"type": "Test.Gadget", "target": {"ref": "../.."}}]}]})",
            "leads above the scene"},
        BadScene{
            "wrong reference shape",
            R"({"format": 1, "objects": [{"name": "R", "components": [{"type": "Test.Gadget", "target": "R"}]}]})",
            "field 'target': expected {\"ref\": \"path\"} or null"},
        BadScene{
            "missing resource",
            R"({"format": 1, "objects": [{"name": "R", "components": [{"type": "Test.Gadget", "text": {"res": "nothing/here"}}]}]})",
            "field 'text': no resource 'nothing/here'"},
        BadScene{"unknown layer", R"({"format": 1, "objects": [{"name": "R", "layer": "Nowhere"}]})",
                 "object 'R': unknown layer 'Nowhere'"},
        BadScene{"unknown object key", R"({"format": 1, "objects": [{"name": "R", "colour": 1}]})",
                 "object 'R': unknown key 'colour'"},
        BadScene{
            "two transforms",
            R"({"format": 1, "objects": [{"name": "R", "components": [{"type": "Transform"}, {"type": "Transform"}]}]})",
            "component 'Transform': a second transform"},
        BadScene{"object not an object", R"({"format": 1, "objects": [3]})",
                 "object #0: an object must be a JSON object"}),
    [](const ::testing::TestParamInfo<BadScene>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "bad list item" becomes
        // "bad_list_item".
        std::string name = info.param.what;
        // The loop variable is a reference so that name itself changes. The cast is needed because
        // isalnum is undefined for negative values, which a plain char can hold.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// "children" inside "children", `depth` levels of objects.
std::string nestedObjects(int depth) {
    // Depth 2 gives one object holding another whose children list is empty. Plain loops open the
    // levels and then close them, so even 10000 levels need no recursion here.
    std::string json;
    for (int i = 0; i < depth; ++i)
        json += R"({"name": "n", "children": [)";
    // Closes a children list and its object on each pass; the number of passes must equal that of
    // the loop above or the JSON is malformed.
    for (int i = 0; i < depth; ++i)
        json += "]}";
    return R"({"format": 1, "objects": [)" + json + "]}";
}

// Nesting up to the limit loads; deeper nesting, however deep, is a load error naming the file (it would
// otherwise run the stack out in the builder and in every later walk of the tree).
TEST_F(SceneLoadingTest, NestingDeeperThanTheLimitIsALoadErrorNamingTheFile) {
    // The limit is inclusive: exactly kMaxSceneDepth levels still load.
    writeScene("Deep", nestedObjects(kMaxSceneDepth));
    std::string error;
    ASSERT_TRUE(engine->scenes().loadSceneImmediate("Deep", &error)) << error;
    // One level too many tests the exact border; 10000 tests that extreme depth ends in the same
    // error and not in a crash.
    for (int depth : {kMaxSceneDepth + 1, 10000}) {
        // Adds the depth to failure messages, since both passes run the same lines.
        SCOPED_TRACE(depth);
        writeScene("TooDeep", nestedObjects(depth));
        LogCapture log;
        EXPECT_FALSE(engine->scenes().loadSceneImmediate("TooDeep", &error));
        EXPECT_THAT(error, HasSubstr("Scenes/TooDeep.scene.json: objects nest deeper than"));
        EXPECT_EQ(engine->scenes().activeSceneName(), "Deep");
    }
    // Templates are loaded through another call but meet the same limit; here the failure shows as
    // a null pointer and a log entry.
    dir.write("Data/Resources/deep.template.json", nestedObjects(10000));
    LogCapture log;
    EXPECT_EQ(engine->resources().load<Template>("deep"), nullptr);
    EXPECT_TRUE(log.contains("deep.template.json: objects nest deeper than"));

    // A template within the limit still may not take a parent's levels past it.
    dir.write("Data/Resources/half.template.json", nestedObjects(kMaxSceneDepth / 2 + 1));
    // With a limit of 256 the template has 256 / 2 + 1 = 129 levels, so it loads by itself, but
    // two of them end to end would not fit.
    Template* half = engine->resources().load<Template>("half");
    ASSERT_NE(half, nullptr);
    SceneObject* top = instantiate(*half, nullptr, &error);
    ASSERT_NE(top, nullptr) << error;
    // Levels count from 1 at the root, so the walk stops at level 128, one above the innermost
    // object, and child(0) exists at each step.
    Transform* middle = top->transform();
    while (middle->level() < kMaxSceneDepth / 2) middle = middle->child(0);
    // 128 levels down to middle plus 129 in the clone make 257, one too many.
    EXPECT_EQ(instantiate(*half, middle, &error), nullptr);
    EXPECT_THAT(error, HasSubstr("half.template.json: objects nest deeper than"));
    // The one child came with the first clone, so the refused one attached nothing.
    EXPECT_EQ(middle->childCount(), 1);
    // Two levels higher the sum is 126 + 129 = 255, which fits.
    EXPECT_NE(instantiate(*half, middle->parent()->parent(), &error), nullptr) << error;
}

TEST_F(SceneLoadingTest, MissingSceneAndBadNamesAreErrors) {
    LogCapture log;
    std::string error;
    // A well-formed name without a file fails on reading, while a name that climbs out with ".."
    // is refused as a name, with its own message.
    EXPECT_FALSE(engine->scenes().loadSceneImmediate("Nowhere", &error));
    EXPECT_THAT(error, HasSubstr("cannot read"));
    EXPECT_FALSE(engine->scenes().loadSceneImmediate("../escape", &error));
    EXPECT_THAT(error, HasSubstr("bad scene name"));
}

TEST_F(SceneLoadingTest, LoadSceneSwapsAtFrameEndAndKeepsPersistentObjects) {
    writeScene("One", R"({"format": 1, "objects": [{"name": "First"}]})");
    writeScene("Two",
               R"({"format": 1, "objects": [{"name": "Second", "components": [{"type": "Test.Gadget"}]}]})");
    ASSERT_TRUE(engine->scenes().loadSceneImmediate("One"));
    // Keeper and Doomed are both made by code and not by a scene. Only Keeper is marked, through
    // its child, so Doomed must go when the scene changes.
    SceneObject* keeper = SceneObject::create("Keeper");
    keeper->addComponent<Recorder>("keeper");
    SceneObject* keptChild = SceneObject::create("KeptChild");
    keptChild->transform()->setParent(keeper->transform());
    engine->scenes().dontDestroyOnLoad(keptChild);  // marks its root, with a warning
    SceneObject* doomed = SceneObject::create("Doomed");
    doomed->addComponent<Recorder>("doomed");
    std::vector<std::string> loaded;
    // Added after One was loaded, so the list should end up holding Two alone.
    engine->scenes().addLoadedListener([&](const std::string& name) { loaded.push_back(name); });
    // Runs one frame before the journal is emptied, so that earlier callbacks do not mix with
    // those of the swap.
    engine->step(0.01);
    journal.clear();

    Recorder* r = keeper->getComponent<Recorder>();
    r->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        // Called in the middle of an update, loadScene only records the request: First must still
        // exist when it returns, since the frame is still working on the old objects.
        engine->scenes().loadScene("Two");
        EXPECT_NE(SceneObject::find("First"), nullptr);
    };
    engine->step(0.01);
    // With the per-frame calls filtered out, the absence of "keeper" entries shows that it was
    // neither disabled nor destroyed.
    EXPECT_THAT(without({"fixedUpdate", "update", "lateUpdate"}),
                ElementsAre("doomed.onDisable", "doomed.onDestroy"));
    EXPECT_EQ(SceneObject::find("First"), nullptr);
    EXPECT_EQ(SceneObject::find("Doomed"), nullptr);
    EXPECT_EQ(SceneObject::find("Keeper/KeptChild"), keptChild);
    SceneObject* second = SceneObject::find("Second");
    ASSERT_NE(second, nullptr);
    // awakeCount starts at -1 and awake copies the default count 0, so 0 means that Second woke up
    // within this same step.
    EXPECT_EQ(second->getComponent<Gadget>()->awakeCount, 0);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Two");
    EXPECT_THAT(loaded, ElementsAre("Two"));
    EXPECT_TRUE(keeper->isPersistent());
}

TEST_F(SceneLoadingTest, ResourcesLoadTemplatesAndFilesOnceAndRejectBadPaths) {
    LogCapture log;
    // The path is relative to Resources and may leave out the extension: this finds values.txt.
    auto* text = engine->resources().load<TextAsset>("config/values");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->bytes(), "hello");
    // A null second argument acts like leaving it out, and both calls must return the same object.
    EXPECT_EQ(engine->resources().load("config/values.txt", nullptr),
              engine->resources().load("config/values.txt"));
    Template* button = engine->resources().loadTemplate("ui/Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(engine->resources().load("ui/Button"), button);
    EXPECT_EQ(engine->resources().load<TextAsset>("ui/Button"), nullptr);  // only a template there
    std::string error;
    // Paths must stay below Resources, so both a climb with ".." and an absolute path give null.
    EXPECT_EQ(engine->resources().load("../Scenes/x", nullptr, &error), nullptr);
    EXPECT_THAT(error, HasSubstr("bad resource path"));
    EXPECT_EQ(engine->resources().load("/etc/passwd", nullptr, &error), nullptr);
    EXPECT_EQ(engine->resources().load("config/none"), nullptr);
    EXPECT_TRUE(log.contains("no resource 'config/none'"));

    // Valid JSON is not enough: a template needs a single root, because instantiate returns one
    // object for the whole clone.
    dir.write("Data/Resources/broken.template.json", R"({"format": 1, "objects": [{}, {}]})");
    EXPECT_EQ(engine->resources().loadTemplate("broken", &error), nullptr);
    EXPECT_THAT(error, HasSubstr("Resources/broken.template.json: a template holds exactly one object tree"));
    dir.write("Data/Resources/garbage.template.json", "\x01\x02{{");
    EXPECT_EQ(engine->resources().loadTemplate("garbage", &error), nullptr);
    EXPECT_THAT(error, HasSubstr("not valid JSON"));
}

TEST_F(SceneLoadingTest, TemplatesInstantiateUnderAParentAndKeepReferencesInside) {
    Template* button = engine->resources().loadTemplate("ui/Button");
    ASSERT_NE(button, nullptr);
    // The second argument gives the object a RectTransform, which the next line needs.
    SceneObject* canvas = SceneObject::create("Canvas", true);
    canvas->rectTransform()->setSizeDelta({1000, 1000});
    SceneObject* a = instantiate(*button, canvas->transform());
    SceneObject* b = instantiate(*button);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->name(), "Button(Clone)");
    EXPECT_EQ(a->transform()->parent(), canvas->transform());
    EXPECT_FLOAT_EQ(a->rectTransform()->rect().width, 200);
    // Each clone must refer to its own Label; a shared target would make one button act on the
    // other's child.
    EXPECT_EQ(a->getComponent<Gadget>()->target.get(), a->transform()->find("Label")->sceneObject());
    EXPECT_EQ(b->getComponent<Gadget>()->target.get(), b->transform()->find("Label")->sceneObject());
    EXPECT_TRUE(a->getComponent<Gadget>()->awakeSawTarget);

    // The template loads, and its reference is refused only on instantiation. A Canvas does exist
    // in the world, so what counts is the border of the template and not whether such an object
    // could be found.
    dir.write("Data/Resources/ui/Leaky.template.json", R"({"format": 1, "objects": [
        {"name": "Leaky", "components": [{"type": "Test.Gadget", "target": {"ref": "../Canvas"}}]}]})");
    Template* leaky = engine->resources().loadTemplate("ui/Leaky");
    ASSERT_NE(leaky, nullptr);
    size_t before = engine->world().objectCount();
    std::string error;
    EXPECT_EQ(instantiate(*leaky, canvas->transform(), &error), nullptr);
    EXPECT_THAT(error, HasSubstr("Resources/ui/Leaky.template.json: object 'Leaky': component 'Test.Gadget': "
                                 "field 'target': path '../Canvas' leads outside the template"));
    // A half-built Leaky left in the world would raise the count.
    EXPECT_EQ(engine->world().objectCount(), before);
    EXPECT_EQ(canvas->transform()->childCount(), 1);
}

TEST_F(SceneLoadingTest, RegistryCreatesAndFindsTypesByName) {
    LogCapture log;
    const ComponentType* type = ComponentRegistry::instance().findType("Test.Gadget");
    ASSERT_NE(type, nullptr);
    // Compared by address: the registry must refer to the class's own type object.
    EXPECT_EQ(type->typeInfo(), &Gadget::staticType());
    EXPECT_NE(type->findField("speed"), nullptr);
    EXPECT_EQ(type->findField("nope"), nullptr);
    EXPECT_EQ(ComponentRegistry::instance().findType("Camera"), nullptr);
    ASSERT_NE(ComponentRegistry::instance().findType("RectTransform"), nullptr);
    EXPECT_NE(ComponentRegistry::instance().findType("RectTransform")->findField("anchoredPosition"),
              nullptr);

    SceneObject* o = SceneObject::create("O");
    Component* c = o->addComponent("Test.Gadget");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isA<Gadget>());
    EXPECT_EQ(o->getComponent("Test.Gadget"), c);
    EXPECT_EQ(o->getComponent("Gadget"), c);  // run-time type name of an instance
    EXPECT_EQ(o->getComponent("Transform"), o->transform());
    // An unknown name adds nothing and gives null with a log entry.
    EXPECT_EQ(o->addComponent("Nope"), nullptr);
    EXPECT_TRUE(log.contains("unknown type 'Nope'"));
    // The registered phases come from the class, as with addComponent<T>.
    EXPECT_EQ(c->phases(), phaseMaskOf<Gadget>());
}

}  // namespace
}  // namespace fern::test
