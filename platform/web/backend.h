// Controls of the web backend for the program that runs it (tools/web/main.cpp). Nothing of
// the system calls these.
#pragma once

#include <string>

// Whether the browser holds a record under that name (platform/record.h).
bool WebRecordStored(const std::string& path);

// Asks for the page's full screen at the player's first click or key (browsers grant it only
// then), as the record asks.
void WebFullScreenAtFirstGesture(bool fullScreen);
