#pragma once
// ScriptedImageDownloader: the image downloader double for the game's tests: the bytes (or the
// failure) each address gives, and the addresses asked for, in order. The same limits and
// decoding apply as for a real download; an address with nothing scripted fails.
//
//   auto images = std::make_shared<dv::ScriptedImageDownloader>();
//   dv::ImageDownloader::SetCurrent(images);
//   images->Serve("https://pics.example.org/ada.png", pngBytes);
//   ... run frames ...
//   EXPECT_EQ(images->requested().size(), 1u);

#include "platform/services/web/ImageDownloader.h"

#include <map>

namespace dv {

class ScriptedImageDownloader : public ImageDownloader {
public:
    using ImageDownloader::ImageDownloader;

    void Serve(const std::string& url, std::vector<uint8_t> bytes) { served_[url] = {std::move(bytes), {}}; }
    void Fail(const std::string& url, std::string error) { served_[url] = {{}, std::move(error)}; }
    // Every address that reached a fetch (addresses refused by their scheme never do).
    const std::vector<std::string>& requested() const { return requested_; }

protected:
    void Fetch(const std::string& url, FetchDone done) override {
        requested_.push_back(url);
        auto it = served_.find(url);
        done(it == served_.end() ? Fetched{{}, "nothing is served at " + url} : it->second);
    }

private:
    std::map<std::string, Fetched> served_;
    std::vector<std::string> requested_;
};

}  // namespace dv
