// The data pack that the build made beside the programs (see shipped_pack.h).
#include "tests/assets/shipped_pack.h"

#include <gtest/gtest.h>

#include <map>

const std::vector<PackEntry>& ShippedEntries() {
    // The lambda runs once, at the first call. The count check stays outside it so that each test
    // asking for a pack of the wrong size fails, not only the first.
    static const std::vector<PackEntry> entries = [] {
        bool complete = false;
        std::vector<PackEntry> read = ReadPack(SHOOTER_PAK, &complete);
        // A partly read pack is dropped whole, so its size of 0 fails the check below.
        if (!complete) read.clear();
        return read;
    }();
    if (entries.size() != 18) ADD_FAILURE() << SHOOTER_PAK << " holds " << entries.size() << " entries, not 18";
    return entries;
}

const Picture& ShippedPicture(int entry) {
    // References handed out stay valid while more pictures are added, because a std::map does not
    // move its elements.
    static std::map<int, Picture> pictures;
    auto it = pictures.find(entry);
    if (it != pictures.end()) return it->second;
    Picture picture;
    const auto& entries = ShippedEntries();
    std::string error;
    // Entries count from 1, so entry 18 is at index 17. With an empty pack no number passes this
    // check, and nothing is indexed.
    if (entry < 1 || entry > static_cast<int>(entries.size()))
        ADD_FAILURE() << "no entry " << entry;
    else if (!DecodeBmp(entries[static_cast<size_t>(entry - 1)].bytes, &picture, &error))
        ADD_FAILURE() << "entry " << entry << ": " << error;
    return pictures.emplace(entry, std::move(picture)).first->second;
}

const Sound& ShippedSound(int entry) {
    static std::map<int, Sound> sounds;
    auto it = sounds.find(entry);
    if (it != sounds.end()) return it->second;
    Sound sound;
    const auto& entries = ShippedEntries();
    std::string error;
    if (entry < 1 || entry > static_cast<int>(entries.size()))
        ADD_FAILURE() << "no entry " << entry;
    else if (!DecodeWav(entries[static_cast<size_t>(entry - 1)].bytes, &sound, &error))
        ADD_FAILURE() << "entry " << entry << ": " << error;
    return sounds.emplace(entry, std::move(sound)).first->second;
}
