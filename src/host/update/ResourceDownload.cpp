#include "host/update/ResourceDownload.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/AsciiCase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/WebRequest.h"
#include "host/update/ContentRange.h"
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

namespace {

constexpr std::string_view kPartialMark = ".tmp-resume";

// Feeds the bytes already in the partial file to the hash; false when they cannot be read.
bool hashPartial(const std::filesystem::path& path, std::uint64_t bytes, Md5Stream& md5) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> buffer(64 * 1024);
    while (bytes > 0 && in) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, buffer.size()));
        in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(n));
        if (static_cast<std::size_t>(in.gcount()) != n) return false;
        md5.add({buffer.data(), n});
        bytes -= n;
    }
    return bytes == 0;
}

void markStoreFailure(DownloadOutcome& outcome, const std::string& why) {
    outcome.failure = DownloadOutcome::Failure::Store;
    outcome.error = why;
}

}  // namespace

std::filesystem::path partialDownloadPath(const std::filesystem::path& target) {
    // The ".<name>.tmp-" shape makes it one of the host's own names, which no manifest can target, and one
    // that the start-up sweep of dead writers' temporaries leaves alone (it names no process).
    return target.parent_path() / ("." + target.filename().string() + std::string(kPartialMark));
}

// The body's way to the disk, hashed on the way. Shared with the request's sink. (Not file-local: it lives in
// a coroutine frame.)
struct DownloadBodyStore {
    AtomicFileWriter file;
    Md5Stream md5;
    std::uint64_t offset = 0;   // bytes of the file that were there before this answer's body
    bool checked = false;       // the answer's form was checked at its first body bytes
    bool rangeRefused = false;  // a partial answer that does not continue the partial file
    bool oversized = false;     // more bytes came than the file has: the answer is not the file
    bool hashing = true;        // a prefetch leaves the hash to the download that takes the file over
    // Empties the partial file and the hash: the next bytes are the file's first.
    bool restart(std::string* error) {
        md5.reset();
        offset = 0;
        return file.restart(error);
    }
};

// Sends the request for what `store`'s partial file still lacks: the rest from its size with a range request,
// or the whole file. The body goes into the partial file as it arrives: a whole answer (200) starts the file
// again, a range answer must continue exactly where the partial file ends, an error page is dropped, and more
// bytes than the file has stop the transfer.
std::unique_ptr<WebRequest> startPartialTransfer(std::shared_ptr<DownloadBodyStore> store,
                                                 const std::string& source, std::uint64_t size,
                                                 const DownloadLimits& limits) {
    store->checked = false;
    store->rangeRefused = false;
    store->oversized = false;
    auto request = WebRequest::get(source);
    if (store->offset > 0) request->setRequestHeader("Range", "bytes=" + std::to_string(store->offset) + "-");
    // More bytes than the manifest allows can never be the file: the transfer stops at the first one.
    if (size > 0) request->setMaxBodyBytes(size);
    request->setMinimumRate(limits.minimumRate, limits.rateWindow);
    WebRequest* answer = request.get();
    request->setBodySink([store, answer, size](std::span<const std::uint8_t> chunk, std::string& sinkError) {
        const int status = answer->status();
        // An error page is not the file: the partial file keeps its bytes.
        if (status >= 300) return true;
        if (!store->checked) {
            store->checked = true;
            if (status == 206) {
                if (store->offset == 0 ||
                    !contentRangeContinues(answer->responseHeader("Content-Range").value_or(""),
                                           store->offset, size)) {
                    store->rangeRefused = true;
                    sinkError = "the server's partial answer does not continue the partial file";
                    return false;
                }
            } else if (store->offset > 0 && answer->responseHeader("Content-Range")) {
                // A part of the file under a whole answer's status (a broken proxy or server): not usable.
                store->rangeRefused = true;
                sinkError = "the server answered the range request with a part of the file under status " +
                            std::to_string(status);
                return false;
            } else if (store->offset > 0 && !store->restart(&sinkError)) {
                return false;  // the whole file came instead of the rest, and it cannot start over
            }
        }
        if (size > 0 && store->file.size() + chunk.size() > size) {
            store->oversized = true;
            sinkError = "the answer is larger than " + std::to_string(size) + " bytes";
            return false;
        }
        if (store->hashing) store->md5.add(chunk);
        return store->file.write(chunk, &sinkError);
    });
    request->send();
    return request;
}

Routine downloadFile(std::string source, std::filesystem::path target, FilesConfig::NodePtr node,
                     DownloadLimits limits, std::function<void(std::uint64_t)> progress, DownloadOutcome& outcome) {
    outcome = DownloadOutcome{};
    auto store = std::make_shared<DownloadBodyStore>();
    std::string error;
    const std::uint64_t size = node->size > 0 ? static_cast<std::uint64_t>(node->size) : 0;
    if (!ensureDirectory(target.parent_path(), &error) ||
        !store->file.openResumable(target, partialDownloadPath(target), &error)) {
        markStoreFailure(outcome, error);
        co_return;
    }
    // The bytes a cut-off transfer left continue where they stopped; a file of unknown size, or more bytes
    // than the file has, or bytes that cannot be read, start again.
    store->offset = store->file.size();
    if (store->offset > 0 && (size == 0 || store->offset > size ||
                              !hashPartial(partialDownloadPath(target), store->offset, store->md5))) {
        if (!store->restart(&error)) {
            markStoreFailure(outcome, error);
            co_return;
        }
    }
    outcome.resumedFrom = store->offset;
    if (store->offset > 0)
        Log::info("download: " + target.filename().string() + " continues from byte " +
                  std::to_string(store->offset) + " of " + std::to_string(size));

    // At most two passes: one that continues the partial file, and a whole download when its bytes turn out
    // not to be the file's (or the server answers the range wrongly).
    for (int pass = 0; pass < 2; ++pass) {
        const std::uint64_t offset = store->offset;
        std::unique_ptr<WebRequest> request;
        if (offset == 0 || offset < size) {
            request = startPartialTransfer(store, source, size, limits);
            while (!request->isDone()) {
                co_await endOfFrame();
                if (progress) progress(store->file.size());
                if (!request->isDone()) co_await nextFrame();
            }
            outcome.status = request->status();
            outcome.transferred += request->bytesReceived();
        }
        outcome.received = store->file.size();
        // A pass that asked for a range and did not end with the file gets one whole download after it,
        // whatever the server made of the range.
        const bool resumed = offset > 0;
        if (request && (store->rangeRefused || request->status() == 416)) {
            if (store->restart(&error)) continue;
            markStoreFailure(outcome, error);
            co_return;
        }
        if (request && !request->error().empty()) {
            outcome.failure = DownloadOutcome::Failure::Transfer;
            outcome.error = source + ": " + request->error();
            // The bytes of a cut-off transfer stay in the partial file for the next attempt; those of an
            // answer longer than the file are not the file's.
            if (store->oversized || request->exceededBodyLimit()) store->file.abandon();
            co_return;
        }
        if (outcome.received == 0) {
            outcome.failure = DownloadOutcome::Failure::Transfer;
            outcome.error = "no bytes received for " + source;
            co_return;
        }
        if (size > 0 && outcome.received != size) {
            if (resumed && store->restart(&error)) continue;
            outcome.failure = DownloadOutcome::Failure::Size;
            outcome.error = source + ": received " + std::to_string(outcome.received) +
                            " bytes, the manifest says " + std::to_string(size);
        } else if (const std::string got = store->md5.hexDigest(); got != asciiLower(node->hash)) {
            if (resumed && store->restart(&error)) continue;
            outcome.failure = DownloadOutcome::Failure::Hash;
            outcome.error = source + ": MD5 " + got + " does not match the manifest's " + node->hash;
        } else if (!store->file.commit(&error)) {
            markStoreFailure(outcome, error);
        }
        // A failed download leaves the target as it was; bytes that are not the file go with the store.
        store->file.abandon();
        co_return;
    }
    // Even the whole download was answered as a part of something else.
    outcome.failure = DownloadOutcome::Failure::Transfer;
    outcome.error = source + ": the server answers with parts of the file that do not fit together";
    store->file.abandon();
}

namespace {

// Files recorded at most between two records that wait for the manifest's save in a concurrent run (the
// records between them save in the background, spaced).
constexpr int kMaxRecordsPerSave = 256;

}  // namespace

int downloadConcurrency() {
    Engine* engine = Engine::current();
    const int wanted = engine ? engine->settings().getInt("download_concurrency", 1) : 1;
    return std::clamp(wanted, 1, kMaxDownloadConcurrency);
}

// The files behind the front of the queue, fetched into their partial files while the loop is busy with the
// front one. Each file's download in order then finds its bytes there (or continues them), checks and stores
// it: what the loop reports, and when, stays as without it. (Not file-local: it lives in a coroutine frame.)
class DownloadPrefetch {
public:
    DownloadPrefetch(std::size_t width, std::string assetsUrl, std::filesystem::path folder,
                     DownloadLimits limits)
        : width_(width), assetsUrl_(std::move(assetsUrl)), folder_(std::move(folder)), limits_(limits) {}

    // Keeps transfers going for the first files of `queue` (the files after `current`, the one downloading in
    // order) that still lack bytes: up to width in all, `current`'s own request counted unless it was fetched
    // ahead itself (then its bytes come from its partial file). A file is fetched ahead once per place in the
    // queue: a failure is left to its download in order.
    void fill(const std::vector<FilesConfig::NodePtr>& queue, const FilesConfig::NodePtr& current) {
        settle();
        const std::size_t own = tried_.count(current.get()) ? 0 : 1;
        const std::size_t reach = std::min(queue.size(), width_ * 4);
        for (std::size_t i = 0; i < reach && running_.size() + own < width_; ++i) {
            const FilesConfig::NodePtr& node = queue[i];
            if (node->size <= 0 || !FilesConfig::StorableFileName(node->fileName) ||
                !tried_.insert(node.get()).second)
                continue;
            const std::filesystem::path target = folder_ / node->fileName;
            auto store = std::make_shared<DownloadBodyStore>();
            store->hashing = false;
            std::string error;
            if (!ensureDirectory(target.parent_path(), &error) ||
                !store->file.openResumable(target, partialDownloadPath(target), &error))
                continue;
            store->offset = store->file.size();
            const auto size = static_cast<std::uint64_t>(node->size);
            if (store->offset >= size) continue;  // complete already, or not the file's: the download decides
            running_.push_back(
                {node, store, startPartialTransfer(store, assetsUrl_ + node->HashFileName(), size, limits_)});
        }
    }
    // Whether a transfer of the node is still writing its partial file.
    bool fetching(const FilesConfig::NodePtr& node) const {
        return std::any_of(running_.begin(), running_.end(),
                           [&](const Transfer& t) { return t.node == node && !t.request->isDone(); });
    }
    std::uint64_t storedBytes(const FilesConfig::NodePtr& node) const {
        for (const Transfer& t : running_)
            if (t.node == node) return t.store->file.size();
        return 0;
    }
    // Whether the node's bytes are all in its partial file, its fetch over: its download needs no frame.
    bool ready(const FilesConfig::NodePtr& node) const {
        if (node->size <= 0 || fetching(node) || !FilesConfig::StorableFileName(node->fileName)) return false;
        std::error_code ec;
        const auto size = std::filesystem::file_size(partialDownloadPath(folder_ / node->fileName), ec);
        return !ec && size == static_cast<std::uint64_t>(node->size);
    }
    // How the node's fetch ahead failed, as its download would have failed: the download in order reports
    // that instead of asking again, so a failure is heard as without the fetch ahead.
    std::optional<DownloadOutcome> takeFailure(const FilesConfig::NodePtr& node) {
        settle();
        auto it = failures_.find(node.get());
        if (it == failures_.end()) return std::nullopt;
        DownloadOutcome outcome = std::move(it->second);
        failures_.erase(it);
        return outcome;
    }
    // After a failed download in order, a later place in the queue may fetch the node ahead again.
    void forget(const FilesConfig::NodePtr& node) { tried_.erase(node.get()); }

private:
    struct Transfer {
        FilesConfig::NodePtr node;
        std::shared_ptr<DownloadBodyStore> store;
        std::unique_ptr<WebRequest> request;
    };
    // Ends the finished transfers, keeping their failures. An answer that did not fit the partial file (a
    // range it does not continue, 416) is no failure: the download in order starts the file again.
    void settle() {
        std::erase_if(running_, [this](Transfer& t) {
            if (!t.request->isDone()) return false;
            const WebRequest& request = *t.request;
            if (!request.error().empty() && !t.store->rangeRefused && request.status() != 416) {
                DownloadOutcome& outcome = failures_[t.node.get()];
                outcome.failure = DownloadOutcome::Failure::Transfer;
                outcome.status = request.status();
                outcome.error = assetsUrl_ + t.node->HashFileName() + ": " + request.error();
                outcome.resumedFrom = t.store->offset;
                outcome.transferred = request.bytesReceived();
                outcome.received = t.store->file.size();
                if (t.store->oversized || request.exceededBodyLimit()) t.store->file.abandon();
            }
            return true;
        });
    }
    std::size_t width_;
    std::string assetsUrl_;
    std::filesystem::path folder_;
    DownloadLimits limits_;
    std::vector<Transfer> running_;
    std::unordered_set<const FilesConfig::FileNode*> tried_;
    std::unordered_map<const FilesConfig::FileNode*, DownloadOutcome> failures_;
};

Routine runDownloads(Ref<Component> owner, std::vector<FilesConfig::NodePtr>& queue, std::string assetsUrl,
                     std::filesystem::path folder, DownloadHooks hooks, DownloadPolicy policy,
                     DownloadRunResult& result) {
    result = DownloadRunResult{};
    const DownloadLimits limits = DownloadLimits::fromSettings();
    const auto width =
        static_cast<std::size_t>(policy.concurrency > 0 ? policy.concurrency : downloadConcurrency());
    DownloadPrefetch prefetch(width, assetsUrl, folder, limits);
    int unsavedRecords = 0;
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
            // Each frame of the wait also keeps the transfers ahead going.
            std::function<void(std::uint64_t)> progress = [&](std::uint64_t received) {
                if (width > 1) prefetch.fill(queue, node);
                if (hooks.progress) hooks.progress(node, received);
            };
            if (width > 1) prefetch.fill(queue, node);
            while (prefetch.fetching(node)) {
                co_await endOfFrame();
                progress(prefetch.storedBytes(node));
                if (!owner.alive()) co_return;
                if (prefetch.fetching(node)) co_await nextFrame();
            }
            if (std::optional<DownloadOutcome> failed = prefetch.takeFailure(node))
                outcome = std::move(*failed);
            else
                co_await downloadFile(source, target, node, limits, progress, outcome);
        }

        if (outcome.ok()) {
            // The next file is here or on its way: record this one without waiting on the disk (every
            // kMaxRecordsPerSave files, and whenever the files ahead run out, a record saves the manifest).
            const bool moreReady = width > 1 && !queue.empty() &&
                                   (prefetch.ready(queue.front()) || prefetch.fetching(queue.front())) &&
                                   ++unsavedRecords < kMaxRecordsPerSave;
            if (!moreReady) unsavedRecords = 0;
            if (hooks.stored) co_await hooks.stored(node, moreReady);
            if (!owner.alive()) co_return;
            continue;
        }
        prefetch.forget(node);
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
