/*
 * Loads RIFF/WAVE images into DirectSound buffers kept in a table under the caller's numbers, and
 * plays, stops and frees them by number. InitSound has to succeed before LoadSound can, since it
 * makes the table, the main window and the device that all sounds share. LoadSound checks the
 * image, copies its samples into a new buffer and hands that buffer to the number's record; the
 * other functions look the record up and do nothing for a number without one.
 */
#include "sound/sound.h"

#include <cstring>

#include "core/entry_size.h"
#include "core/display_state.h"
#include "display/main_window.h"
#include "platform/library.h"

namespace {

ObjectTable* SoundTable = nullptr;
HMODULE SoundLibrary = nullptr;
IDirectSound* Device = nullptr;

// Global focus keeps a sound audible while another program's window is in front.
constexpr DWORD SoundBufferFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                                   DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS |
                                   DSBCAPS_GETCURRENTPOSITION2;
constexpr uint32_t WaveFormatSize = 16;  // a PCM format without its extra-size field

uint32_t ReadU32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

bool IsTag(const uint8_t* bytes, const char* tag) { return std::memcmp(bytes, tag, 4) == 0; }

// The format chunk and the first "data" chunk of a RIFF/WAVE image, all inside end bytes.
struct WaveImage {
    WAVEFORMATEX format;
    // Points into the caller's image, so it is good only as long as that image is.
    const uint8_t* samples;
    uint32_t sampleBytes;
};

bool ParseWave(const uint8_t* image, uint32_t imageSize, WaveImage& wave) {
    if (imageSize < 20 || !IsTag(image, "RIFF") || !IsTag(image + 12, "fmt ")) return false;
    // The size field leaves out the first 8 bytes, so a stored 500 ends the data at 508, or at
    // imageSize if that is less. The sums are 64-bit so that a huge stored size cannot wrap past
    // the checks.
    uint64_t end = uint64_t{ReadU32(image + 4)} + 8;
    if (end > imageSize) end = imageSize;
    uint64_t formatSize = ReadU32(image + 16);
    if (formatSize < WaveFormatSize || 20 + formatSize > end) return false;
    // Zeroed first because a 16-byte format chunk fills all but the extra-size field, which then
    // stays 0.
    wave.format = {};
    std::memcpy(&wave.format, image + 20,
                formatSize < sizeof(WAVEFORMATEX) ? WaveFormatSize : sizeof(WAVEFORMATEX));
    // Chunk sizes are taken exactly as stored, without rounding up to an even number.
    for (uint64_t at = 20 + formatSize; at + 8 <= end;) {
        uint64_t size = ReadU32(image + at + 4);
        if (IsTag(image + at, "data")) {
            if (at + 8 + size > end) return false;
            wave.samples = image + at + 8;
            wave.sampleBytes = static_cast<uint32_t>(size);
            return true;
        }
        // Skips a chunk of another kind: with a 16-byte format the walk starts at 36, and a
        // 26-byte chunk there leads on to 70.
        at += 8 + size;
    }
    return false;
}

// Whether the samples stay within MaxEntrySize as the 16-bit samples the device mixes them
// from (twice the bytes of 8-bit ones), the largest block a sound costs.
bool SamplesFit(const WaveImage& wave) {
    // 3000 bytes of 8-bit samples count as 6000.
    const uint64_t perSample = wave.format.wBitsPerSample == 8 ? 2 : 1;
    return uint64_t{wave.sampleBytes} * perSample <= MaxEntrySize;
}

}  // namespace

int32_t InitSound() {
    if (!SoundTable)
        SoundTable = CreateObjectTable(sizeof(SoundRecord), 64, FreeSound);
    if (!CreateMainWindow()) return 0;
    if (Device) return 1;
    if (!SoundLibrary) SoundLibrary = LoadLibraryA("DSOUND.DLL");
    if (!SoundLibrary) return 0;
    auto create = reinterpret_cast<decltype(&DirectSoundCreate)>(
        GetProcAddress(SoundLibrary, "DirectSoundCreate"));
    if (!create || create(nullptr, &Device, nullptr) != DS_OK || !Device) {
        // A null device lets a later call try again, as a set one counts as started.
        Device = nullptr;
        return 0;
    }
    if (Device->SetCooperativeLevel(MainWindow, DSSCL_PRIORITY) != DS_OK) return 0;
    // A primary buffer is described without size or format, as DirectSound demands.
    DSBUFFERDESC primary = {};
    primary.dwSize = SoundBufferDescSize;
    primary.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* test = nullptr;
    if (Device->CreateSoundBuffer(&primary, &test, nullptr) != DS_OK) return 0;
    return 1;
}

int32_t LoadSound(int32_t number, const uint8_t* image, uint32_t imageSize) {
    WaveImage wave;
    if (!image || !Device || !SoundTable || !ParseWave(image, imageSize, wave) ||
        !SamplesFit(wave))
        return 0;
    DSBUFFERDESC desc = {};
    desc.dwSize = SoundBufferDescSize;
    desc.dwFlags = SoundBufferFlags;
    desc.dwBufferBytes = wave.sampleBytes;
    desc.lpwfxFormat = &wave.format;
    IDirectSoundBuffer* buffer = nullptr;
    if (Device->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK || !buffer) return 0;
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    // Locking the whole buffer from 0 should give one unbroken piece, which the single copy below
    // relies on.
    if (buffer->Lock(0, wave.sampleBytes, &first, &firstBytes, &second, &secondBytes, 0) != DS_OK ||
        firstBytes < wave.sampleBytes) {
        buffer->Release();
        return 0;
    }
    std::memcpy(first, wave.samples, wave.sampleBytes);
    // Only now, with the new buffer filled, is the old sound of the number freed.
    auto* record = static_cast<SoundRecord*>(ObtainObject(SoundTable, number));
    // No record owns the new buffer yet, so it is released here.
    if (!record) {
        buffer->Unlock(first, firstBytes, second, secondBytes);
        buffer->Release();
        return 0;
    }
    // The record now holds the buffer's reference, which FreeSound gives back.
    record->Buffer = buffer;
    buffer->Unlock(first, firstBytes, second, secondBytes);
    return 1;
}

int32_t PlaySound(int32_t number, int32_t mode) {
    auto* record = static_cast<SoundRecord*>(FindObject(SoundTable, number));
    if (!record) return 0;
    // Play leaves a buffer that is already playing where it is, so stopping and rewinding make the
    // sound start over. A number has one buffer and never overlaps itself.
    record->Buffer->Stop();
    record->Buffer->SetCurrentPosition(0);
    return record->Buffer->Play(0, 0, mode == 1 ? DSBPLAY_LOOPING : 0) == DS_OK ? 1 : 0;
}

void StopSound(int32_t number) {
    auto* record = static_cast<SoundRecord*>(FindObject(SoundTable, number));
    if (!record) return;
    record->Buffer->Stop();
    record->Buffer->SetCurrentPosition(0);
}

void FreeSound(int32_t number) {
    auto* record = static_cast<SoundRecord*>(FindObject(SoundTable, number));
    if (!record) return;
    // The buffer goes first, while the record that points to it still exists.
    record->Buffer->Release();
    ReleaseObject(SoundTable, number);
}

void FreeAllSounds() {
    if (!SoundTable) return;
    StartObjectScan(SoundTable);
    int32_t number = 0;
    while (NextScannedObject(SoundTable, &number)) FreeSound(number);
    // Unloaded only after the sounds are freed, because releasing a buffer runs the library's
    // code.
    if (SoundLibrary) {
        FreeLibrary(SoundLibrary);
        SoundLibrary = nullptr;
    }
}
