// The real output on SDL2's audio device: float samples, mixed in the device's callback.
#include "platform/engine/audio/Audio.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/audio/AudioSystem.h"

#include <SDL.h>

#include <atomic>

namespace dv {
namespace {

struct Device {
    SDL_AudioDeviceID id = 0;
    int frequency = 0;
    int channels = 0;
    std::string driver;
    uint64_t engine = 0;
    std::atomic<uint64_t> frames{0};
};

Device& TheDevice() {
    static Device d;
    return d;
}

void Callback(void*, Uint8* stream, int bytes) {
    Device& d = TheDevice();
    const int frames = bytes / static_cast<int>(sizeof(float) * d.channels);
    AudioSystem::Raw().Mix(reinterpret_cast<float*>(stream), frames, d.channels, d.frequency);
    d.frames.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
}

}  // namespace

bool Audio::OpenDevice(DeviceSettings settings) {
    Device& d = TheDevice();
    if (d.id != 0) return true;
    if (!Engine::Exists()) {
        Log::Warning("audio: the device needs an engine; sound stays on the null output");
        return false;
    }
    AudioSystem& system = AudioSystem::Get();
    RouteLibraryMessagesToLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio: SDL audio did not start ({}); sound stays on the null output", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = settings.frequency > 0 ? settings.frequency : 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(
        settings.bufferFrames >= 64 && settings.bufferFrames <= 16384 ? settings.bufferFrames : 1024);
    want.callback = Callback;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (id == 0) {
        Log::Warning("audio: no device could be opened ({}); sound stays on the null output", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    d.id = id;
    d.frequency = have.freq;
    d.channels = have.channels;
    const char* driver = SDL_GetCurrentAudioDriver();
    d.driver = driver ? driver : "";
    d.frames = 0;
    d.engine = Engine::Current().instanceId();
    {
        std::lock_guard lock(system.mutex);
        system.deviceActive = true;
    }
    Engine::Current().AddShutdownHook([engine = d.engine] {
        if (TheDevice().engine == engine) CloseDevice();
    });
    SDL_PauseAudioDevice(id, 0);
    Log::Info("audio: device open on '{}' at {} Hz, {} channels", d.driver, d.frequency, d.channels);
    return true;
}

void Audio::CloseDevice() {
    Device& d = TheDevice();
    if (d.id == 0) return;
    // Closing waits for a running callback, which takes the voice lock: never hold it here.
    SDL_CloseAudioDevice(d.id);
    d.id = 0;
    d.frequency = 0;
    d.channels = 0;
    d.driver.clear();
    d.engine = 0;
    {
        AudioSystem& system = AudioSystem::Raw();
        std::lock_guard lock(system.mutex);
        system.deviceActive = false;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::deviceOpen() { return TheDevice().id != 0; }
std::string Audio::deviceDriver() { return TheDevice().driver; }
int Audio::deviceFrequency() { return TheDevice().frequency; }
int Audio::deviceChannels() { return TheDevice().channels; }
uint64_t Audio::deviceFramesMixed() { return TheDevice().frames.load(std::memory_order_relaxed); }
int Audio::playingVoiceCount() { return AudioSystem::Raw().PlayingCount(); }

}  // namespace dv
