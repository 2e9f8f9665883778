// What the system's sound library prints about missing devices goes to the log, not stderr.
#include "platform/engine/Log.h"
#include "platform/engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Everything written to stderr while `run` runs.
template <class F>
std::string StderrOf(F run) {
    std::fflush(stderr);
    std::FILE* sink = std::tmpfile();
    const int saved = ::dup(2);
    ::dup2(::fileno(sink), 2);
    run();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string text;
    std::rewind(sink);
    for (int c; (c = std::fgetc(sink)) != EOF;) text += static_cast<char>(c);
    std::fclose(sink);
    return text;
}

TEST(AlsaMessages, GoToTheLogAsDebugLinesAndNotToStderr) {
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) GTEST_SKIP() << "the ALSA library is not installed here";
    using PcmOpen = int (*)(void** pcm, const char* name, int stream, int mode);
    auto open = reinterpret_cast<PcmOpen>(::dlsym(alsa, "snd_pcm_open"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(dv::Audio::RouteLibraryMessagesToLog());

    dv::LogCapture log;
    const std::string err = StderrOf([&] {
        void* pcm = nullptr;
        // A device name no configuration defines: the library reports it, as it reports a
        // missing card at every start on a machine without one.
        EXPECT_NE(open(&pcm, "dronvik_no_such_device", 0, 0), 0);
        dv::Log::Debug("a debug line of our own");
    });
    EXPECT_EQ(err, "");
    EXPECT_TRUE(log.Contains(dv::LogLevel::DEBUG, "Unknown PCM dronvik_no_such_device"))
        << (log.Lines().empty() ? "no lines" : log.Lines().front().text);
    EXPECT_TRUE(log.Contains(dv::LogLevel::DEBUG, "ALSA lib pcm.c:"));
    EXPECT_TRUE(log.Contains(dv::LogLevel::DEBUG, "a debug line of our own"));
    ::dlclose(alsa);
}

}  // namespace
