#pragma once

#include <cstddef>
#include <vector>

namespace fern::host {

// A stable top-down merge sort with the caller's order: func(a, b) is true when a must come after b. Not
// visible to scripts.
class CxSort {
public:
    template <class T, class F>
    static void Sort(std::vector<T>& list, F func) {
        if (list.size() < 2) return;
        std::vector<T> buffer(list.size());
        sortRange(list, buffer, 0, list.size(), func);
    }

private:
    // Sorts [start, end).
    template <class T, class F>
    static void sortRange(std::vector<T>& list, std::vector<T>& buffer, size_t start, size_t end, F& func) {
        if (end - start < 2) return;
        const size_t mid = start + (end - start) / 2;
        sortRange(list, buffer, start, mid, func);
        sortRange(list, buffer, mid, end, func);
        size_t left = start, right = mid, out = start;
        while (left < mid && right < end) {
            // The right item goes first only when the left one must come after it: equal items keep their
            // order.
            if (func(list[left], list[right]))
                buffer[out++] = list[right++];
            else
                buffer[out++] = list[left++];
        }
        while (left < mid)
            buffer[out++] = list[left++];
        while (right < end)
            buffer[out++] = list[right++];
        for (size_t i = start; i < end; ++i)
            list[i] = buffer[i];
    }
};

}  // namespace fern::host
