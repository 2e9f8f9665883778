#pragma once
// ImageDownloader: pictures from the web as textures (players' avatars), for a routine to wait
// on. The addresses come from other players, so every download is held to limits: https only
// (no other scheme, no redirects), at most `maxBytes` of body, a timeout, and a picture of at
// most maxWidth x maxHeight pixels, decoded with the engine's limits for untrusted images (a
// malformed, truncated or oversized file is refused before any large allocation). A download
// that breaks a limit fails with a reason; nothing else happens.
//
//   dv::ImageRequest request = dv::ImageDownloader::Current().GetTexture(url);
//   co_await request.operation();
//   if (request.failed()) dv::Log::Info("avatar: {}", request.error());
//   else image->sprite = dv::Sprite::Create(request.texture());
//
// Implementations: CurlImageDownloader (the real one, on a worker thread of its own) and
// ScriptedImageDownloader (tests: bytes or failures by address, requests recorded). The answer
// is handed over on the main thread at the start of a frame, never inside GetTexture.

#include "platform/engine/Routine.h"
#include "platform/services/MainThreadQueue.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

class Texture2D;

struct ImageDownloadLimits {
    size_t maxBytes = 1u << 20;  // 1 MiB
    int maxWidth = 512;
    int maxHeight = 512;
    std::chrono::milliseconds timeout{10000};
};

// One download: done (failed or not) once its operation is.
class ImageRequest {
public:
    ImageRequest();
    const AsyncOperation& operation() const { return operation_; }
    bool isDone() const { return operation_.isDone(); }
    bool failed() const { return operation_.failed(); }
    // Why it failed, for the log.
    const std::string& error() const { return operation_.error(); }
    // The picture, once done without failure.
    const std::shared_ptr<Texture2D>& texture() const { return *texture_; }

private:
    friend class ImageDownloader;
    AsyncOperation operation_;
    std::shared_ptr<std::shared_ptr<Texture2D>> texture_;
};

class ImageDownloader {
public:
    explicit ImageDownloader(ImageDownloadLimits limits = {});
    virtual ~ImageDownloader() = default;
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;

    // Starts the download; an address that is not https fails (at the next frame) without a
    // request.
    ImageRequest GetTexture(const std::string& url);
    const ImageDownloadLimits& limits() const { return limits_; }

    // The problem with an address, or empty when it may be downloaded.
    static std::string CheckUrl(std::string_view url);

    // The downloader the game uses: a CurlImageDownloader unless the app or a test sets another
    // (null puts the default back on next use).
    static ImageDownloader& Current();
    static void SetCurrent(std::shared_ptr<ImageDownloader> downloader);

protected:
    // What came back: the body, or why there is none.
    struct Fetched {
        std::vector<uint8_t> body;
        std::string error;
    };
    using FetchDone = std::function<void(Fetched)>;
    // Fetches an https address within the limits; calls `done` exactly once, from any thread.
    virtual void Fetch(const std::string& url, FetchDone done) = 0;

private:
    ImageDownloadLimits limits_;
    std::shared_ptr<MainThreadQueue> queue_;
};

}  // namespace dv
