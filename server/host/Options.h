#pragma once
// The command line of dronvik-backend: serving, and the admin commands that export, delete or
// import players and send a push message. Secrets never come on the command line (other users can read it): the social
// app secret is read from a file or the environment.

#include "server/host/Server.h"

#include <string>
#include <vector>

namespace dv::server {

struct Command {
    enum class Kind { Serve, ExportPlayer, DeletePlayer, ImportPlayers, SendMessage, Help } kind = Kind::Serve;
    ServerSettings settings;
    std::string playerId;  // export-player, delete-player
    std::string file;      // import-players
    // send-message: to the player playerId, or with `everyone` to every player's device.
    bool everyone = false;
    std::string sender = "Dronvik", title, body;
    bool withPasswordHash = false;
    std::string portFile;  // serve: where to write the bound port
    bool quiet = false;
};

// Fills `out` or returns the problem in words.
std::string ParseCommandLine(const std::vector<std::string>& args, Command& out);
const char* UsageText();

}  // namespace dv::server
