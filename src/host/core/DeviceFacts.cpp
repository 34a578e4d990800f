/*
 * Collects hardware figures by pairing each numeric setting with a value measured on this machine
 * or a plain 0. The two machine helpers return 0 for anything they cannot read, and fact() chooses
 * between setting and measurement.
 */
#include "host/core/DeviceFacts.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <fstream>
#include <thread>

#include "engine/core/Engine.h"

namespace fern::host {

namespace {

int machineMemoryMb() {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying so that a 32-bit long cannot overflow: 4194304 pages of 4096
    // bytes give 16384 MB.
    long long mb = static_cast<long long>(pages) * pageSize / (1024 * 1024);
    return static_cast<int>(std::min<long long>(mb, INT_MAX));
}

int machineFrequencyMhz() {
    std::ifstream in("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    std::string text;
    if (!(in >> text)) return 0;
    long long khz = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), khz);
    if (ec != std::errc() || end != text.data() + text.size() || khz <= 0) return 0;
    // The kernel reports this figure in kHz, so 3600000 becomes 3600 MHz.
    return static_cast<int>(std::min<long long>(khz / 1000, INT_MAX));
}

// An empty setting counts as absent, so the settings files can list the key without a value.
int fact(const Settings& s, const char* key, int machine) {
    return s.get(key).empty() ? machine : s.getInt(key, machine);
}

}  // namespace

// Works without an engine too: the empty Settings then makes each numeric fact fall back. The
// machine values are computed even when a setting overrides them.
DeviceFacts DeviceFacts::read() {
    DeviceFacts facts;
    Engine* engine = Engine::current();
    Settings none;
    const Settings& s = engine ? engine->settings() : none;
    facts.graphicsMemorySize = fact(s, "graphics_memory_mb", 0);
    facts.graphicsShaderLevel = fact(s, "graphics_shader_level", 0);
    facts.systemMemorySize = fact(s, "system_memory_mb", machineMemoryMb());
    // hardware_concurrency() may return 0 when the count is unknown.
    facts.processorCount = fact(s, "processor_count", static_cast<int>(std::thread::hardware_concurrency()));
    facts.processorFrequency = fact(s, "processor_frequency_mhz", machineFrequencyMhz());
    facts.deviceModel = s.get("device_model");
    return facts;
}

}  // namespace fern::host
