#pragma once

#include <string>

namespace fern::host {

// The hardware facts the performance probe weighs. On a phone they come from the device; this host runs on
// desktops that play a phone's part, so each fact is a setting ("device_model", "graphics_memory_mb",
// "graphics_shader_level", "system_memory_mb", "processor_count", "processor_frequency_mhz") and, where the
// setting is absent, what this machine reports (0 or empty when it reports nothing).
struct DeviceFacts {
    int graphicsMemorySize = 0;  // MB
    int graphicsShaderLevel = 0;
    int systemMemorySize = 0;  // MB
    int processorCount = 0;
    int processorFrequency = 0;  // MHz
    std::string deviceModel;

    static DeviceFacts read();
};

}  // namespace fern::host
