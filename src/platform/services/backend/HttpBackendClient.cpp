#include "platform/services/backend/HttpBackendClient.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/backend/EmbeddedBackend.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <map>

namespace dv {

using backend::BackendError;
using backend::ErrorCode;

namespace {
constexpr size_t MAX_REPLY_BYTES = 8u << 20;

void GlobalInit() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}
}  // namespace

struct HttpBackendClient::Job {
    std::string call;
    std::string body;
    std::string ticket;
    Completion done;
};

struct HttpBackendClient::Transfer {
    std::unique_ptr<Job> job;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string reply;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

HttpBackendClient::HttpBackendClient(BackendSettings settings)
    : BackendClient(settings.titleId), settings_(std::move(settings)) {
    GlobalInit();
    if (settings_.baseUrl.empty()) {
        try {
            const std::string dataDir =
                settings_.dataDir.empty() ? Application::persistentDataPath() : settings_.dataDir;
            embedded_ = std::make_unique<EmbeddedBackend>(dataDir, settings_.titleId);
            baseUrl_ = embedded_->BaseUrl();
        } catch (const std::exception& e) {
            unusable_ = e.what();
        }
    } else {
        baseUrl_ = settings_.baseUrl;
        unusable_ = BackendSettings::CheckBaseUrl(baseUrl_);
    }
    if (!unusable_.empty()) Log::Error("backend: {}", unusable_);
    multi_ = curl_multi_init();
    // A game needs few connections; more would each hold one of the server's threads.
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, 4L);
    worker_ = std::thread([this] { Run(); });
}

HttpBackendClient::~HttpBackendClient() {
    {
        std::lock_guard lock(jobsMutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    embedded_.reset();
}

std::string HttpBackendClient::Describe() const {
    if (embedded_) return fmt::format("{} (the game's own server)", baseUrl_);
    return baseUrl_;
}

void HttpBackendClient::BeforeDelivery() {
    if (embedded_) embedded_->FlushLog();
}

void HttpBackendClient::Send(const std::string& call, std::string body, const std::string& ticket, Completion done) {
    if (!unusable_.empty()) {
        Complete(std::move(done), {false, {}, BackendError::Make(ErrorCode::ServiceUnavailable, unusable_)});
        return;
    }
    auto job = std::make_unique<Job>(Job{call, std::move(body), ticket, std::move(done)});
    {
        std::lock_guard lock(jobsMutex_);
        jobs_.push_back(std::move(job));
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

namespace {}  // namespace

size_t HttpBackendClient::Collect(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->reply.size() + n > MAX_REPLY_BYTES) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->reply.append(data, n);
    return n;
}

void HttpBackendClient::Run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    for (;;) {
        std::deque<std::unique_ptr<Job>> fresh;
        {
            std::lock_guard lock(jobsMutex_);
            if (stopping_) break;
            fresh.swap(jobs_);
        }
        for (auto& job : fresh) {
            auto t = std::make_unique<Transfer>();
            t->job = std::move(job);
            t->url = baseUrl_ + "/Client/" + t->job->call;
            t->easy = curl_easy_init();
            t->headers = curl_slist_append(t->headers, "Content-Type: application/json");
            t->headers = curl_slist_append(t->headers, "Accept: application/json");
            t->headers = curl_slist_append(t->headers, "Expect:");
            if (!t->job->ticket.empty())
                t->headers = curl_slist_append(t->headers, ("X-Authorization: " + t->job->ticket).c_str());
            CURL* e = t->easy;
            curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->job->body.c_str());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->job->body.size()));
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeout.count()));
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.requestTimeout.count()));
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!settings_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings_.caFile.c_str());
            curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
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
            Outcome outcome = Finish(*it->second, m->data.result);
            Completion done = std::move(it->second->job->done);
            curl_multi_remove_handle(multi, e);
            curl_slist_free_all(it->second->headers);
            curl_easy_cleanup(e);
            running.erase(it);
            Complete(std::move(done), std::move(outcome));
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [e, t] : running) {
        curl_multi_remove_handle(multi, e);
        curl_slist_free_all(t->headers);
        curl_easy_cleanup(e);
    }
}

HttpBackendClient::Outcome HttpBackendClient::Finish(Transfer& t, int curlCode) {
    Outcome out;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (curlCode != CURLE_OK) {
        const std::string why = t.tooLarge   ? std::string("the reply was larger than 8 MiB")
                                : t.error[0] ? std::string(t.error)
                                             : std::string(curl_easy_strerror(static_cast<CURLcode>(curlCode)));
        out.error = BackendError::Make(ErrorCode::ServiceUnavailable,
                                       fmt::format("no answer from the game server at {}: {}", baseUrl_, why));
        return out;
    }
    const nlohmann::json reply = nlohmann::json::parse(t.reply, nullptr, false);
    if (!reply.is_object() || !reply.contains("code")) {
        out.error = BackendError::Make(
            ErrorCode::UnknownError,
            fmt::format("the game server at {} answered HTTP {} without the service's reply", baseUrl_, status));
        out.error.HttpCode = static_cast<int>(status);
        return out;
    }
    auto text = [&](const char* key) {
        auto it = reply.find(key);
        return it != reply.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (status == 200 && reply.contains("data")) {
        out.ok = true;
        out.data = reply["data"];
        return out;
    }
    BackendError& e = out.error;
    e.HttpCode = static_cast<int>(status);
    e.HttpStatus = text("status");
    e.ErrorName = text("error");
    e.ErrorMessage = text("errorMessage");
    if (auto it = reply.find("errorCode"); it != reply.end() && it->is_number_integer()) e.Error = it->get<int>();
    if (auto it = reply.find("errorDetails"); it != reply.end() && it->is_object())
        for (auto d = it->begin(); d != it->end(); ++d) {
            std::vector<std::string> problems;
            if (d->is_array())
                for (const auto& p : *d)
                    if (p.is_string()) problems.push_back(p.get<std::string>());
            e.ErrorDetails[d.key()] = std::move(problems);
        }
    if (e.ErrorName.empty()) e.ErrorName = std::string(server::ErrorCodeName(static_cast<ErrorCode>(e.Error)));
    return out;
}

}  // namespace dv
