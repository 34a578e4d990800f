#pragma once

namespace fern::host::LoopScrollView {

// The direction a recycling list runs in. The first two make a vertical list, the last two a horizontal one.
enum class ListDirType { TopToBottom = 0, BottomToTop = 1, LeftToRight = 2, RightToLeft = 3 };

inline bool isVertical(ListDirType type) {
    return type == ListDirType::TopToBottom || type == ListDirType::BottomToTop;
}

inline bool isKnown(ListDirType type) {
    return type >= ListDirType::TopToBottom && type <= ListDirType::RightToLeft;
}

}  // namespace fern::host::LoopScrollView
