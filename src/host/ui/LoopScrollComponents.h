#pragma once

namespace fern::host {

// Makes LoopScrollView.LoopScroll and LoopScrollView.LoopScrollItem known to scenes, templates, clones and
// AddComponent by name, with their fields. Safe to call more than once.
void registerLoopScrollComponents();

}  // namespace fern::host
