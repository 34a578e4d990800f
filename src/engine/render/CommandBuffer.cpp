/*
 * Records rendering commands as plain data and replays them later in the order they were recorded.
 * The recording methods append a Command each and check nothing; identifiers and temporary names
 * are resolved during replay, against the state that earlier commands left behind. execute creates
 * a CommandRun, which holds that state (borrowed temporaries, active colour targets, separate
 * depth target), and feeds it the commands one by one. A command that cannot be carried out logs a
 * warning and is skipped, and the rest still run.
 */
#include "engine/render/CommandBuffer.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"

namespace fern {

// The request is only noted here. The texture is borrowed during replay, so each execute borrows
// its own.
void CommandBuffer::getTemporaryRT(std::string_view name, int width, int height, int depthBits,
                                   FilterMode filter, RenderTextureFormat format) {
    Command c;
    c.op = Command::Op::GetTemporary;
    c.name = name;
    c.width = width;
    c.height = height;
    c.depthBits = depthBits;
    c.filter = filter;
    c.format = format;
    commands_.push_back(std::move(c));
}

void CommandBuffer::releaseTemporaryRT(std::string_view name) {
    Command c;
    c.op = Command::Op::ReleaseTemporary;
    c.name = name;
    commands_.push_back(std::move(c));
}

// Leaves separateDepth false, which makes the replay drop a depth target set by an earlier
// command.
void CommandBuffer::setRenderTarget(RenderTargetIdentifier target) {
    Command c;
    c.op = Command::Op::SetRenderTarget;
    c.targets.push_back(std::move(target));
    commands_.push_back(std::move(c));
}

// An empty colour list is accepted: the replay then changes the depth target and keeps the colour
// targets as they were.
void CommandBuffer::setRenderTarget(std::vector<RenderTargetIdentifier> colors, RenderTargetIdentifier depth) {
    Command c;
    c.op = Command::Op::SetRenderTarget;
    c.targets = std::move(colors);
    c.depth = std::move(depth);
    c.separateDepth = true;
    commands_.push_back(std::move(c));
}

// Carries no target of its own; it clears whatever colour targets are active when the replay
// reaches it.
void CommandBuffer::clearRenderTarget(bool clearDepth, bool clearColor, Color color) {
    Command c;
    c.op = Command::Op::Clear;
    c.clearDepth = clearDepth;
    c.clearColor = clearColor;
    c.color = color;
    commands_.push_back(std::move(c));
}

// The order in targets matters: the replay reads index 0 as the source and index 1 as the
// destination.
void CommandBuffer::blit(RenderTargetIdentifier source, RenderTargetIdentifier destination, Material* material,
                         int pass) {
    Command c;
    c.op = Command::Op::Blit;
    c.targets = {std::move(source), std::move(destination)};
    c.material = material;
    c.pass = pass;
    commands_.push_back(std::move(c));
}

void CommandBuffer::setGlobalTexture(std::string_view name, RenderTargetIdentifier texture) {
    Command c;
    c.op = Command::Op::SetGlobalTexture;
    c.name = name;
    c.targets.push_back(std::move(texture));
    commands_.push_back(std::move(c));
}

// A null mesh or material is caught at replay, not here. The pass must name one pass, since
// Graphics::drawMesh refuses the -1 that blit accepts.
void CommandBuffer::drawMesh(Mesh* mesh, Material* material, int pass) {
    Command c;
    c.op = Command::Op::DrawMesh;
    c.mesh = mesh;
    c.material = material;
    c.pass = pass;
    commands_.push_back(std::move(c));
}

namespace {

// The state of one run of a command buffer.
class CommandRun {
public:
    // The camera's image starts out active, so a clear or draw recorded before any setRenderTarget
    // lands there. The name is held by reference and must outlive the run.
    CommandRun(RenderSystem& system, RenderTexture* cameraImage, const std::string& bufferName)
        : system_(system), cameraImage_(cameraImage), bufferName_(bufferName) {
        active_.push_back(cameraImage);
    }
    // Returns what the buffer did not release itself. Released entries have already left the list,
    // so nothing goes back to the pool twice.
    ~CommandRun() {
        for (auto& [name, texture] : temporaries_)
            system_.temporaries().release(texture);
    }

    // Null with `ok` false when the identifier names nothing; the screen is null with `ok` true.
    RenderTexture* renderTexture(const RenderTargetIdentifier& id, bool& ok) {
        ok = true;
        switch (id.kind) {
            case RenderTargetIdentifier::Kind::CameraTarget: return cameraImage_;
            // With several colour targets active, this means the first one. The list has an
            // element at all times: the constructor adds one and SetRenderTarget never installs an
            // empty list.
            case RenderTargetIdentifier::Kind::CurrentActive: return active_.front();
            case RenderTargetIdentifier::Kind::Temporary:
                for (auto& [name, texture] : temporaries_)
                    if (name == id.name) return texture;
                break;
            case RenderTargetIdentifier::Kind::Texture:
                // Only a RenderTexture can be drawn into, so any other texture falls through to
                // the failure below.
                if (auto* rt = objectCast<RenderTexture>(id.texture.get())) return rt;
                break;
        }
        ok = false;
        return nullptr;
    }
    // Resolves an identifier for reading, so a plain Texture is accepted here although
    // renderTexture refuses it.
    Texture* texture(const RenderTargetIdentifier& id) {
        if (id.kind == RenderTargetIdentifier::Kind::Texture) return id.texture.get();
        bool ok = false;
        RenderTexture* rt = renderTexture(id, ok);
        return rt;
    }

    void run(const CommandBuffer::Command& c) {
        using Op = CommandBuffer::Command::Op;
        switch (c.op) {
            case Op::GetTemporary: {
                // Asking for a name again replaces its texture: the old one goes back to the pool
                // first, which keeps names unique in the list. If the new request then fails, the
                // name stays unbound.
                release(c.name);
                RenderTexture* t = system_.temporaries().get(c.width, c.height, c.depthBits, c.format);
                if (!t) {
                    warn("cannot make the temporary '" + c.name + "'");
                    return;
                }
                // The pool is not told the filter, so it is set after each borrow.
                t->setFilterMode(c.filter);
                temporaries_.emplace_back(c.name, t);
                return;
            }
            case Op::ReleaseTemporary: release(c.name); return;
            case Op::SetRenderTarget: {
                // Collected apart from active_, so an identifier that names nothing leaves the
                // previous targets in place.
                std::vector<RenderTexture*> targets;
                for (const RenderTargetIdentifier& id : c.targets) {
                    bool ok = false;
                    RenderTexture* t = renderTexture(id, ok);
                    if (!ok) return warn("a render target names nothing");
                    // A null entry is legitimate here and stands for the screen; only `ok` tells
                    // it from a failure.
                    targets.push_back(t);
                }
                depth_ = nullptr;
                if (c.separateDepth) {
                    bool ok = false;
                    depth_ = renderTexture(c.depth, ok);
                    if (!ok) return warn("the depth target names nothing");
                }
                // Skipping an empty list keeps active_.front() valid for CurrentActive.
                if (!targets.empty()) active_ = std::move(targets);
                return;
            }
            case Op::Clear:
                for (RenderTexture* t : active_)
                    Graphics::clearRenderTarget(t, c.clearDepth, c.clearColor, c.color);
                return;
            case Op::Blit: {
                bool ok = false;
                RenderTexture* destination = renderTexture(c.targets[1], ok);
                if (!ok) return warn("a blit's destination names nothing");
                // A blit goes straight to its destination and leaves the active targets unchanged
                // for the commands after it.
                Graphics::blit(texture(c.targets[0]), destination, c.material.get(), c.pass);
                return;
            }
            case Op::SetGlobalTexture: system_.shaderGlobals().set(c.name, Ref<Texture>(texture(c.targets[0]))); return;
            case Op::DrawMesh:
                if (!c.mesh || !c.material) return warn("a mesh draw lost its mesh or material");
                Graphics::drawMesh(*c.mesh, *c.material, c.pass, active_, depth_);
                return;
        }
    }

private:
    // Gives the named temporary back and forgets it; an unknown name does nothing. Returning right
    // after the erase matters because the erase invalidates the iterator, and one match is enough
    // as names are unique.
    void release(const std::string& name) {
        for (auto it = temporaries_.begin(); it != temporaries_.end(); ++it) {
            if (it->first != name) continue;
            system_.temporaries().release(it->second);
            temporaries_.erase(it);
            return;
        }
    }
    void warn(const std::string& what) { Log::warning("CommandBuffer '" + bufferName_ + "': " + what); }

    RenderSystem& system_;
    RenderTexture* cameraImage_;
    const std::string& bufferName_;
    std::vector<std::pair<std::string, RenderTexture*>> temporaries_;
    // Colour targets for Clear and DrawMesh, not owned; null stands for the screen.
    std::vector<RenderTexture*> active_;
    RenderTexture* depth_ = nullptr;
};

}  // namespace

// The commands stay recorded, so the buffer can run again until clear() is called. Nothing may
// record into it during the loop, because growing commands_ would invalidate the iteration.
void CommandBuffer::execute(RenderTexture* cameraImage) const {
    RenderSystem* system = RenderSystem::current();
    if (!system) {
        Log::error("CommandBuffer '" + name() + "': no render device");
        return;
    }
    // Its destructor hands leftover temporaries back when this scope ends, after the last command.
    CommandRun run(*system, cameraImage, name());
    for (const Command& c : commands_)
        run.run(c);
}

}  // namespace fern
