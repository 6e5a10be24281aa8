// The record kept in the browser's local storage, under its path as the key: written whole in
// one step, as the storage does. Several tabs may keep the same record: each write reads it
// again first and keeps the higher high score (RecordTextToWrite), so that no tab's high score
// is lost to another that read the record earlier. A page without storage (turned off, or a
// private window that refuses it) reads as an unreadable record and is told on the console.
#include <emscripten.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/backend_calls.h"
#include "platform/web/backend.h"

namespace {

// The length of the text kept under key, written into text when it fits room (with its end);
// -1 for nothing kept, -2 for no storage.
EM_JS(int, WebReadStorage, (const char* key, char* text, int room), {
    var value;
    try {
        value = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        return -2;
    }
    if (value === null) return -1;
    var length = lengthBytesUTF8(value);
    if (length < room) stringToUTF8(value, text, room);
    return length;
});

// 0 when kept; 1 when the storage is full, 2 when there is none.
EM_JS(int, WebWriteStorage, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 0;
    } catch (e) {
        return e && e.name === "QuotaExceededError" ? 1 : 2;
    }
});

}  // namespace

std::string DefaultRecordPath() { return "sternensturm/record"; }

bool ReadRecordText(const std::string& path, std::string* text, int* reason) {
    std::vector<char> room(LargestRecord + 1);
    int length = WebReadStorage(path.c_str(), room.data(), static_cast<int>(room.size()));
    if (length < 0) {
        *reason = length == -1 ? ENOENT : EACCES;
        return false;
    }
    if (static_cast<size_t>(length) > LargestRecord) {
        *reason = EFBIG;
        return false;
    }
    text->assign(room.data(), static_cast<size_t>(length));
    return true;
}

bool WriteRecordText(const std::string& path, const std::string& text, std::string* why) {
    // The storage has no lock across tabs: only a write of another tab that lands between this
    // read and this write can still be lost.
    std::string merged;
    if (!RecordTextToWrite(path, text, &merged, why)) return false;
    int result = WebWriteStorage(path.c_str(), merged.c_str());
    if (result != 0) *why = std::strerror(result == 1 ? ENOSPC : EACCES);
    return result == 0;
}
