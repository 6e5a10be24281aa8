// The sound device over the software mixer: each secondary buffer keeps the bytes the program
// locks and writes, and one mixer voice that plays what was last unlocked. The primary buffer
// only shows that the device works; the program never writes to it, and it belongs to the
// device.
#include "platform/soft/sound/sound_device.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "platform/backend.h"
#include "platform/dsound.h"
#include "platform/soft/sound/mixer.h"

namespace {

// The bytes of a format chunk, as the loader hands them over.
static_assert(offsetof(WAVEFORMATEX, nChannels) == 2);
static_assert(offsetof(WAVEFORMATEX, nSamplesPerSec) == 4);
static_assert(offsetof(WAVEFORMATEX, nAvgBytesPerSec) == 8);
static_assert(offsetof(WAVEFORMATEX, nBlockAlign) == 12);
static_assert(offsetof(WAVEFORMATEX, wBitsPerSample) == 14);
// Ends just after wBitsPerSample (14 + 2). ReadFormat copies no more than this, so the caller's
// format need not extend further.
constexpr size_t PcmFormatBytes = 16;

// Indexes both Calls and MethodNames, so a new entry needs its name at the same place in the
// table. Primary and secondary buffers count into the same entries.
enum Method {
    CreateCall,
    CooperativeLevelCall,
    CreateBufferCall,
    LockCall,
    UnlockCall,
    PlayCall,
    StopCall,
    PositionCall,
    ReleaseCall,
    MethodCount
};

const char* const MethodNames[MethodCount] = {
    "DirectSoundCreate", "SetCooperativeLevel", "CreateSoundBuffer",  "Lock",   "Unlock",
    "Play",              "Stop",                "SetCurrentPosition", "Release"};

int32_t Calls[MethodCount] = {};
// Flags of the latest CreateSoundBuffer call that had a description, whether or not it succeeded.
DWORD LastBufferFlags = 0;

void Count(Method method) { ++Calls[method]; }

// Stays set once the output has opened, so devices created later share that output and do not open
// it again.
bool AudioOpen = false;

constexpr DWORD PrimaryFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
constexpr DWORD SecondaryFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                                 DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS |
                                 DSBCAPS_GETCURRENTPOSITION2;

struct PcmFormat {
    int32_t channels;
    int32_t rate;
    int32_t bits;
    int32_t blockAlign;
};

// The format if the device can play it and its fields agree with each other.
bool ReadFormat(const WAVEFORMATEX* given, PcmFormat* format) {
    WAVEFORMATEX f{};
    // Copied into a zeroed local, so the given bytes need no particular alignment and the fields
    // past the copied part read as zero.
    std::memcpy(&f, given, PcmFormatBytes);
    if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f.nChannels != 1 && f.nChannels != 2) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    if (f.nSamplesPerSec < 8000 || f.nSamplesPerSec > 96000) return false;
    // For 16-bit stereo the block must be 2 * 16 / 8 = 4 bytes, and at 44100 Hz the next check
    // then wants 176400 bytes per second. The block size later serves as a divisor, and the checks
    // above keep it from being zero.
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
    if (f.nAvgBytesPerSec != f.nSamplesPerSec * f.nBlockAlign) return false;
    *format = {f.nChannels, static_cast<int32_t>(f.nSamplesPerSec), f.wBitsPerSample,
               f.nBlockAlign};
    return true;
}

// Shared by both buffer kinds, so they refuse the same arguments; looping is the one flag
// accepted.
HRESULT CheckPlay(DWORD reserved, DWORD priority, DWORD flags) {
    if (reserved != 0 || priority != 0 || (flags & ~DSBPLAY_LOOPING) != 0)
        return DSERR_INVALIDPARAM;
    return DS_OK;
}

// Holds two copies of the sound: bytes_, which Lock hands out, and the samples inside the mixer
// voice. Writes to the first are not heard until Unlock converts them into the second. The voice
// belongs to the mixer and is borrowed here until Release gives it back. Each call that changes
// the voice runs BackendCatchUpAudio first.
class SoundBuffer final : public IDirectSoundBuffer {
public:
    SoundBuffer(MixVoice* voice, std::unique_ptr<uint8_t[]> bytes, DWORD size,
                const PcmFormat& format)
        : voice_(voice), bytes_(std::move(bytes)), size_(size), format_(format) {}

    HRESULT Lock(DWORD offset, DWORD bytes, void** audioPtr1, DWORD* audioBytes1,
                 void** audioPtr2, DWORD* audioBytes2, DWORD flags) override {
        Count(LockCall);
        // One lock at a time, since only one pair of regions is remembered for Unlock to compare
        // with.
        if (locked_) return DSERR_INVALIDCALL;
        if (!audioPtr1 || !audioBytes1 || flags != 0 || offset >= size_ || bytes == 0 ||
            bytes > size_)
            return DSERR_INVALIDPARAM;
        // A region running past the end continues at the start: with a size of 1000, offset 900
        // and 300 bytes, the first part has 100 bytes and the second the 200 from the beginning.
        DWORD first = bytes < size_ - offset ? bytes : size_ - offset;
        DWORD rest = bytes - first;
        // Refused before any member changes, so the buffer stays unlocked and the caller can try
        // again.
        if (rest != 0 && (!audioPtr2 || !audioBytes2)) return DSERR_INVALIDPARAM;
        lock1_ = bytes_.get() + offset;
        lock2_ = rest != 0 ? bytes_.get() : nullptr;
        length1_ = first;
        length2_ = rest;
        *audioPtr1 = lock1_;
        *audioBytes1 = first;
        if (audioPtr2) *audioPtr2 = lock2_;
        if (audioBytes2) *audioBytes2 = rest;
        locked_ = true;
        return DS_OK;
    }

    HRESULT Unlock(void* audioPtr1, DWORD audioBytes1, void* audioPtr2,
                   DWORD audioBytes2) override {
        Count(UnlockCall);
        if (!locked_) return DSERR_INVALIDCALL;
        // Both pointers must be the ones Lock gave, the second null when nothing wrapped; the
        // lengths may be shorter. A refused call leaves the buffer locked.
        if (audioPtr1 != lock1_ || audioPtr2 != lock2_ || audioBytes1 > length1_ ||
            audioBytes2 > length2_)
            return DSERR_INVALIDPARAM;
        locked_ = false;
        BackendCatchUpAudio();
        // Converts the whole buffer, whatever lengths were passed. The voice has size / blockAlign
        // frames, so the read stays within bytes_. A playing voice goes on from its position with
        // the new samples.
        SoundMixer().FillVoice(voice_, bytes_.get(), format_.bits);
        return DS_OK;
    }

    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override {
        Count(PlayCall);
        // DS_OK is zero, so only a refusal enters the branch.
        if (HRESULT refused = CheckPlay(reserved, priority, flags)) return refused;
        BackendCatchUpAudio();
        SoundMixer().PlayVoice(voice_, (flags & DSBPLAY_LOOPING) != 0);
        return DS_OK;
    }

    HRESULT Stop() override {
        Count(StopCall);
        BackendCatchUpAudio();
        SoundMixer().StopVoice(voice_);
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD newPosition) override {
        Count(PositionCall);
        if (newPosition >= size_) return DSERR_INVALIDPARAM;
        BackendCatchUpAudio();
        // Bytes become whole frames, rounded down: with 4-byte blocks, byte 10 is frame 2.
        SoundMixer().SetVoicePosition(voice_,
                                      static_cast<int32_t>(newPosition / format_.blockAlign));
        return DS_OK;
    }

    // There is no reference count: the first call destroys the buffer, and the pointer must not be
    // used after it.
    ULONG Release() override {
        Count(ReleaseCall);
        BackendCatchUpAudio();
        // Has to come before the delete, or the mixer would keep a voice that nobody can stop. The
        // fade-out lives in the mixer and outlasts this object.
        SoundMixer().RemoveVoice(voice_);
        delete this;
        return 0;
    }

private:
    // Private, so that the buffer can only be made with new and ended through Release.
    ~SoundBuffer() = default;

    MixVoice* voice_;
    std::unique_ptr<uint8_t[]> bytes_;
    DWORD size_;
    PcmFormat format_;
    bool locked_ = false;
    void* lock1_ = nullptr;
    void* lock2_ = nullptr;
    DWORD length1_ = 0;
    DWORD length2_ = 0;
};

// The device's one primary buffer: the mixer's output, always running, never written to.
// Programs that only create it to test the device may leave it unreleased.
class PrimaryBuffer final : public IDirectSoundBuffer {
public:
    HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override {
        Count(LockCall);
        return DSERR_INVALIDCALL;
    }

    HRESULT Unlock(void*, DWORD, void*, DWORD) override {
        Count(UnlockCall);
        return DSERR_INVALIDCALL;
    }

    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override {
        Count(PlayCall);
        return CheckPlay(reserved, priority, flags);
    }

    HRESULT Stop() override {
        Count(StopCall);
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD) override {
        Count(PositionCall);
        return DSERR_INVALIDCALL;
    }

    ULONG Release() override {
        Count(ReleaseCall);
        // The object is a member of the device and is never deleted here; the count only serves
        // the return value and stops at zero on surplus calls.
        if (references_ > 0) --references_;
        return references_;
    }

    // Every request gets the same object, counted once more.
    IDirectSoundBuffer* HandOut() {
        ++references_;
        return this;
    }

private:
    ULONG references_ = 0;
};

// Builds the byte store, then the voice, then the buffer that ties them together. The caller's
// pointer is written only when all three exist.
HRESULT CreateSecondaryBuffer(const DSBUFFERDESC& desc, IDirectSoundBuffer** buffer) {
    if ((desc.dwFlags & ~SecondaryFlags) != 0 || !desc.lpwfxFormat ||
        desc.dwBufferBytes < DSBSIZE_MIN || desc.dwBufferBytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    PcmFormat format;
    if (!ReadFormat(desc.lpwfxFormat, &format)) return DSERR_BADFORMAT;
    DWORD size = desc.dwBufferBytes;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
    if (!bytes) return DSERR_OUTOFMEMORY;
    // A new buffer holds silence, which for 8-bit samples is the middle value.
    std::memset(bytes.get(), format.bits == 8 ? 0x80 : 0, size);
    // A last frame cut short by the size is never played.
    MixVoice* voice = SoundMixer().AddVoice(format.rate, format.channels,
                                            static_cast<int32_t>(size / format.blockAlign));
    // The byte store is freed by its unique_ptr on this return.
    if (!voice) return DSERR_OUTOFMEMORY;
    auto* made = new (std::nothrow) SoundBuffer(voice, std::move(bytes), size, format);
    if (!made) {
        // The mixer already owns the voice, so it has to be taken out by hand when the buffer
        // cannot be made.
        SoundMixer().RemoveVoice(voice);
        return DSERR_OUTOFMEMORY;
    }
    *buffer = made;
    return DS_OK;
}

class SoundDevice final : public IDirectSound {
public:
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
        Count(CooperativeLevelCall);
        if (!window || level < DSSCL_NORMAL || level > DSSCL_EXCLUSIVE) return DSERR_INVALIDPARAM;
        // Another program holds the output at a level that shuts this one out.
        if (!BackendHasService("sound-level")) return DSERR_ALLOCATED;
        return DS_OK;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer,
                              void* outer) override {
        Count(CreateBufferCall);
        // Cleared before any check, so that a refused call leaves null behind and not an old
        // pointer.
        if (buffer) *buffer = nullptr;
        if (!desc || !buffer) return DSERR_INVALIDPARAM;
        // Recorded ahead of the remaining checks, so the flags of refused requests can be seen
        // too.
        LastBufferFlags = desc->dwFlags;
        if (outer) return DSERR_NOAGGREGATION;
        if (desc->dwSize != SoundBufferDescSize) return DSERR_INVALIDPARAM;
        if ((desc->dwFlags & DSBCAPS_PRIMARYBUFFER) == 0)
            return CreateSecondaryBuffer(*desc, buffer);
        // A primary buffer has no storage or format of its own, so a size or a format is an error
        // here, while a secondary buffer needs both.
        if ((desc->dwFlags & ~PrimaryFlags) != 0 || desc->dwBufferBytes != 0 || desc->lpwfxFormat)
            return DSERR_INVALIDPARAM;
        if (!BackendHasService("sound-primary")) return DSERR_ALLOCATED;
        *buffer = primary_.HandOut();
        return DS_OK;
    }

    ULONG Release() override {
        Count(ReleaseCall);
        // Takes the primary buffer with it, so pointers from HandOut end here. Secondary buffers
        // depend only on the mixer and keep working, and the audio output stays open.
        delete this;
        return 0;
    }

private:
    ~SoundDevice() = default;

    PrimaryBuffer primary_;
};

}  // namespace

// Each call makes a new device, but all of them play through the one shared mixer and output.
HRESULT DirectSoundCreate(const GUID* device, IDirectSound** directSound, void* outer) {
    Count(CreateCall);
    if (!directSound) return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    // Only the default output exists.
    if (device || !BackendHasService("sound-device")) return DSERR_NODRIVER;
    if (!AudioOpen) {
        int32_t rate = BackendOpenAudio();
        // AudioOpen is still false here, so the next call tries to open the output again.
        if (rate <= 0) return DSERR_NODRIVER;
        // Voices added later take their step from this rate; any already there are recalculated.
        SoundMixer().SetRate(rate);
        AudioOpen = true;
    }
    auto* made = new (std::nothrow) SoundDevice();
    if (!made) return DSERR_OUTOFMEMORY;
    *directSound = made;
    return DS_OK;
}

// A null method gives the sum over all methods; a name not in the table matches nothing and gives
// 0.
int32_t SoundCallCount(const char* method) {
    int32_t total = 0;
    for (int i = 0; i < MethodCount; ++i) {
        if (!method) total += Calls[i];
        else if (std::strcmp(method, MethodNames[i]) == 0) return Calls[i];
    }
    return total;
}

uint32_t LastSoundBufferFlags() { return LastBufferFlags; }

// Clears only the records; the open output, the devices and their voices are untouched.
void ResetSoundCallCounts() {
    for (int32_t& count : Calls) count = 0;
    LastBufferFlags = 0;
}
