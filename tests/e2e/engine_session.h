// Runs build/belvane in a temporary working directory with its own
// Belvane.ini, talks to it through pipes and collects what it prints. The
// engine gets a temporary home folder of its own too (HOME set to it,
// XDG_CONFIG_HOME unset), so its user's folder is home()/.config/belvane.
//
// $BELVANE_ENGINE, when set, is the engine's command instead (words
// separated by blanks), for instance "wine build-windows/engine/belvane.exe":
// the same sessions then run the Windows engine. Its user's folder is
// %APPDATA%\Belvane in $WINEPREFIX (by default ~/.wine), one for all
// sessions: the sessions that write there run alone (tests/CMakeLists.txt).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// True when the sessions start a Windows engine ($BELVANE_ENGINE ends in ".exe").
bool WindowsEngine();
// A path of this machine as the engine names it: for a Windows engine under
// wine, a Unix path becomes one on wine's drive Z: ("/tmp/x" is "Z:\tmp\x")
// and a relative one gets backslashes.
std::string EnginePath(const std::string& path);
// The data folder and the administrator's folder as the engine names them
// (a Windows engine's data folder is its program's).
std::string EngineDataFolder();
std::string EngineAdminFolder();

class EngineSession {
public:
    // settings: the contents of Belvane.ini, or nullptr for no settings file.
    explicit EngineSession(const char* settings, const std::vector<std::string>& extraFiles = {});
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    const std::string& directory() const { return directory_; }
    const std::string& home() const { return home_; }
    // The engine's process id, once started.
    pid_t pid() const { return pid_; }
    // The user's folder (as this machine's path), and as the engine names it.
    std::string UserFolder() const;
    std::string EngineUserFolder() const;
    // Before Start: command-line arguments, and standard error kept for ErrorOutput().
    void SetArguments(const std::vector<std::string>& arguments) { arguments_ = arguments; }
    void CaptureErrorOutput() { captureErrors_ = true; }
    // Before Start: the most address space the engine may map, in bytes.
    void LimitAddressSpace(size_t bytes) { addressSpaceLimit_ = bytes; }
    void Start();
    void Send(const std::string& line);  // a line feed is appended
    void CloseInput();
    // Waits until the output contains text (after from) and the rest of its
    // line, at most seconds; true when found. (A line may arrive in pieces:
    // the Windows engine writes each character on its own.)
    bool WaitFor(const std::string& text, double seconds = 10, size_t from = 0);
    // Waits for the process to end; returns its exit status, or -1 on a timeout or a signal.
    int WaitForExit(double seconds = 10);
    const std::string& output();
    // The contents of the single log file in logs/, or "" when there is none.
    std::string LogText() const;
    // What the engine wrote to standard error, when captured.
    std::string ErrorOutput() const;

private:
    void ReadAvailable(int timeoutMs);
    bool HoldsWithItsLine(const std::string& text, size_t from) const;

    std::string directory_;
    std::string home_;
    std::vector<std::string> arguments_;
    bool captureErrors_ = false;
    bool userFolderExisted_ = false;
    size_t addressSpaceLimit_ = 0;
    pid_t pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    std::string output_;
    int exitStatus_ = -1;
    bool exited_ = false;
};

// Runs a whole session: every line is sent, input is closed, and the output
// collected once the engine has ended.
std::string RunSession(const char* settings, const std::vector<std::string>& lines, int* exitStatus = nullptr);

// What follows prefix on each output line that starts with it, in order.
std::vector<std::string> LinesAfter(const std::string& output, const std::string& prefix);
