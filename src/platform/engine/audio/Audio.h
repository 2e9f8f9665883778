#pragma once
// The audio output. Until the app opens the device, sound goes to a null output that hears
// nothing but keeps time, so headless runs and tests see clips start and end exactly as a
// player would. The app opens the real device once, after making the engine:
//
//   dv::Engine engine(config);
//   if (!dv::Audio::OpenDevice()) dv::Log::Warning("no sound");   // keeps the null output
//
// The device is SDL2's audio device (any driver SDL offers, "dummy" included, which plays to
// nowhere in real time on a machine with no sound card). Sounds already playing carry on
// across OpenDevice and CloseDevice. The device is closed when the engine that was current at
// OpenDevice ends (an engine shutdown hook), or by CloseDevice.

#include <cstdint>
#include <string>

namespace dv::Audio {

struct DeviceSettings {
    int frequency = 44100;    // asked for; the device may give another rate
    int bufferFrames = 1024;  // per callback, a power of two
};

// Opens the device (a no-op returning true when it is open). False, with a logged warning,
// when there is no engine or SDL cannot open any device; sound then stays on the null output.
[[nodiscard]] bool OpenDevice(DeviceSettings settings = {});
void CloseDevice();
bool deviceOpen();
// The SDL driver in use ("pulseaudio", "dummy", ...), empty with the null output.
std::string deviceDriver();
// The rate and channel count the device gave (0 with the null output).
int deviceFrequency();
int deviceChannels();
// Frames the device has asked for since it opened (what has been played out).
uint64_t deviceFramesMixed();

// Sounds playing now, over all sources.
int playingVoiceCount();

// Sends what the system's sound library (ALSA) prints about missing cards and devices to the
// log as debug lines instead of stderr. OpenDevice calls it; true when the library is there.
bool RouteLibraryMessagesToLog();

}  // namespace dv::Audio
