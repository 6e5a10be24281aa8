/*
 * Runs the headless game through the shell in a fresh temporary folder and reads its standard
 * error and trace back from files there. The folders outlive their runs, so that tests can still
 * open captures and audio, and go when the program ends; their list is the one thing that parallel
 * runs share. The trace helpers search each line as text instead of parsing JSON, so they depend
 * on its exact spacing.
 */
#include "tests/scenarios/run_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/wait.h>

namespace {

// The folders of the runs, removed when the test program ends. Runs may go on side by side.
struct Folders {
    std::mutex lock;
    std::vector<std::string> paths;
    // Takes no lock, so threads that call RunGame must have finished before static objects are
    // destroyed.
    ~Folders() {
        std::error_code ignored;
        for (const std::string& path : paths) std::filesystem::remove_all(path, ignored);
    }
};
Folders RunFolders;

}  // namespace

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

GameRun RunGame(const std::string& options, const std::string& script, bool withPack,
                const std::string& environment) {
    GameRun run;
    std::string pattern = ::testing::TempDir() + "scenario-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        ADD_FAILURE() << "no folder for the run";
        return run;
    }
    run.folder = name.data();
    {
        std::lock_guard<std::mutex> guard(RunFolders.lock);
        RunFolders.paths.push_back(run.folder);
    }
    if (withPack) std::filesystem::copy_file(SHOOTER_PAK, run.folder + "/shooter.pak");
    // The unnamed stream closes at the end of this statement, so the script is completely written
    // before the runner starts.
    std::ofstream(run.folder + "/script.txt") << script;
    std::string command = "cd '" + run.folder + "' && " +
                          (environment.empty() ? "" : "env " + environment + " ") +
                          "'" SHOOTER_HEADLESS "' " + options +
                          (script.empty() ? "" : " --script script.txt") +
                          (withPack ? "" : " --pack none") +
                          " --trace trace.jsonl 2> stderr.txt";
    // std::system returns a wait status, not the exit code; an end other than a normal exit
    // becomes -1.
    int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream errors(ReadWhole(run.folder + "/stderr.txt"));
    for (std::string line; std::getline(errors, line);)
        if (line.rfind("message box: ", 0) == 0)
            run.messageBoxes.push_back(line.substr(13));
        else
            run.errors.push_back(line);
    std::istringstream trace(ReadWhole(run.folder + "/trace.jsonl"));
    for (std::string line; std::getline(trace, line);) run.trace.push_back(line);
    return run;
}

int TraceInt(const std::string& line, const std::string& name) {
    // With its quotes the key "Score" cannot match inside "HighScore".
    std::string key = "\"" + name + "\": ";
    size_t at = line.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no field " << name;
        return 0;
    }
    return std::atoi(line.c_str() + at + key.size());
}

std::string TraceScreen(const std::string& line) {
    std::string key = "\"screen\": \"";
    size_t at = line.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    return line.substr(at, line.find('"', at) - at);
}

bool TracePresented(const std::string& line) {
    if (line.find("\"presented\": true") != std::string::npos) return true;
    if (line.find("\"presented\": false") == std::string::npos)
        ADD_FAILURE() << "no field presented";
    return false;
}

std::string WithoutPresented(const std::string& line) {
    std::string out = line;
    // The comma before the field goes too, so lines that differ only in this field become equal; a
    // line without it comes back unchanged.
    for (const char* field : {", \"presented\": true", ", \"presented\": false"})
        if (size_t at = out.find(field); at != std::string::npos) out.erase(at, std::strlen(field));
    return out;
}
