// Whole runs of shooter-headless for the scenario tests: options, a script, a folder of its own
// (with or without the data pack), and what came out: exit code, message boxes, trace lines.
#pragma once

#include <string>
#include <vector>

struct GameRun {
    int exitCode = -1;
    std::vector<std::string> messageBoxes;  // "CAPTION" "TEXT" -> CODE, in order
    std::vector<std::string> errors;        // the other lines of standard error
    std::vector<std::string> trace;         // one JSON line per pass
    std::string folder;                     // where it ran; captures and audio lie here
};

// Runs the game with the options (e.g. "--frames 30 --seed 1") and the script text, in a fresh
// folder that holds shooter.pak when withPack (else with --pack none, so that the build's pack
// beside the runner is not found either), with --trace written there. Runs may be made from
// several threads at once.
// The environment, when given, is a list of NAME=VALUE words set for the runner alone.
GameRun RunGame(const std::string& options, const std::string& script = "", bool withPack = true,
                const std::string& environment = "");

// The integer field of a trace line ("Lives", "Enemies", "x", ...), looked up by its name.
int TraceInt(const std::string& line, const std::string& name);

// The screen of a trace line: "intro", "title", "enemies", "fireworks" or "play".
std::string TraceScreen(const std::string& line);

// Whether the pass of a trace line presented its frame.
bool TracePresented(const std::string& line);

// A trace line without its "presented" field, to compare what the game held.
std::string WithoutPresented(const std::string& line);

// The bytes of a file; empty when it cannot be read.
std::string ReadWhole(const std::string& path);
