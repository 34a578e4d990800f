/*
 * Checks which input classes Lua code can reach. Game scripts get the line drawing components but
 * no gesture classes, while tools get the gesture classes in a table of their own that a separate
 * call fills. Each test runs a script that leaves its results in globals, and later evaluations
 * read them from C++.
 */
#include <gtest/gtest.h>

#include <string>

#include "InputTestSupport.h"

namespace fern::host::test {
namespace {

using InputBindingTest = InputTest;

TEST_F(InputBindingTest, GameScriptsDrawLinesButDoNotSeeTheGestureClasses) {
    run(R"(
        local map = SceneObject.new("Map")
        draw = map:AddComponent("DrawLineBehaviour")
        id = draw:DrawLine(Vector3.new(0, 0, 0), Vector3.new(1, 0, 0), 0)
        local lineObject = SceneObject.new("Lined")
        line = lineObject:AddComponent("LineRenderer")
        line.positionCount = 2
        line:SetPosition(1, Vector3.new(3, 0, 4))
        line:SetWidth(0.5, 0.25)
        line.loop = true
        behaviour = lineObject:AddComponent("LineRenderBehaviour")
        behaviour:SetSize(2, 3)
        curve = lineObject:AddComponent("DrawBesizerLine")
        pts = curve:GetTrackPoint({Vector3.new(0, 0, 0), Vector3.new(1, 0, 0), Vector3.new(2, 1, 0)})
    )");
    EXPECT_EQ(eval<int>("id"), -1) << "no templates";
    EXPECT_EQ(eval<double>("line:GetPosition(1).z"), 4.0);
    // `SetSize(2, 3)` on the behaviour came after `SetWidth(0.5, 0.25)`, so the 3 shows that it
    // reaches the renderer on the same object.
    EXPECT_EQ(eval<double>("line.endWidth"), 3.0);
    EXPECT_TRUE(eval<bool>("line.loop"));
    EXPECT_EQ(eval<int>("#pts"), 149);
    EXPECT_EQ(eval<std::string>("type(Gesture)"), "nil");
    EXPECT_EQ(eval<std::string>("type(GestureRecognizer)"), "nil");
    EXPECT_EQ(eval<std::string>("type(LineRenderRef)"), "nil") << "the template holder is not for scripts";
}

TEST_F(InputBindingTest, ToolsDriveTheRecognizerThroughTheirOwnTable) {
    run("tools = {}");
    // The table is created first, and the binding call gets it by name.
    bindGestureTools(L, "tools");
    run(R"(
        local line = tools.GestureTemplate.FromJson('{"templateId": "line", "points": [[0, 0], [10, 0]]}')
        local vee = tools.GestureTemplate.new("vee")
        vee:BeginPoints()
        vee:AddPoint(Vector2.new(0, 2)) vee:AddPoint(Vector2.new(1, 0)) vee:AddPoint(Vector2.new(2, 2))
        vee:EndPoints()
        recognizer = tools.GestureRecognizer.new({line, vee}, 3.5)
        g = tools.Gesture.new()
        g:OnBegin(Vector2.new(100, 200))
        g:AddPoint(Vector2.new(150, 100))
        g:OnEnd(Vector2.new(200, 200))
        found = recognizer:Recognize(g)
        surplus, laid = tools.GestureNormalizer.ResampleWithInterval({}, Vector2.new(0, 0), Vector2.new(100, 0), 0, 80)
        normal = tools.GestureNormalizer.Apply({Vector2.new(0, 0), Vector2.new(2, 0)}, 3)
        g.ArmyInterval = 40
        keep = {line, vee}
    )");
    EXPECT_EQ(eval<std::string>("found.TemplateID"), "vee");
    // `vee` was local to the script above and is nil here, so the expression goes on to the
    // template kept in the global `keep`.
    EXPECT_EQ(eval<int>("vee and 0 or keep[2].PointCount"), 32);
    EXPECT_GT(eval<double>("g.MatchScore"), 0.5);
    EXPECT_EQ(eval<bool>("g.MatchTemplate == keep[2]"), true);
    // The two legs are about 111.8 long each, 223.6 in all, so points fall at 0, 80 and 160. The
    // interval of 40 was set after the stroke and does not change them.
    EXPECT_EQ(eval<int>("g:ArmyPointsCount()"), 3);
    EXPECT_EQ(eval<double>("surplus"), 20.0);
    // The start of the segment is not laid again: the first entry is already the point at 80, and
    // 100 - 80 = 20 is the surplus.
    EXPECT_EQ(eval<double>("laid[1].x"), 80.0);
    // The points 0, 1 and 2 are halved to 0, 0.5 and 1, and their mean of 0.5 is taken off.
    EXPECT_EQ(eval<double>("normal[1].x"), -0.5);
    EXPECT_EQ(eval<double>("g.ArmyInterval"), 40.0);
    EXPECT_EQ(eval<int>("tools.GestureNormalizer.SAMPLING_RESOLUTION"), 32);
    EXPECT_NE(errorOf("tools.GestureTemplate.FromJson('[')"), "");
    EXPECT_NE(errorOf("tools.GestureTemplate.LoadAll('/nonexistent.ab')").find("cannot open"),
              std::string::npos);
}

}  // namespace
}  // namespace fern::host::test
