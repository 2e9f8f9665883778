#pragma once
// Clipboard: the desktop's clipboard for text. The real one is SDL's, which needs the video
// system a window brings (on X11 the game's window then owns the CLIPBOARD selection and
// answers other programs' pastes while it runs); without it the copy fails with a reason.
//
//   std::string why;
//   if (!dv::Clipboard::Current().SetText("Run with me! https://...", why)) ShowProblem(why);
//
// Implementations: SdlClipboard and RecordingClipboard (tests).

#include <memory>
#include <string>

namespace dv {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    [[nodiscard]] virtual bool SetText(const std::string& text, std::string& outError) = 0;
    // What a paste would give now (empty when nothing or when it cannot be read).
    virtual std::string GetText() = 0;

    // The clipboard the game uses: SdlClipboard unless a test sets another (null puts it back).
    static Clipboard& Current();
    static void SetCurrent(std::shared_ptr<Clipboard> clipboard);
};

class SdlClipboard final : public Clipboard {
public:
    [[nodiscard]] bool SetText(const std::string& text, std::string& outError) override;
    std::string GetText() override;
};

class RecordingClipboard final : public Clipboard {
public:
    [[nodiscard]] bool SetText(const std::string& text, std::string& outError) override;
    std::string GetText() override { return text_; }
    int copies() const { return copies_; }

private:
    std::string text_;
    int copies_ = 0;
};

}  // namespace dv
