#include "platform/services/web/CurlImageDownloader.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <map>

namespace dv {

struct CurlImageDownloader::Transfer {
    Job job;
    CURL* easy = nullptr;
    std::vector<uint8_t> body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    static size_t Collect(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        if (t->body.size() + n > t->maxBytes) {
            t->tooLarge = true;
            return 0;  // aborts the transfer
        }
        t->body.insert(t->body.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
        return n;
    }
};

CurlImageDownloader::CurlImageDownloader(ImageDownloadLimits limits, std::string caFile)
    : ImageDownloader(limits), caFile_(std::move(caFile)) {
    static const bool curlReady = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)curlReady;
    multi_ = curl_multi_init();
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_TOTAL_CONNECTIONS, 6L);
    worker_ = std::thread([this] { Run(); });
}

CurlImageDownloader::~CurlImageDownloader() {
    {
        std::lock_guard lock(jobsMutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlImageDownloader::Fetch(const std::string& url, FetchDone done) {
    {
        std::lock_guard lock(jobsMutex_);
        jobs_.push_back({url, std::move(done)});
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlImageDownloader::Run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    const ImageDownloadLimits limits = this->limits();
    for (;;) {
        std::deque<Job> fresh;
        {
            std::lock_guard lock(jobsMutex_);
            if (stopping_) break;
            fresh.swap(jobs_);
        }
        for (Job& job : fresh) {
            auto t = std::make_unique<Transfer>();
            t->job = std::move(job);
            t->maxBytes = limits.maxBytes;
            t->easy = curl_easy_init();
            CURL* e = t->easy;
            curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeout.count()));
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.timeout.count()));
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!caFile_.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caFile_.c_str());
            curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Transfer::Collect);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
            curl_multi_add_handle(multi, e);
            running.emplace(e, std::move(t));
        }
        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            CURL* e = m->easy_handle;
            auto it = running.find(e);
            Transfer& t = *it->second;
            long status = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
            Fetched out;
            const CURLcode code = m->data.result;
            if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
                out.error = fmt::format("the picture is larger than {} bytes", limits.maxBytes);
            else if (code != CURLE_OK)
                out.error = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(code));
            else if (status != 200)
                out.error = fmt::format("HTTP {}", status);
            else
                out.body = std::move(t.body);
            FetchDone done = std::move(t.job.done);
            curl_multi_remove_handle(multi, e);
            curl_easy_cleanup(e);
            running.erase(it);
            done(std::move(out));
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [e, t] : running) {
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
    }
}

}  // namespace dv
