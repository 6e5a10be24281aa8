// Sounds: numbered wave-form sounds loaded from RIFF/WAVE images in memory, played once or
// looping on the sound device.
//
// Each sound is one voice: playing a sound that still sounds starts it again from its first
// sample. Every operation on a number that holds no sound does nothing. Without a device
// (InitSound failed) every load fails and the game runs silent.
#pragma once

#include <cstdint>

#include "core/object_table.h"
#include "platform/dsound.h"

struct SoundRecord {
    IDirectSoundBuffer* Buffer;  // non-null while the number holds a sound
};

// Opens the sound device on the main window. Non-zero on success, 0 on failure.
int32_t InitSound();

// Makes the RIFF/WAVE image of imageSize bytes into sound number; the samples are copied. 0 for
// a missing device or image, an image that is not RIFF with "fmt " first, a format chunk shorter
// than a wave format, no "data" chunk inside the image and its RIFF size, a data chunk longer
// than what is left, samples that take more than MaxEntrySize (core/entry_size.h) at 16 bits,
// or a format the device refuses; the number then keeps what it held.
int32_t LoadSound(int32_t number, const uint8_t* image, uint32_t imageSize);

// Plays the sound from its start, once (mode 0) or looping until stopped (mode 1). 1 if it
// started, 0 for an empty number or a refused request.
int32_t PlaySound(int32_t number, int32_t mode = 0);

// Stops the sound and rewinds it.
void StopSound(int32_t number);

// Releases the sound's buffer and empties its number.
void FreeSound(int32_t number);

// Frees every sound and unloads the sound library.
void FreeAllSounds();
