#include "platform/services/web/ImageDownloader.h"

#include "platform/engine/ui/Texture2D.h"
#include "platform/services/web/CurlImageDownloader.h"

#include <fmt/format.h>

#include <cctype>

namespace dv {

ImageRequest::ImageRequest() : texture_(std::make_shared<std::shared_ptr<Texture2D>>()) {}

ImageDownloader::ImageDownloader(ImageDownloadLimits limits)
    : limits_(limits), queue_(std::make_shared<MainThreadQueue>()) {}

std::string ImageDownloader::CheckUrl(std::string_view url) {
    if (url.empty()) return "no address";
    if (url.size() > 2048) return "the address is too long";
    std::string scheme;
    for (char c : url.substr(0, 8)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "https://") return "only https addresses are downloaded";
    if (url.size() == 8 || url[8] == '/') return "the address has no host";
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return "the address holds blanks or control characters";
    return {};
}

ImageRequest ImageDownloader::GetTexture(const std::string& url) {
    ImageRequest request;
    queue_->HookFrameLoop();
    std::shared_ptr<AsyncState> state = request.operation_.state();
    auto texture = request.texture_;
    auto finish = [state](std::string error) {
        state->failed = !error.empty();
        state->error = std::move(error);
        state->progress = 1.0f;
        state->isDone = true;
    };
    if (std::string problem = CheckUrl(url); !problem.empty()) {
        queue_->Post([finish, problem] { finish(problem); });
        return request;
    }
    const ImageDownloadLimits limits = limits_;
    std::weak_ptr<MainThreadQueue> queue = queue_;
    Fetch(url, [queue, finish, texture, limits](Fetched fetched) {
        // Decoded here, off the main thread; only the finished texture goes across.
        std::string error = std::move(fetched.error);
        std::shared_ptr<Texture2D> picture;
        if (error.empty() && fetched.body.size() > limits.maxBytes)
            error = fmt::format("the picture is larger than {} bytes", limits.maxBytes);
        if (error.empty()) {
            TextureLoadResult loaded = Texture2D::FromImageBytes(fetched.body);
            if (!loaded.ok())
                error = loaded.error;
            else if (loaded.texture->width() > limits.maxWidth || loaded.texture->height() > limits.maxHeight)
                error = fmt::format("the picture is {}x{} pixels, more than {}x{}", loaded.texture->width(),
                                    loaded.texture->height(), limits.maxWidth, limits.maxHeight);
            else
                picture = std::move(loaded.texture);
        }
        if (auto q = queue.lock())
            q->Post([finish, texture, picture, error] {
                *texture = picture;
                finish(error);
            });
    });
    return request;
}

namespace {
std::shared_ptr<ImageDownloader>& Slot() {
    static std::shared_ptr<ImageDownloader> slot;
    return slot;
}
}  // namespace

ImageDownloader& ImageDownloader::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<CurlImageDownloader>();
    return *slot;
}

void ImageDownloader::SetCurrent(std::shared_ptr<ImageDownloader> downloader) { Slot() = std::move(downloader); }

}  // namespace dv
