// dronvik-backend: the game backend as a program of its own (see server/README.md).

#include "server/core/Log.h"
#include "server/host/Options.h"
#include "server/host/PlayerJson.h"
#include "server/host/Server.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace dv::server;

namespace {

int Serve(Command& command) {
    // SIGTERM and SIGINT are taken by a waiting thread (here, the main one), not by a handler
    // that could interrupt a request.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    Server server(command.settings);
    const int port = server.Start();
    if (!command.portFile.empty()) {
        const std::string tmp = command.portFile + ".tmp";
        std::ofstream(tmp) << port << "\n";
        std::rename(tmp.c_str(), command.portFile.c_str());
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    log::Info("{}: finishing the requests in flight", signal == SIGTERM ? "SIGTERM" : "SIGINT");
    server.Stop();
    log::Info("stopped");
    return 0;
}

std::unique_ptr<Store> OpenForAdmin(Command& command) {
    StoreOptions options;
    options.titleId = command.settings.service.titleId;  // may be empty: the database's own
    options.connections = 1;
    return OpenStore(command.settings.database, options);
}

int Admin(Command& command) {
    auto store = OpenForAdmin(command);
    switch (command.kind) {
        case Command::Kind::ExportPlayer: {
            auto data = store->ExportPlayer(command.playerId);
            if (!data) {
                std::fprintf(stderr, "no player %s\n", command.playerId.c_str());
                return 1;
            }
            std::cout << PlayerToJson(*data, command.settings.service.titleId, command.withPasswordHash).dump(2)
                      << "\n";
            return 0;
        }
        case Command::Kind::DeletePlayer:
            if (!store->DeletePlayer(command.playerId)) {
                std::fprintf(stderr, "no player %s\n", command.playerId.c_str());
                return 1;
            }
            std::fprintf(stderr, "deleted player %s and all their data\n", command.playerId.c_str());
            return 0;
        case Command::Kind::ImportPlayers: {
            std::ifstream in(command.file);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", command.file.c_str());
                return 1;
            }
            std::stringstream text;
            text << in.rdbuf();
            const auto j = nlohmann::json::parse(text.str(), nullptr, false);
            if (j.is_discarded()) {
                std::fprintf(stderr, "%s is not JSON\n", command.file.c_str());
                return 1;
            }
            std::vector<PlayerData> players;
            try {
                if (j.is_array())
                    for (const auto& p : j) players.push_back(PlayerFromJson(p));
                else
                    players.push_back(PlayerFromJson(j));
            } catch (const std::invalid_argument& e) {
                std::fprintf(stderr, "%s: %s\n", command.file.c_str(), e.what());
                return 1;
            }
            store->ImportPlayers(players);
            std::fprintf(stderr, "imported %zu players\n", players.size());
            return 0;
        }
        case Command::Kind::SendMessage: {
            std::optional<int64_t> to;
            if (!command.everyone) {
                const auto player = store->FindPlayerById(command.playerId);
                if (!player) {
                    std::fprintf(stderr, "no player %s\n", command.playerId.c_str());
                    return 1;
                }
                to = player->seq;
            }
            PushMessage m;
            m.sender = command.sender;
            m.title = command.title;
            m.body = command.body;
            m.sentUs = SystemClock().NowMicros();
            const int64_t id = store->AddPushMessage(to, m);
            std::fprintf(stderr, "message %lld kept for %s\n", static_cast<long long>(id),
                         command.everyone ? "everyone" : command.playerId.c_str());
            return 0;
        }
        default: return 2;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Command command;
    const std::string problem = ParseCommandLine(args, command);
    if (command.kind == Command::Kind::Help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "dronvik-backend: %s\n", problem.c_str());
        return 2;
    }
    log::SetQuiet(command.quiet);
    try {
        return command.kind == Command::Kind::Serve ? Serve(command) : Admin(command);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dronvik-backend: %s\n", e.what());
        return 1;
    }
}
