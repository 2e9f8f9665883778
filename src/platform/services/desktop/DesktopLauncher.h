#pragma once
// DesktopLauncher: hands a folder, a file or a URL (https:, mailto:) to the desktop, which opens
// it with the player's own program: the file manager, the browser, the mail program. The real
// one runs xdg-open with the target as its one argument (never through a shell, so no text in a
// target can become a command), does not wait for it, and logs a failure it reports later.
//
//   std::string why;
//   if (!dv::DesktopLauncher::Current().Open("https://example.org/game", why)) ShowProblem(why);
//
// Implementations: XdgLauncher (the desktop's) and RecordingLauncher (tests).

#include <memory>
#include <string>
#include <vector>

namespace dv {

class DesktopLauncher {
public:
    virtual ~DesktopLauncher() = default;
    // False (and why) when the target could not be handed over at all.
    [[nodiscard]] virtual bool Open(const std::string& target, std::string& outError) = 0;

    // The launcher the game uses: XdgLauncher unless a test sets another (null puts it back).
    static DesktopLauncher& Current();
    static void SetCurrent(std::shared_ptr<DesktopLauncher> launcher);
};

class XdgLauncher final : public DesktopLauncher {
public:
    // `program` is looked up in PATH as a shell would, but run directly.
    explicit XdgLauncher(std::string program = "xdg-open") : program_(std::move(program)) {}
    [[nodiscard]] bool Open(const std::string& target, std::string& outError) override;

private:
    std::string program_;
};

class RecordingLauncher final : public DesktopLauncher {
public:
    [[nodiscard]] bool Open(const std::string& target, std::string& outError) override;

    const std::vector<std::string>& opened() const { return opened_; }
    // The next opens fail with this reason (empty: they succeed).
    void FailWith(std::string reason) { failure_ = std::move(reason); }

private:
    std::vector<std::string> opened_;
    std::string failure_;
};

}  // namespace dv
