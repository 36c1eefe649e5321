#include "tests/e2e/engine_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string TemporaryFolder(const char* kind) {
    std::string pattern = std::string("/tmp/belvane-e2e-") + kind + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace

EngineSession::EngineSession(const char* settings, const std::vector<std::string>& extraFiles) {
    directory_ = TemporaryFolder("");
    home_ = TemporaryFolder("home-");
    if (settings != nullptr) WriteFile(directory_ + "/Belvane.ini", settings);
    for (const std::string& file : extraFiles) {
        std::filesystem::copy_file(file, directory_ + "/" + std::filesystem::path(file).filename().string());
    }
}

EngineSession::~EngineSession() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (toEngine_ >= 0) close(toEngine_);
    if (fromEngine_ >= 0) close(fromEngine_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
    std::filesystem::remove_all(home_, ignored);
}

void EngineSession::Start() {
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> argv = {const_cast<char*>("belvane")};
    for (std::string& argument : arguments_) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        close(input[0]);
        close(input[1]);
        close(output[0]);
        close(output[1]);
        if (captureErrors_) {
            int errors = open((home_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (errors < 0 || dup2(errors, STDERR_FILENO) < 0) _exit(127);
            close(errors);
        }
        if (chdir(directory_.c_str()) != 0) _exit(127);
        if (addressSpaceLimit_ > 0) {
            const rlimit limit{addressSpaceLimit_, addressSpaceLimit_};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        }
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        execv(BELVANE_BINARY_DIR "/belvane", argv.data());
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    toEngine_ = input[1];
    fromEngine_ = output[0];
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
        close(fromEngine_);
        fromEngine_ = -1;
    }
}

bool EngineSession::WaitFor(const std::string& text, double seconds, size_t from) {
    double deadline = Now() + seconds;
    while (output_.find(text, from) == std::string::npos) {
        if (Now() > deadline || fromEngine_ < 0) return output_.find(text, from) != std::string::npos;
        ReadAvailable(20);
    }
    return true;
}

int EngineSession::WaitForExit(double seconds) {
    double deadline = Now() + seconds;
    while (!exited_ && Now() < deadline) {
        ReadAvailable(20);
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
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
        if (line.compare(0, prefix.size(), prefix) == 0) rests.push_back(line.substr(prefix.size()));
    }
    return rests;
}
