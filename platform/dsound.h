// The sound device as the system calls it: a device created by DirectSoundCreate, its
// cooperative level, a primary buffer that only tests the device, and static secondary buffers
// that each hold one whole sound and play as one voice of the software mixer.
//
// Limits: PCM only, 8-bit unsigned or 16-bit signed, mono or stereo, 8000 to 96000 frames per
// second; no frequency, pan or volume controls, no 3D, no notifications. Every buffer keeps
// playing while the program is in the background. One lock of a buffer at a time.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

using WORD = uint16_t;
using ULONG = uint32_t;
using HRESULT = int32_t;
using HWND = HANDLE;

struct GUID;

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT DSERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000A);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078);

// Cooperative levels; all of them let the program play its secondary buffers.
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;

// Buffer capabilities.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;

constexpr WORD WAVE_FORMAT_PCM = 1;

// Secondary buffers hold 4 bytes at least and 0x0FFFFFFF at most.
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

// A wave format as a RIFF/WAVE format chunk stores it, little-endian. Only the first 16 bytes
// are read: for PCM the size of the extra part (cbSize) is not part of the format and may be
// absent from the chunk.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

// What CreateSoundBuffer makes. dwSize holds 36, the record's size on the system's platform.
struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
};

constexpr DWORD SoundBufferDescSize = 36;

class IDirectSoundBuffer {
public:
    // Hands out the bytes from offset on: the first part up to the end of the buffer, the rest
    // (if the lock wraps) from its start. No flags. DSERR_INVALIDCALL while already locked or
    // for the primary buffer.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** audioPtr1, DWORD* audioBytes1,
                         void** audioPtr2, DWORD* audioBytes2, DWORD flags) = 0;

    // Ends the lock with the pointers Lock gave; the voice plays the new contents from now on.
    virtual HRESULT Unlock(void* audioPtr1, DWORD audioBytes1, void* audioPtr2,
                           DWORD audioBytes2) = 0;

    // Starts playing from the current position, once or (DSBPLAY_LOOPING) until stopped. On a
    // buffer that is playing it only changes whether it loops. reserved and priority are 0.
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;

    // Stops playing; the position stays where it was.
    virtual HRESULT Stop() = 0;

    // Moves the play position to a byte offset (rounded down to a whole frame) inside the buffer.
    virtual HRESULT SetCurrentPosition(DWORD newPosition) = 0;

    // Gives the buffer up; it falls silent. The count of references left.
    virtual ULONG Release() = 0;

protected:
    ~IDirectSoundBuffer() = default;
};

class IDirectSound {
public:
    // Binds the device to the program's window; DSSCL_NORMAL, DSSCL_PRIORITY or DSSCL_EXCLUSIVE.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;

    // The device's primary buffer (DSBCAPS_PRIMARYBUFFER, no size, no format), which lives as long
    // as the device, or a new static secondary buffer of the described size and format. DSERR_BADFORMAT for a format the device cannot play or
    // whose fields contradict each other; no outer object.
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer,
                                      void* outer) = 0;

    // Gives the device up with its primary buffer; secondary buffers made from it stay usable.
    // The count of references left.
    virtual ULONG Release() = 0;

protected:
    ~IDirectSound() = default;
};

// The device on the default output (device null), no outer object. DSERR_NODRIVER when the
// backend has no audio output.
HRESULT DirectSoundCreate(const GUID* device, IDirectSound** directSound, void* outer);
