#pragma once

namespace fern {

class ShaderRegistry;

// Declares the shaders every render system knows from the start: the full-screen effects the game's
// components look up by name. Their programs are the device's business; the declaration fixes the name, the
// properties with their defaults and the pass count that materials and blits are checked against.
void registerBuiltinShaders(ShaderRegistry& shaders);

}  // namespace fern
