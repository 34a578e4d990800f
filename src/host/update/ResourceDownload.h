#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "host/update/FilesConfig.h"

namespace fern::host::Game {

// The slowest transfer a download may keep up: below `minimumRate` bytes a second, averaged over
// `rateWindow` seconds, it fails and is retried like any other failure. A phone on a bad mobile network
// still reaches the defaults; a server that trickles a byte at a time does not.
struct DownloadLimits {
    double minimumRate = 512;
    double rateWindow = 30;
    // The settings "download_min_rate" and "download_min_rate_window".
    static DownloadLimits fromSettings();
};

// What became of one file.
struct DownloadOutcome {
    enum class Failure { None, Refused, Transfer, Size, Hash, Store };
    Failure failure = Failure::None;
    int status = 0;  // the HTTP status, 0 without an answer
    std::string error;
    std::uint64_t received = 0;  // bytes of the file at the end (those taken from the partial file included)
    std::uint64_t resumedFrom = 0;  // bytes the partial file of an earlier attempt held at the start
    std::uint64_t transferred = 0;  // body bytes that came over the network for this attempt
    bool ok() const { return failure == Failure::None; }
};

// Fetches `source` into `target` for a manifest node. The body goes to the partial file beside the target
// (partialDownloadPath) as it arrives, so memory stays small whatever the server sends. A transfer that stops
// part-way leaves its bytes there, across restarts too, and the next attempt asks only for the rest (an HTTP
// range request). A server that answers with the whole file (200) is taken from its first byte; bytes that
// turn out not to be the file's (a failed check after a resumed transfer, a range answer that does not
// continue the partial file, 416) are dropped for one whole download. The transfer stops as soon as more
// bytes arrive than the node's size, or the rate stays below the minimum; only a file of exactly the node's
// size and MD5 replaces the target, in one rename. A node without a size (0) is held to the setting
// "web_max_answer_bytes" and is never resumed. `progress` hears the bytes of the file stored so far once per
// frame.
// ".<name>.tmp-resume" beside the target: a host-owned name (no manifest can target it).
std::filesystem::path partialDownloadPath(const std::filesystem::path& target);

Routine downloadFile(std::string source, std::filesystem::path target, Update_1_2::FilesConfig::NodePtr node,
                     DownloadLimits limits, std::function<void(std::uint64_t)> progress, DownloadOutcome& outcome);

// The one download loop of the host, shared by the start-up update (required files) and the resource
// manager's background download (the rest). It takes nodes from the front of `queue` one at a time (the
// queue may be reordered between files; with a concurrency above one, the files behind the front are
// fetched ahead), downloads each with downloadFile into `folder`, and tells the
// caller through the hooks. Hooks may call scripts, and a script may destroy `owner`: after each hook the
// loop ends at once, touching nothing, when the owner is gone.
struct DownloadHooks {
    using NodePtr = Update_1_2::FilesConfig::NodePtr;
    std::function<void(const NodePtr&, const std::string& source, const std::string& target)> started;
    std::function<void(const NodePtr&, std::uint64_t received)> progress;
    // The file replaced its target: record it (position, manifest). The loop waits for the routine. With
    // `moreReady` the next file is here or on its way (fetched ahead): the record may leave the disk to a
    // later record, which saves them all, so that a run of small files costs no frames each. The manifest on
    // the disk still never lists a file before it is in place.
    std::function<Routine(const NodePtr&, bool moreReady)> stored;
    std::function<void(const NodePtr&, const DownloadOutcome&)> failed;
    // The wait after a failure is over and the next file is about to start.
    std::function<void(const NodePtr&)> retrying;
};

struct DownloadPolicy {
    // With a delay, a failed file goes to the end of the queue and the loop waits this long (scaled seconds)
    // before the next file, without limit; without one, the first failure ends the run (its user decides).
    std::optional<double> retryDelay;
    // A wait before each file (development builds of the background download).
    double startDelay = 0;
    // Files in flight at once (0: the setting "download_concurrency", default 1). The files behind the front
    // are fetched ahead into their partial files; each is still checked, stored, recorded and reported in
    // queue order, one after the other, exactly as with one.
    int concurrency = 0;
};

inline constexpr int kMaxDownloadConcurrency = 16;
// The setting "download_concurrency", clamped to 1..kMaxDownloadConcurrency.
int downloadConcurrency();

struct DownloadRunResult {
    bool complete = false;         // every file of the queue was stored
    DownloadOutcome lastFailure;   // the failure that ended the run, when one did
};

Routine runDownloads(Ref<Component> owner, std::vector<Update_1_2::FilesConfig::NodePtr>& queue,
                     std::string assetsUrl, std::filesystem::path folder, DownloadHooks hooks,
                     DownloadPolicy policy, DownloadRunResult& result);

}  // namespace fern::host::Game
