#pragma once

namespace fern {

class Resources;

// Makes fonts loadable as built-in resources, so that scenes and templates can name them ({"res":
// "Fonts/DejaVuSans"}) and code can call resources.load<Font>("Fonts/DejaVuSans"). A font request for a path
// reads <path>.ttf or <path>.otf below the resources folder, else below the application data folder that
// holds it (where an application keeps fonts that are not resources of their own, Data/Fonts). Only requests
// for a font are answered: an untyped load of the same path still gives the file's bytes.
//
// Idempotent per Resources object: a second call on the same one adds nothing.
void addFontResources(Resources& resources);

}  // namespace fern
