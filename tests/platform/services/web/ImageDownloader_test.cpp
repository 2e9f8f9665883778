// Downloads of other players' pictures against a picture server on loopback (TLS with a
// certificate made for the test): a good picture arrives as a texture, and every limit holds:
// https only, no redirects, the byte limit, the pixel limit, the timeout, a trusted certificate,
// and a body that is not a picture.
#include "platform/engine/ui/Texture2D.h"
#include "platform/render/Bitmap.h"
#include "platform/render/ImageCodec.h"
#include "platform/services/web/CurlImageDownloader.h"
#include "support/EngineFixture.h"

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace dv {
namespace {

std::string Png(int w, int h) {
    std::string err;
    const std::vector<uint8_t> bytes = ImageCodec::EncodePng(Bitmap(w, h, {200, 40, 40, 255}), err);
    return std::string(bytes.begin(), bytes.end());
}

class ImageDownloaderTest : public test::EngineFixture {
protected:
    static void SetUpTestSuite() {
        dir_ = std::filesystem::temp_directory_path() / ("dronvik-pictures-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        cert_ = dir_ + "/cert.pem";
        key_ = dir_ + "/key.pem";
        ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -addext "
                               "subjectAltName=IP:127.0.0.1 -days 1 -keyout " +
                               key_ + " -out " + cert_ + " >/dev/null 2>&1")
                                  .c_str()),
                  0);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    void SetUp() override {
        EngineFixture::SetUp();
        server_ = std::make_unique<httplib::SSLServer>(cert_.c_str(), key_.c_str());
        auto count = [this](const httplib::Request&, httplib::Response&) {
            ++hits;
            return httplib::Server::HandlerResponse::Unhandled;
        };
        server_->set_pre_routing_handler(count);
        server_->Get("/ok.png",
                     [](const httplib::Request&, httplib::Response& r) { r.set_content(Png(64, 64), "image/png"); });
        server_->Get("/big.png",
                     [](const httplib::Request&, httplib::Response& r) { r.set_content(Png(600, 600), "image/png"); });
        server_->Get("/huge", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(2u << 20, 'x'), "image/png");
        });
        server_->Get("/garbage", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("\x89PNG\r\n\x1a\nnot really", "image/png");
        });
        server_->Get("/redirect", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/ok.png"); });
        server_->Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            r.set_content(Png(8, 8), "image/png");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        server_->stop();
        thread_.join();
        EngineFixture::TearDown();
    }
    std::string Url(const std::string& path, const char* scheme = "https") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Runs frames until the request is done (the answer arrives in the frame loop).
    void Await(const ImageRequest& request) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!request.isDone() && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(request.isDone()) << "no answer in time";
    }

    std::atomic<int> hits{0};
    static inline std::string dir_, cert_, key_;

private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(ImageDownloaderTest, AGoodPictureArrivesInTheFrameLoop) {
    CurlImageDownloader downloader({}, cert_);
    ImageRequest request = downloader.GetTexture(Url("/ok.png"));
    EXPECT_FALSE(request.isDone());
    Await(request);
    ASSERT_FALSE(request.failed()) << request.error();
    ASSERT_TRUE(request.texture());
    EXPECT_EQ(request.texture()->width(), 64);
    EXPECT_EQ(request.texture()->GetPixelRgba(3, 3) >> 24, 200u);
}

TEST_F(ImageDownloaderTest, EveryLimitHolds) {
    struct Case {
        std::string url;
        const char* says;  // a piece of the error
    };
    const Case cases[] = {
        {Url("/big.png"), "600x600 pixels"},
        {Url("/huge"), "larger than 1048576 bytes"},
        {Url("/redirect"), "HTTP 302"},
        {Url("/nothing-here"), "HTTP 404"},
        {Url("/garbage"), "PNG"},
    };
    CurlImageDownloader downloader({}, cert_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ImageRequest request = downloader.GetTexture(c.url);
        Await(request);
        EXPECT_TRUE(request.failed());
        EXPECT_FALSE(request.texture());
        EXPECT_NE(request.error().find(c.says), std::string::npos) << request.error();
    }
    EXPECT_EQ(hits.load(), 5) << "the redirect was not followed";

    // Not https, or no host: refused without a request.
    for (const std::string& url : {Url("/ok.png", "http"), Url("/ok.png", "ftp"), std::string("https:///x.png"),
                                   std::string("javascript:alert(1)"), std::string()}) {
        SCOPED_TRACE(url);
        ImageRequest request = downloader.GetTexture(url);
        Await(request);
        EXPECT_TRUE(request.failed());
    }
    EXPECT_EQ(hits.load(), 5);
}

TEST_F(ImageDownloaderTest, AnUntrustedCertificateOrASlowServerGivesNothing) {
    CurlImageDownloader untrusted;
    ImageRequest request = untrusted.GetTexture(Url("/ok.png"));
    Await(request);
    EXPECT_TRUE(request.failed());
    EXPECT_NE(request.error().find("certificate"), std::string::npos) << request.error();

    CurlImageDownloader impatient({.timeout = std::chrono::milliseconds(300)}, cert_);
    const auto started = std::chrono::steady_clock::now();
    ImageRequest slow = impatient.GetTexture(Url("/slow"));
    Await(slow);
    EXPECT_TRUE(slow.failed());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1400)) << "the timeout holds";
}

}  // namespace
}  // namespace dv
