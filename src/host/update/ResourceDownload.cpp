#include "host/update/ResourceDownload.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "engine/core/AsciiCase.h"
#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/WebRequest.h"
#include "host/update/Md5Stream.h"

namespace fern::host::Game {

using Update_1_2::FilesConfig;

DownloadLimits DownloadLimits::fromSettings() {
    DownloadLimits limits;
    if (Engine* engine = Engine::current()) {
        limits.minimumRate = engine->settings().getDouble("download_min_rate", limits.minimumRate);
        limits.rateWindow = engine->settings().getDouble("download_min_rate_window", limits.rateWindow);
    }
    return limits;
}

// The body's way to the disk, hashed on the way. Shared with the request's sink. (Not file-local: it lives in
// a coroutine frame.)
struct DownloadBodyStore {
    AtomicFileWriter file;
    Md5Stream md5;
};

Routine downloadFile(std::string source, std::filesystem::path target, FilesConfig::NodePtr node,
                     DownloadLimits limits, std::function<void(std::uint64_t)> progress, DownloadOutcome& outcome) {
    outcome = DownloadOutcome{};
    auto store = std::make_shared<DownloadBodyStore>();
    std::string error;
    if (!ensureDirectory(target.parent_path(), &error) || !store->file.open(target, &error)) {
        outcome.failure = DownloadOutcome::Failure::Store;
        outcome.error = error;
        co_return;
    }

    auto request = WebRequest::get(source);
    // More bytes than the manifest allows can never be the file: the transfer stops at the first one.
    if (node->size > 0) request->setMaxBodyBytes(static_cast<std::uint64_t>(node->size));
    request->setMinimumRate(limits.minimumRate, limits.rateWindow);
    request->setBodySink([store](std::span<const std::uint8_t> chunk, std::string& sinkError) {
        store->md5.add(chunk);
        return store->file.write(chunk, &sinkError);
    });
    request->send();
    while (!request->isDone()) {
        co_await endOfFrame();
        if (progress) progress(request->bytesReceived());
        if (!request->isDone()) co_await nextFrame();
    }

    outcome.status = request->status();
    outcome.received = request->bytesReceived();
    if (!request->error().empty()) {
        outcome.failure = DownloadOutcome::Failure::Transfer;
        outcome.error = source + ": " + request->error();
    } else if (outcome.received == 0) {
        outcome.failure = DownloadOutcome::Failure::Transfer;
        outcome.error = "no bytes received for " + source;
    } else if (node->size > 0 && outcome.received != static_cast<std::uint64_t>(node->size)) {
        outcome.failure = DownloadOutcome::Failure::Size;
        outcome.error = source + ": received " + std::to_string(outcome.received) + " bytes, the manifest says " +
                        std::to_string(node->size);
    } else if (const std::string got = store->md5.hexDigest(); got != asciiLower(node->hash)) {
        outcome.failure = DownloadOutcome::Failure::Hash;
        outcome.error = source + ": MD5 " + got + " does not match the manifest's " + node->hash;
    } else if (!store->file.commit(&error)) {
        outcome.failure = DownloadOutcome::Failure::Store;
        outcome.error = error;
    }
    // A failed download leaves the target as it was; the temporary file goes with the store.
    store->file.abandon();
}

Routine runDownloads(Ref<Component> owner, std::vector<FilesConfig::NodePtr>& queue, std::string assetsUrl,
                     std::filesystem::path folder, DownloadHooks hooks, DownloadPolicy policy,
                     DownloadRunResult& result) {
    result = DownloadRunResult{};
    const DownloadLimits limits = DownloadLimits::fromSettings();
    while (!queue.empty()) {
        FilesConfig::NodePtr node = queue.front();
        queue.erase(queue.begin());
        const std::string source = assetsUrl + node->HashFileName();
        // The manifest refuses such names when it is read; a node changed afterwards is refused here.
        const bool storable = FilesConfig::StorableFileName(node->fileName);
        const std::string target = storable ? (folder / node->fileName).string() : std::string();
        if (hooks.started) hooks.started(node, source, target);
        if (!owner.alive()) co_return;

        DownloadOutcome outcome;
        if (!storable) {
            outcome.failure = DownloadOutcome::Failure::Refused;
            outcome.error = "refused the file node \"" + node->fileName +
                            "\": its name could leave the writable folder or names one of the host's own files";
        } else {
            if (policy.startDelay > 0) co_await seconds(policy.startDelay);
            std::function<void(std::uint64_t)> progress;
            if (hooks.progress) progress = std::bind_front(hooks.progress, node);
            co_await downloadFile(source, target, node, limits, std::move(progress), outcome);
        }

        if (outcome.ok()) {
            if (hooks.stored) co_await hooks.stored(node);
            if (!owner.alive()) co_return;
            continue;
        }
        // A refused node can never succeed: it is dropped, not retried.
        const bool requeue = policy.retryDelay && outcome.failure != DownloadOutcome::Failure::Refused;
        if (requeue) queue.push_back(node);
        if (hooks.failed) hooks.failed(node, outcome);
        if (!owner.alive()) co_return;
        if (!policy.retryDelay) {
            result.lastFailure = std::move(outcome);
            co_return;
        }
        if (!requeue) continue;
        co_await seconds(*policy.retryDelay);
        if (hooks.retrying) hooks.retrying(node);
        if (!owner.alive()) co_return;
    }
    result.complete = true;
}

}  // namespace fern::host::Game
