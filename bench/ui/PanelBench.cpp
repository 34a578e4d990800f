// The panel manager's show and remove paths at scale: 1,000 panels shown (each a copy of a small UI template
// wrapped in its own canvas root), then taken away and destroyed at the end of the frame. Figures are per
// round of 1,000; items/s counts panels.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiComponents.h"
#include "host/ui/LayerRoot.h"
#include "host/ui/PanelComponents.h"
#include "host/ui/PanelConfig.h"
#include "host/ui/PanelManager.h"

namespace {

using fern::host::PanelConfig;
using fern::host::Game::PanelManager;

// A shop-like panel: a background, a title, two buttons with labels and an effect renderer.
constexpr const char* kPanel = R"({"format": 1, "objects": [{"name": "Panel", "components": [
    {"type": "RectTransform", "sizeDelta": [600, 800]}, {"type": "Image"}],
    "children": [
        {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Shop"}]},
        {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
         "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "Close", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
         "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "Glow", "components": [{"type": "SpriteRenderer", "sortingOrder": 3}]}]}]})";

std::string demoPanelManagerTemplate() {
    std::ifstream in(std::filesystem::path(FERN_SOURCE_DIR) /
                     "demo/Data/Resources/PanelManager.template.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An application folder of its own with the demo's manager template, an engine on the null device, the
// manager made and the panel template parsed.
class Fixture {
public:
    Fixture() : dir_(makeDir()), engine_(dir_), render_(engine_, std::make_unique<fern::NullDevice>()) {
        fern::registerUiComponents();
        fern::host::registerPanelComponents();
        std::string error;
        panel_ = fern::Template::parse(kPanel, "panel", "panel.template.json", error);
        manager_ = PanelManager::Instance();
        names_.reserve(1000);
        for (int i = 0; i < 1000; ++i)
            names_.push_back("Panel" + std::to_string(i));
    }
    ~Fixture() {
        PanelManager::UnInstance();
        engine_.step(1.0 / 30.0);
    }
    static std::filesystem::path makeDir() {
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("fern-bench-panels-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Data/Resources");
        std::ofstream(dir / "Data/Resources/PanelManager.template.json") << demoPanelManagerTemplate();
        return dir;
    }

    bool works() const { return manager_ && panel_; }
    PanelManager& manager() { return *manager_; }
    fern::Template* panel() { return panel_.get(); }
    const std::string& name(int i) const { return names_[static_cast<size_t>(i)]; }
    void endFrame() { engine_.step(1.0 / 30.0); }

    struct RemoveDir {
        std::filesystem::path dir;
        ~RemoveDir() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    };

private:
    std::filesystem::path dir_;
    RemoveDir cleanup_{dir_};
    fern::Engine engine_;
    fern::RenderSystem render_;
    std::unique_ptr<fern::Template> panel_;
    PanelManager* manager_ = nullptr;
    std::vector<std::string> names_;
};

// 1,000 panels over the seven clearable layers, then RemoveAllPanel(8) and the frame that empties the bin.
void BM_ShowThenRemoveAll(benchmark::State& state) {
    Fixture f;
    if (!f.works()) return state.SkipWithError("no panel manager");
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            f.manager().ShowPanel_PFB(f.panel(), i % PanelConfig::layer_topmsg, f.name(i));
        f.manager().RemoveAllPanel(PanelConfig::layer_count);
        f.endFrame();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ShowThenRemoveAll)->Arg(1000)->Unit(benchmark::kMillisecond);

// 1,000 panels on one layer removed one by one by name, newest first (each removal looks the name up and
// takes the node off the layer's list), then the frame that empties the bin.
void BM_ShowThenRemoveByName(benchmark::State& state) {
    Fixture f;
    if (!f.works()) return state.SkipWithError("no panel manager");
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            f.manager().ShowPanel_PFB(f.panel(), PanelConfig::layer_Panel2, f.name(i));
        for (int i = n - 1; i >= 0; --i)
            f.manager().RemovePanel(f.name(i));
        f.endFrame();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ShowThenRemoveByName)->Arg(1000)->Unit(benchmark::kMillisecond);

// 1,000 shows under one name: each replaces the panel shown before, which waits in the bin for the frame's
// end.
void BM_ReplaceByName(benchmark::State& state) {
    Fixture f;
    if (!f.works()) return state.SkipWithError("no panel manager");
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            f.manager().ShowPanel_PFB(f.panel(), PanelConfig::layer_Panel1, "Shop");
        f.endFrame();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReplaceByName)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
