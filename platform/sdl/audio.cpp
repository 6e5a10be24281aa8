// The play backend's audio output: SDL's default device, opened at the rate it offers (the
// mixer resamples every voice to it) in 16-bit stereo, pulls the sound device's mix on SDL's
// audio thread. When the device goes away, the default one is opened again, at once or at a
// later pump, and the mixer follows its rate.
#include "platform/backend_calls.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/sdl.h"

namespace {

constexpr int DefaultRate = 48000;
constexpr Uint16 PullFrames = 512;  // about 10 ms at 48 kHz
constexpr Uint32 RetryMilliseconds = 1000;

struct Output {
    SDL_AudioDeviceID device = 0;
    bool wanted = false;  // opened by the program and not closed since
    int32_t rate = 0;
    int32_t openings = 0;
    Uint32 lastTry = 0;
};

Output Audio;

void Pull(void*, Uint8* stream, int bytes) {
    MixAudio(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

// Opens the default device at the rate it offers; the rate, or 0.
int32_t Open() {
    SDL_AudioSpec offered;
    int rate = DefaultRate;
    if (SDL_GetDefaultAudioInfo(nullptr, &offered, 0) == 0 && offered.freq > 0)
        rate = offered.freq;
    SDL_AudioSpec want = {};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = PullFrames;
    want.callback = Pull;
    SDL_AudioSpec have;
    Audio.lastTry = SDL_GetTicks();
    Audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE |
                                           SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (Audio.device == 0 || have.freq <= 0) {
        if (Audio.device != 0) SDL_CloseAudioDevice(Audio.device);
        Audio.device = 0;
        Audio.rate = 0;
        return 0;
    }
    Audio.rate = have.freq;
    ++Audio.openings;
    SetMixRate(Audio.rate);
    SDL_PauseAudioDevice(Audio.device, 0);
    return Audio.rate;
}

void Close() {
    if (Audio.device != 0) SDL_CloseAudioDevice(Audio.device);
    Audio.device = 0;
    Audio.rate = 0;
}

}  // namespace

int32_t BackendOpenAudio() {
    if (!AudioReady()) return 0;
    if (Audio.device != 0) return Audio.rate;
    int32_t rate = Open();
    Audio.wanted = rate > 0;
    return rate;
}

void BackendCatchUpAudio() {}  // SDL pulls in real time

void BackendCloseAudio() {
    Audio.wanted = false;
    Close();
}

void AudioDeviceRemoved(SDL_AudioDeviceID device) {
    if (device == 0 || device != Audio.device) return;
    Close();
    Open();
}

void KeepAudioOpen() {
    if (!Audio.wanted) return;
    if (Audio.device != 0 && SDL_GetAudioDeviceStatus(Audio.device) != SDL_AUDIO_STOPPED) return;
    if (Audio.device == 0 && SDL_GetTicks() - Audio.lastTry < RetryMilliseconds) return;
    Close();
    Open();
}

bool SuspendAudioOutput() {
    if (Audio.device == 0) return false;
    Close();
    return true;
}

void ResumeAudioOutput() {
    if (Audio.wanted && Audio.device == 0) Open();
}

void SdlPushAudioDeviceRemoved() {
    if (Audio.device == 0) return;
    SDL_Event event = {};
    event.type = SDL_AUDIODEVICEREMOVED;
    event.adevice.timestamp = SDL_GetTicks();
    event.adevice.which = Audio.device;
    event.adevice.iscapture = 0;
    SDL_PushEvent(&event);
}

int32_t SdlAudioOpenings() { return Audio.openings; }

int32_t SdlAudioRate() { return Audio.rate; }
