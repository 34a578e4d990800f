#pragma once

#include <curl/curl.h>

#include <functional>
#include <unordered_map>

namespace fern {

// The one libcurl multi handle every web request runs on. It advances once per frame from a frame hook with a
// non-blocking curl_multi_perform and hands each finished transfer to its owner. Main thread only.
class CurlMulti {
public:
    using Finished = std::function<void(CURLcode)>;

    static CurlMulti& shared();

    // Adds the transfer and moves data at once (its request goes out); its callback comes from a later
    // step().
    CURLMcode add(CURL* easy, Finished onFinished);
    // Stops a transfer that has not finished; its callback is never called.
    void remove(CURL* easy);
    // One non-blocking step: moves data, then calls the callbacks of the transfers that finished.
    void step();
    // Sleeps until a transfer has something to do or `milliseconds` passed (for loops without frames).
    void wait(int milliseconds);
    bool idle() const { return transfers_.empty(); }

private:
    CurlMulti();
    struct Transfer {
        Finished onFinished;
        unsigned long long serial;  // tells a transfer from a later one that reuses the handle's address
    };
    CURLM* multi_;
    std::unordered_map<CURL*, Transfer> transfers_;
    unsigned long long nextSerial_ = 1;
};

}  // namespace fern
