#include "platform/services/desktop/Clipboard.h"

#include <SDL.h>

namespace dv {

namespace {
std::shared_ptr<Clipboard>& Slot() {
    static std::shared_ptr<Clipboard> slot;
    return slot;
}
}  // namespace

Clipboard& Clipboard::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<SdlClipboard>();
    return *slot;
}

void Clipboard::SetCurrent(std::shared_ptr<Clipboard> clipboard) { Slot() = std::move(clipboard); }

bool SdlClipboard::SetText(const std::string& text, std::string& outError) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        outError = "the clipboard needs the game's window";
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        outError = SDL_GetError();
        return false;
    }
    return true;
}

std::string SdlClipboard::GetText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return {};
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

bool RecordingClipboard::SetText(const std::string& text, std::string& outError) {
    (void)outError;
    text_ = text;
    ++copies_;
    return true;
}

}  // namespace dv
