/*
 * Drives the panels of the update flow directly, without running the update itself: the tip
 * dialog, the loading screen, the wait overlay and the second progress panel. The fixture boots
 * the engine first, then each test calls a panel's methods or taps its buttons and reads the
 * widgets behind its fields. Where time or deferred removal matters, the test steps the engine by
 * hand. Loading screens come from manager->LoadPanel(), which also keeps a reference in _loadPanel
 * that the tests check.
 */
#include "FlowTestSupport.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "host/boot/HttpWaitPanel.h"
#include "host/boot/UpdatePanel.h"

namespace fern::host::test {
namespace {

using Game::GameLoadPanel;
using Game::UpdateTipPanel;

class UpdateFlowPanelsTest : public UpdateFlowTest {
protected:
    // The base SetUp() has to run before boot(), which every test here needs and so does not call
    // itself.
    void SetUp() override {
        UpdateFlowTest::SetUp();
        boot();
    }
};

TEST_F(UpdateFlowPanelsTest, TheDialogShowsOneOrTwoButtonsAndRunsTheStoredCallback) {
    UpdateTipPanel* tip = UpdateTipPanel::Show();
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(Game::PanelManager::Instance()->GetPanel("UpdateTipPanel"), nullptr);
    int ok = 0;
    int cancel = 0;
    // With a cancel text and callback the two-button group is shown and the single button hidden.
    // The four-argument call further down gives the reverse.
    tip->ShowTips(
        "Title", "Note", "Retry", [&] { ++ok; }, "Skip", [&] { ++cancel; });
    EXPECT_TRUE(tip->sceneObject()->activeSelf());
    EXPECT_EQ(tip->m_title->text(), "Title");
    EXPECT_EQ(tip->m_note->text(), "Note");
    EXPECT_TRUE(tip->m_twoButtons->activeSelf());
    EXPECT_FALSE(tip->m_singleOkButton->sceneObject()->activeSelf());
    EXPECT_EQ(tip->m_okText->text(), "Retry");
    EXPECT_EQ(tip->m_cancelText->text(), "Skip");
    // A tap on cancel runs only the cancel callback, and closes the dialog because automatic
    // closing is on unless switched off.
    tap(tip->m_cancelButton);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(ok, 0);
    EXPECT_FALSE(tip->sceneObject()->activeSelf());

    // Reusing the dialog replaces both stored callbacks, so the cancel callback of the first
    // question must be gone. The OnCancel() call at the end proves it: the count stays 1.
    tip->ShowTips("T2", "N2", "OK", [&] { ++ok; });
    EXPECT_FALSE(tip->m_twoButtons->activeSelf());
    EXPECT_TRUE(tip->m_singleOkButton->sceneObject()->activeSelf());
    EXPECT_EQ(tip->m_singleOkText->text(), "OK");
    tip->AutoClose(false);
    tap(tip->m_singleOkButton);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(tip->sceneObject()->activeSelf()) << "without auto-close the dialog stays";
    tip->OnCancel();  // no cancel callback stored any more
    EXPECT_EQ(cancel, 1);

    UpdateTipPanel::Hide();
    // The panel's removal is checked after one engine step, not straight after Hide().
    engine->step(1.0 / 30);
    EXPECT_EQ(Game::PanelManager::Instance()->GetPanel("UpdateTipPanel"), nullptr);
}

TEST_F(UpdateFlowPanelsTest, ACallbackMayAskTheNextQuestion) {
    UpdateTipPanel* tip = UpdateTipPanel::Show();
    ASSERT_NE(tip, nullptr);
    int second = 0;
    // The outer callback replaces the stored callback while it is itself running, so OnOk() must
    // cope with that. It must also not close the dialog after the callback, or question B would
    // vanish as soon as it was asked.
    tip->ShowTips("A", "a", "ok", [&] { tip->ShowTips("B", "b", "ok", [&] { ++second; }); });
    tip->OnOk();
    EXPECT_TRUE(tip->sceneObject()->activeSelf());
    EXPECT_EQ(tip->m_title->text(), "B");
    tip->OnOk();
    EXPECT_EQ(second, 1);
}

// One saved player state and the stage picture expected for it. PrintTo gives failures a readable
// line in place of a dump of bytes.
struct StageCase {
    friend void PrintTo(const StageCase& c, std::ostream* os) {
        *os << "stage " << c.stageIndex << " raid " << c.raidType;
    }
    int stageIndex;
    int raidType;
    int image;
};

class LoadingScreenTest : public UpdateFlowPanelsTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(LoadingScreenTest, ShowsTheStageOfThePlayer) {
    // The preferences have to be written before LoadPanel(), since the panel picks its picture
    // while it is being loaded.
    Prefs::shared().setInt("_stage_index_", GetParam().stageIndex);
    Prefs::shared().setInt("_raid_type_", GetParam().raidType);
    auto* panel = objectCast<GameLoadPanel>(manager->LoadPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(manager->_loadPanel.get(), panel);
    EXPECT_TRUE(log.contains("=====================" + std::to_string(GetParam().image)));
    Transform* stage = panel->transform()->find("Stage");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->siblingIndex(), 2);
    // The label is filled in although its object stays hidden, so text and visibility are checked
    // apart.
    EXPECT_FALSE(stage->find("stageName")->sceneObject()->activeSelf());
    EXPECT_EQ(stage->find("stageName")->sceneObject()->getComponent<Text>()->text(),
              "Stage " + std::to_string(GetParam().image));
    ASSERT_TRUE(panel->m_bg1 && panel->m_bg2);
    EXPECT_TRUE(panel->m_bg1->sceneObject()->activeSelf());
    EXPECT_FALSE(panel->m_bg2->sceneObject()->activeSelf());
    // A raid type above 0 replaces the stage picture by "hard", but the label still carries the
    // stage number. The sprite is named after the part behind the slash: "BgTextures/map2" gives
    // "map2".
    const std::string picture =
        GetParam().raidType > 0 ? "BgTextures/hard" : "BgTextures/map" + std::to_string(GetParam().image);
    Sprite* sprite = panel->m_bg1->sprite();
    ASSERT_NE(sprite, nullptr) << "no sprite for " << picture;
    EXPECT_EQ(sprite->name(), picture.substr(picture.find('/') + 1));
    ASSERT_NE(sprite->texture(), nullptr);
    EXPECT_EQ(sprite->texture()->width(), 54);
    EXPECT_EQ(sprite->texture()->height(), 96);
    EXPECT_FALSE(log.contains("no picture"));
}

// Stage numbers wrap over five pictures: 7 gives 2, 5 stays 5, and 0 gives 5. The last case has
// raid type 1, so it shows the hard picture while its label reads "Stage 3".
INSTANTIATE_TEST_SUITE_P(Stages, LoadingScreenTest,
                         ::testing::Values(StageCase{1, 0, 1}, StageCase{7, 0, 2}, StageCase{5, 0, 5},
                                           StageCase{0, 0, 5}, StageCase{3, 1, 3}));

TEST_F(UpdateFlowPanelsTest, ProgressNoteAndVersionAppearOnFirstUse) {
    auto* panel = objectCast<GameLoadPanel>(manager->LoadPanel());
    ASSERT_NE(panel, nullptr);
    // The slider and the version label do not exist until the first SetProcess() and SetVersion()
    // calls create them.
    EXPECT_EQ(panel->transform()->find("Slider"), nullptr);
    EXPECT_EQ(panel->transform()->find("Version"), nullptr);
    panel->SetProcess(0.25f);
    ASSERT_TRUE(panel->m_process);
    EXPECT_FLOAT_EQ(panel->m_process->value(), 0.25f);
    // A negative value ends up as 0 here and the bar stays. UpdatePanel, tested at the end, hides
    // its bar instead.
    panel->SetProcess(-1);
    EXPECT_FLOAT_EQ(panel->m_process->value(), 0.0f);
    panel->SetNote("hello");
    ASSERT_TRUE(panel->m_noteText);
    EXPECT_EQ(panel->m_noteText->text(), "hello");
    // Version 0 still creates the label but leaves it empty, without the "resv:" prefix.
    panel->SetVersion(0);
    ASSERT_TRUE(panel->m_versionText);
    EXPECT_EQ(panel->m_versionText->text(), "");
    panel->SetVersion(12);
    EXPECT_EQ(panel->m_versionText->text(), "resv:12");
    Transform* version = panel->transform()->find("Version");
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->sceneObject()->activeSelf());
    EXPECT_EQ(version->sceneObject()->rectTransform()->anchoredPosition(), Vector2(0, 0));
}

TEST_F(UpdateFlowPanelsTest, OnATallScreenTheVersionSitsHigher) {
    // The resolution is changed before the panel loads. At 1080 by 2400 the label sits at y 80,
    // where the test above finds 0.
    engine->screen().setResolution(1080, 2400);
    auto* panel = objectCast<GameLoadPanel>(manager->LoadPanel());
    ASSERT_NE(panel, nullptr);
    panel->SetVersion(3);
    Transform* version = panel->transform()->find("Version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->sceneObject()->rectTransform()->anchoredPosition(), Vector2(0, 80));
}

TEST_F(UpdateFlowPanelsTest, ASecondLoadingScreenIsReported) {
    ASSERT_NE(manager->LoadPanel(), nullptr);
    SceneObject* other = SceneObject::create("Other", true);
    other->addComponent<GameLoadPanel>();
    EXPECT_TRUE(log.contains(LogLevel::Error, "GameLoadPanel is exited"));
    // The first screen still exists at this point, yet the manager's reference ends up empty: the
    // second screen had taken it over, and its removal cleared it.
    other->world().destroyImmediate(other);
    EXPECT_FALSE(manager->_loadPanel.alive()) << "the newer screen registered and unregistered";
}

TEST_F(UpdateFlowPanelsTest, TheWaitOverlayShowsItsSpinnerLateAndGivesUp) {
    SceneObject* overlay = SceneObject::create("Wait", true);
    SceneObject* spinner = SceneObject::create("Spinner", true);
    spinner->transform()->setParent(overlay->transform());
    // The overlay is inactive while the component is added and m_image is set, so the activation
    // that follows finds the spinner in place.
    overlay->setActive(false);
    auto* wait = overlay->addComponent<Game::HttpWaitPanel>();
    wait->m_image = spinner;
    overlay->setActive(true);
    EXPECT_FALSE(spinner->activeSelf());
    const double dt = 0.1;
    double t = 0;
    auto runTo = [&](double until) {
        // Repeated adding of 0.1 drifts (eight steps give 0.7999999999999999), and the small
        // tolerance keeps that from causing an extra step.
        while (t + 1e-9 < until) {
            engine->step(dt);
            t += dt;
        }
    };
    // The checks sit on both sides of each delay rather than on it: the spinner appears between
    // 0.3 and 0.7 seconds, the overlay closes between 5.3 and 5.8.
    runTo(0.3);
    EXPECT_FALSE(spinner->activeSelf());
    runTo(0.7);
    EXPECT_TRUE(spinner->activeSelf());
    EXPECT_TRUE(overlay->activeSelf());
    runTo(5.3);
    EXPECT_TRUE(overlay->activeSelf());
    runTo(5.8);
    EXPECT_FALSE(overlay->activeSelf());
    overlay->setActive(true);  // shown again: the delays start over
    EXPECT_FALSE(spinner->activeSelf());
}

TEST_F(UpdateFlowPanelsTest, TheSecondProgressPanelStartsHidden) {
    SceneObject* root = SceneObject::create("UpdatePanel", true);
    auto make = [&](const char* name) {
        SceneObject* o = SceneObject::create(name, true);
        o->transform()->setParent(root->transform());
        return o;
    };
    Slider* bar = make("bar")->addComponent<Slider>();
    Text* note = make("note")->addComponent<Text>();
    Text* version = make("version")->addComponent<Text>();
    note->setText("old");
    // The fields are wired while the root is inactive, so they are set when awake() runs below. It
    // hides the bar and the note and clears the text "old".
    root->setActive(false);
    auto* panel = root->addComponent<Game::UpdatePanel>();
    panel->m_process = bar;
    panel->m_noteText = note;
    panel->m_versionText = version;
    root->setActive(true);
    panel->awake();
    EXPECT_FALSE(bar->sceneObject()->activeSelf());
    EXPECT_FALSE(note->sceneObject()->activeSelf());
    EXPECT_EQ(note->text(), "");
    panel->SetProcess(0.5f);
    EXPECT_TRUE(bar->sceneObject()->activeSelf());
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    // Any later SetProcess() with a value in range would have to show the bar again, as the 0.5
    // call did after awake() had hidden it.
    panel->SetProcess(-0.1f);
    EXPECT_FALSE(bar->sceneObject()->activeSelf());
    panel->SetNote("n");
    panel->SetVersion("v");
    EXPECT_TRUE(note->sceneObject()->activeSelf());
    EXPECT_EQ(version->text(), "v");
}

}  // namespace
}  // namespace fern::host::test
