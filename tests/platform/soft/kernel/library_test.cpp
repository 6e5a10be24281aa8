/*
 * Checks that the built-in DirectX libraries load by name, that a failing backend service
 * withholds its library, and that unknown names and null handles are refused.
 */
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/library.h"

namespace {

TEST(Library, BuiltInLibrariesLoadByNameUnlessTheBackendWithholdsThem) {
    HeadlessReset();
    struct Case {
        const char* fileName;
        const char* service;
    };
    // The names differ in case on purpose: lookup must ignore it.
    for (Case c : {Case{"DDRAW.DLL", "display"}, Case{"dsound.dll", "sound"},
                   Case{"DInput.dll", "input"}}) {
        HMODULE module = LoadLibraryA(c.fileName);
        EXPECT_NE(module, nullptr) << c.fileName;
        EXPECT_EQ(GetProcAddress(module, "NoSuchEntry"), nullptr);
        EXPECT_TRUE(FreeLibrary(module));
        HeadlessSetServiceFailing(c.service, true);
        EXPECT_EQ(LoadLibraryA(c.fileName), nullptr) << c.fileName;
        // Lifts the simulated failure, so that the next library starts with its service available.
        HeadlessReset();
    }
    EXPECT_EQ(LoadLibraryA("KERNEL32.DLL"), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "DirectDrawCreateEx"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
