#pragma once
// CurlImageDownloader: the real ImageDownloader, on libcurl: one worker thread runs every
// download at once. Certificates are always checked (against the system's authorities, or
// `caFile`); only https is spoken and redirects are not followed; a body past the byte limit
// or a reply other than 200 ends the download.
//
//   dv::ImageDownloader::SetCurrent(std::make_shared<dv::CurlImageDownloader>());

#include "platform/services/web/ImageDownloader.h"

#include <deque>
#include <mutex>
#include <thread>

namespace dv {

class CurlImageDownloader : public ImageDownloader {
public:
    explicit CurlImageDownloader(ImageDownloadLimits limits = {}, std::string caFile = {});
    // Stops the worker; downloads under way end without an answer.
    ~CurlImageDownloader() override;

protected:
    void Fetch(const std::string& url, FetchDone done) override;

private:
    struct Job {
        std::string url;
        FetchDone done;
    };
    struct Transfer;
    void Run();

    std::string caFile_;
    std::mutex jobsMutex_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*
    std::thread worker_;
};

}  // namespace dv
