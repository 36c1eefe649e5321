/*
 * Runs the engine as a child process in a temporary working folder with a home of its own, and
 * talks to it over two pipes. Start reads the arguments, the error capture and the memory limit,
 * so these must be set before it. What the engine prints reaches output_ only through
 * ReadAvailable, which the waiting methods and output() call; no thread reads in the background.
 * Log and error text are read from the session's folders, which the destructor removes. For an
 * engine whose name ends in .exe, the path helpers translate between Unix paths and those seen
 * under Wine.
 */
#include "tests/e2e/engine_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "driver/build_config.h"

namespace {

// $BELVANE_ENGINE in words, or the build's engine.
std::vector<std::string> EngineCommand() {
    const char* command = std::getenv("BELVANE_ENGINE");
    if (command == nullptr || command[0] == 0) return {BELVANE_BINARY_DIR "/belvane"};
    // The words are split at white space and quotes mean nothing: "wine /x/belvane.exe" becomes
    // two words, the engine being the last.
    std::vector<std::string> words;
    std::istringstream text(command);
    for (std::string word; text >> word;) words.push_back(word);
    return words;
}

// Follows Wine's own rule: WINEPREFIX if set, otherwise .wine in the home folder.
std::string WinePrefix() {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix != nullptr && prefix[0] != 0) return prefix;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.wine";
}

// Wine names the Windows user after the Unix one.
std::string UserName() {
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_name : "root";
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// A file that can't be opened reads as "".
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string TemporaryFolder(const char* kind) {
    std::string pattern = std::string("/tmp/belvane-e2e-") + kind + "XXXXXX";
    // mkdtemp replaces the six X in place, so pattern then holds the folder's real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace

bool WindowsEngine() { return EngineCommand().back().ends_with(".exe"); }

// Wine shows the Unix root as drive Z: by default, so "/tmp/a" becomes "Z:\tmp\a", while the
// relative "./logs" only gets its slashes turned.
std::string EnginePath(const std::string& path) {
    if (!WindowsEngine()) return path;
    std::string windows = path.starts_with("/") ? "Z:" + path : path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

std::string EngineDataFolder() {
    if (!WindowsEngine()) return BELVANE_DATA_FOLDER;
    return EnginePath(std::filesystem::absolute(EngineCommand().back()).parent_path().string());
}

std::string EngineAdminFolder() { return WindowsEngine() ? "C:\\ProgramData\\Belvane" : BELVANE_ADMIN_FOLDER; }

// The user's settings folder as the test reaches it; EngineUserFolder is the same folder as the
// engine names it.
std::string EngineSession::UserFolder() const {
    if (!WindowsEngine()) return home_ + "/.config/belvane";
    return WinePrefix() + "/drive_c/users/" + UserName() + "/AppData/Roaming/Belvane";
}

std::string EngineSession::EngineUserFolder() const {
    return WindowsEngine() ? "C:\\users\\" + UserName() + "\\AppData\\Roaming\\Belvane" : UserFolder();
}

EngineSession::EngineSession(const char* settings, const std::vector<std::string>& extraFiles) {
    directory_ = TemporaryFolder("");
    home_ = TemporaryFolder("home-");
    // Noted before a test can create the folder, so that the destructor removes it only if this
    // session brought it into being.
    userFolderExisted_ = std::filesystem::exists(UserFolder());
    // A null settings leaves the working folder without Belvane.ini, whereas "" writes an empty
    // one.
    if (settings != nullptr) WriteFile(directory_ + "/Belvane.ini", settings);
    for (const std::string& file : extraFiles) {
        std::filesystem::copy_file(file, directory_ + "/" + std::filesystem::path(file).filename().string());
    }
}

EngineSession::~EngineSession() {
    // The check on pid_ matters: kill with -1, which a failed fork leaves there, would signal
    // every process it may. Waiting afterwards reaps the child before its folders are removed.
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (toEngine_ >= 0) close(toEngine_);
    if (fromEngine_ >= 0) close(fromEngine_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
    std::filesystem::remove_all(home_, ignored);
    // A Windows engine's user's folder is not below home_.
    if (!userFolderExisted_) std::filesystem::remove_all(UserFolder(), ignored);
}

void EngineSession::Start() {
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> command = EngineCommand();
    command.insert(command.end(), arguments_.begin(), arguments_.end());
    // argv points into the strings of command, which must not change until execvp has used them.
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Worked out before the fork because the child replaces HOME, on which the default prefix
    // depends.
    const std::string winePrefix = WinePrefix();
    pid_ = fork();
    if (pid_ == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        close(input[0]);
        // If the child kept this writing end of its own input, it would never see the end of input
        // after CloseInput.
        close(input[1]);
        close(output[0]);
        close(output[1]);
        if (captureErrors_) {
            int errors = open((home_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // _exit leaves without running the exit handlers and flushing the buffers copied from
            // the test program.
            if (errors < 0 || dup2(errors, STDERR_FILENO) < 0) _exit(127);
            close(errors);
        }
        if (chdir(directory_.c_str()) != 0) _exit(127);
        // Wine keeps its prefix where it was, whatever HOME says.
        if (WindowsEngine()) setenv("WINEPREFIX", winePrefix.c_str(), 1);
        if (addressSpaceLimit_ > 0) {
            const rlimit limit{addressSpaceLimit_, addressSpaceLimit_};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        }
        // With a fresh HOME and no XDG_CONFIG_HOME, the settings of whoever runs the tests don't
        // reach the engine.
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(input[0]);
    // While the parent held this end open, reading would never reach the end of the output, and
    // WaitForExit would not return.
    close(output[1]);
    toEngine_ = input[1];
    fromEngine_ = output[0];
    // Writing to an engine that has exited then fails in Send instead of ending the test program.
    signal(SIGPIPE, SIG_IGN);
}

void EngineSession::Send(const std::string& line) {
    std::string text = line + "\n";
    if (write(toEngine_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        // The engine has gone; what it printed tells the test why.
    }
}

void EngineSession::CloseInput() {
    if (toEngine_ >= 0) close(toEngine_);
    // The -1 keeps the destructor from closing the descriptor again.
    toEngine_ = -1;
}

void EngineSession::ReadAvailable(int timeoutMs) {
    if (fromEngine_ < 0) return;
    pollfd request{fromEngine_, POLLIN, 0};
    if (poll(&request, 1, timeoutMs) <= 0) return;
    char buffer[4096];
    ssize_t got = read(fromEngine_, buffer, sizeof buffer);
    if (got > 0) {
        output_.append(buffer, static_cast<size_t>(got));
    } else {
        // A read of 0 bytes means the engine's end is closed. From then on fromEngine_ is -1,
        // which the waiting loops take as the end of the output.
        close(fromEngine_);
        fromEngine_ = -1;
    }
}

bool EngineSession::WaitFor(const std::string& text, double seconds, size_t from) {
    double deadline = Now() + seconds;
    while (!HoldsWithItsLine(text, from)) {
        // Once the output has ended nothing more can arrive, so the wait stops before its
        // deadline.
        if (Now() > deadline || fromEngine_ < 0) return HoldsWithItsLine(text, from);
        ReadAvailable(20);
    }
    return true;
}

// Asks for the whole line, not just the text: with "\nmove e2" received so far, "\nmove " does not
// count until the newline arrives. Only the first match at or after from is looked at.
bool EngineSession::HoldsWithItsLine(const std::string& text, size_t from) const {
    const size_t at = output_.find(text, from);
    return at != std::string::npos &&
           (text.ends_with('\n') || output_.find('\n', at + text.size()) != std::string::npos);
}

int EngineSession::WaitForExit(double seconds) {
    double deadline = Now() + seconds;
    while (!exited_ && Now() < deadline) {
        // Reading goes on during the wait, since an engine blocked on a full pipe could not exit.
        ReadAvailable(20);
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            // Death by a signal gives -1, the same as running out of time.
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    while (fromEngine_ >= 0) ReadAvailable(100);
    return exited_ ? exitStatus_ : -1;
}

const std::string& EngineSession::output() {
    ReadAvailable(0);
    return output_;
}

std::string EngineSession::LogText() const {
    std::string logs = directory_ + "/logs";
    if (!std::filesystem::is_directory(logs)) return "";
    // Returns the first file the iterator yields, in no set order, so it suits a folder with a
    // single log.
    for (const auto& entry : std::filesystem::directory_iterator(logs)) return ReadFile(entry.path());
    return "";
}

std::string EngineSession::ErrorOutput() const { return ReadFile(home_ + "/stderr"); }

std::string RunSession(const char* settings, const std::vector<std::string>& lines, int* exitStatus) {
    EngineSession session(settings);
    session.Start();
    for (const std::string& line : lines) session.Send(line);
    session.CloseInput();
    int status = session.WaitForExit(30);
    if (exitStatus != nullptr) *exitStatus = status;
    return session.output();
}

std::vector<std::string> LinesAfter(const std::string& output, const std::string& prefix) {
    std::vector<std::string> rests;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // The prefix must open the line: for "move ", the line "move e7e5" gives "e7e5", but a
        // kibitz with "move " further in is passed over.
        if (line.compare(0, prefix.size(), prefix) == 0) rests.push_back(line.substr(prefix.size()));
    }
    return rests;
}
