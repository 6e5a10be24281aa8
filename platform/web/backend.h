// Controls of the web backend for the program that runs it (tools/web/main.cpp). Nothing of
// the system calls these.
#pragma once

// Asks for the page's full screen at the player's first click or key (browsers grant it only
// then), as the record asks.
void WebFullScreenAtFirstGesture(bool fullScreen);
