// The runner's autopilot: plays whole games for as long as the run lasts. After each pass (a
// frame of the script) it looks at the game in-process (screen, GameState, the lists, the mouse
// and keyboard as the game last read them) and queues the input of the next one as script
// lines, so that the lines it wrote replay the same game through --script. Its choices come
// from its own seeded generator, never from the game's, so the game's random numbers are those
// of a scripted run.
//
// It steers under the formation and leads its shots, fires single and triple shots, dodges or
// shields against enemy shots for a while and then grows careless, so that lives are lost and
// games end; after game over it presses Escape once the letters have landed, visits the enemy
// gallery and the fireworks from the title now and then, starts the next game, and now and then
// switches away and back. It chooses "Beenden" only when told to end the run.
#pragma once

#include <cstdint>
#include <string>

struct AutopilotSettings {
    uint32_t seed = 0;
    // Every line queued is handed here too, when not null, a pass's lines at a time.
    void (*written)(const std::string& lines) = nullptr;
    int32_t quitAfter = 0;        // the first title entered after this frame ends the program
                                  // with "Beenden"; 0: never
    bool switchAway = true;       // now and then away and back
};

// Starts the autopilot; the lines it writes replay the run.
void StartAutopilot(const AutopilotSettings& settings);

// Has the headless backend's "moveto" aim from the pointer as the game's mouse module keeps it
// (MouseX, MouseY). The runner calls it for its scripts; StartAutopilot, whose moves are
// "moveto" lines, calls it too.
void AimFromGamePointer();

// Called at the end of each pass with its number: queues the input of the next pass.
void AutopilotPassEnded(int32_t pass);
