// The data pack that the build made beside the programs, read once per test program.
#pragma once

#include <vector>

#include "tests/assets/asset_reader.h"

// The pack's 18 entries; empty (and the calling test failed) if it cannot be read whole.
const std::vector<PackEntry>& ShippedEntries();

// Entry number n (1..18) decoded as a picture or a sound; fails the calling test if it is not.
const Picture& ShippedPicture(int entry);
const Sound& ShippedSound(int entry);
