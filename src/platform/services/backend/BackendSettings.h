#pragma once
// BackendSettings: where the backend client sends its requests and for which title. With no
// address the game runs its own server in-process on loopback (the offline default), with its
// database in the data folder. From outside: DRONVIK_BACKEND_URL (https://..., or http:// to
// this machine), DRONVIK_BACKEND_TITLE_ID, DRONVIK_BACKEND_CA_FILE (a CA bundle for a server
// with its own certificate authority).
//
//   auto settings = dv::BackendSettings::FromEnvironment();
//   settings.baseUrl = "https://games.example.org";
//   dv::BackendClient::SetCurrent(std::make_shared<dv::HttpBackendClient>(settings));

#include <chrono>
#include <string>
#include <string_view>

namespace dv {

struct BackendSettings {
    static constexpr char DEFAULT_TITLE_ID[] = "DRONVIK";

    std::string baseUrl;  // empty: the game's own server
    std::string titleId = DEFAULT_TITLE_ID;
    std::string dataDir;  // where the game's own server keeps its database; empty: the data folder
    std::string caFile;   // empty: the system's certificate authorities
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds requestTimeout{15000};

    static BackendSettings FromEnvironment();
    // The problem with an address, or empty when it may be used: https anywhere, plain http only
    // to a loopback address.
    static std::string CheckBaseUrl(std::string_view url);
};

}  // namespace dv
