// dronvik-save: inspect, back up and repair the game's save files.
//
//   dronvik-save show FILE          print the record as one line of JSON
//   dronvik-save write FILE < JSON  write the record from that JSON, replacing FILE atomically
//
// Exit status: 0 on success, 1 when the file or the JSON cannot be used (the reason on stderr,
// and nothing written), 2 for a wrong command line.

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "SaveJson.h"
#include "platform/engine/FileIO.h"
#include "platform/nrbf/Decoder.h"

namespace {

using namespace dv;

constexpr int EXIT_BAD_DATA = 1;
constexpr int EXIT_USAGE = 2;

int Fail(const std::string& message) {
    std::cerr << "dronvik-save: " << message << "\n";
    return EXIT_BAD_DATA;
}

int Usage() {
    std::cerr << "usage: dronvik-save show FILE\n"
                 "       dronvik-save write FILE < JSON\n";
    return EXIT_USAGE;
}

int Show(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (FileStatus read = FileIO::ReadAll(path, bytes); !read) {
        return Fail(read.error);
    }
    nrbf::DecodeResult decoded = nrbf::Decoder::Decode(bytes);
    if (!decoded) {
        return Fail(path + ": " + decoded.error);
    }
    const nrbf::Document& document = *decoded.document;
    const nrbf::ClassRecord* root = document.RootClass();
    const std::string rootClass = root ? root->info->name : std::string();
    if (rootClass == StatsData::CLASS_NAME) {
        RecordResult<StatsData> stats = StatsData::FromDocument(document);
        if (!stats.Ok()) {
            return Fail(path + ": " + stats.message);
        }
        std::cout << savetool::ToJson(stats.record) << "\n";
        return 0;
    }
    if (rootClass == PlayerData::CLASS_NAME) {
        RecordResult<PlayerData> player = PlayerData::FromDocument(document);
        if (!player.Ok()) {
            return Fail(path + ": " + player.message);
        }
        std::cout << savetool::ToJson(player.record) << "\n";
        return 0;
    }
    return Fail(path + ": the root object is " + (root ? "a '" + rootClass + "'" : std::string("not a class")) +
                ", neither a StatsData nor a PlayerData");
}

int Write(const std::string& path) {
    const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    savetool::SaveRecord record;
    std::string error;
    if (!savetool::FromJson(text, record, error)) {
        return Fail("standard input: " + error + "; nothing was written");
    }
    const std::vector<std::uint8_t> bytes = std::visit([](const auto& data) { return data.Encode(); }, record);
    if (FileStatus written = FileIO::WriteAtomic(path, bytes); !written) {
        return Fail(written.error);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return Usage();
    }
    const std::string command = argv[1];
    if (command == "show") {
        return Show(argv[2]);
    }
    if (command == "write") {
        return Write(argv[2]);
    }
    return Usage();
}
