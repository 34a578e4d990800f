#include "engine/io/CurlMulti.h"

#include <utility>
#include <vector>

#include "engine/core/FrameHooks.h"

namespace fern {

CurlMulti& CurlMulti::shared() {
    // Never destroyed: requests that outlive main() may still remove themselves from it during exit.
    static CurlMulti* multi = new CurlMulti();
    return *multi;
}

CurlMulti::CurlMulti() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    FrameHooks::add([this] { step(); }, "web requests");
}

CURLMcode CurlMulti::add(CURL* easy, Finished onFinished) {
    CURLMcode rc = curl_multi_add_handle(multi_, easy);
    if (rc != CURLM_OK) return rc;
    transfers_[easy] = Transfer{std::move(onFinished), nextSerial_++};
    // The request goes out now, not at the next frame's step, so that its answer can be there by then (a run
    // of small downloads costs a frame a file less). Only data moves here: finished transfers are still
    // handed to their owners by step(), never inside the call that started another.
    int running = 0;
    curl_multi_perform(multi_, &running);
    return rc;
}

void CurlMulti::remove(CURL* easy) {
    if (transfers_.erase(easy) > 0) curl_multi_remove_handle(multi_, easy);
}

void CurlMulti::step() {
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);

    // Collected first: a callback may destroy other requests, which removes their pending messages.
    struct Done {
        CURL* easy;
        unsigned long long serial;
        CURLcode result;
    };
    std::vector<Done> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = transfers_.find(msg->easy_handle);
        if (it != transfers_.end())
            finished.push_back(Done{msg->easy_handle, it->second.serial, msg->data.result});
    }
    for (const Done& done : finished) {
        CURL* easy = done.easy;
        auto it = transfers_.find(easy);
        if (it == transfers_.end() || it->second.serial != done.serial)
            continue;  // gone in an earlier callback
        Finished callback = std::move(it->second.onFinished);
        transfers_.erase(it);
        curl_multi_remove_handle(multi_, easy);
        callback(done.result);
    }
}

void CurlMulti::wait(int milliseconds) {
    curl_multi_poll(multi_, nullptr, 0, milliseconds, nullptr);
}

}  // namespace fern
