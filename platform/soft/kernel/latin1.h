// The system's texts are bytes in the Windows Latin-1 code page; desktops and terminals want
// UTF-8. Every byte has a character, so the conversion loses nothing.
#pragma once

#include <string>

// Latin1ToUtf8 and Utf8ToLatin1 are declared with what the backends may call.
#include "platform/backend_calls.h"
