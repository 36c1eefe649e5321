// The file lookup: working folder, user's folder, administrator's folder,
// data folder, each file on its own; the log's folder; the report of what
// was found.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/files.h"
#include "driver/settings.h"
#include "tests/driver/scoped_environment.h"

namespace {

namespace fs = std::filesystem;

// Folders below one temporary root: work/ (the working folder), home/,
// config/ ($XDG_CONFIG_HOME, so the user's folder is config/belvane),
// admin/ (the administrator's folder) and data/ (the data folder).
class FileLookup : public ::testing::Test {
protected:
    // Points the folders of the lookup into a fresh temporary root, so that files installed on the
    // machine do not disturb the results. The old working folder and both folder pointers are
    // saved before they are replaced, for TearDown to put back.
    void SetUp() override {
        // mkdtemp writes the final name into the array, which must therefore be writable.
        char pattern[] = "/tmp/belvane-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        for (const char* folder : {"work", "home", "config/belvane", "admin", "data"}) {
            fs::create_directories(root_ / folder);
        }
        home_ = std::make_unique<ScopedEnvironment>("HOME", (root_ / "home").c_str());
        configHome_ = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (root_ / "config").c_str());
        previousFolder_ = fs::current_path();
        fs::current_path(root_ / "work");
        previousDataFolder_ = dataFolder;
        previousAdminFolder_ = adminFolder;
        dataText_ = (root_ / "data").string();
        adminText_ = (root_ / "admin").string();
        // The pointers refer to the text of the members, which must stay unchanged while the
        // lookups run; a temporary string would leave them dangling.
        dataFolder = dataText_.c_str();
        adminFolder = adminText_.c_str();
        // Drops what lookups before this test left to report.
        ForgetReport();
    }

    // The working folder is left before the root is deleted, and the folder pointers go back
    // before the strings they point into are destroyed.
    void TearDown() override {
        ForgetReport();
        dataFolder = previousDataFolder_;
        adminFolder = previousAdminFolder_;
        fs::current_path(previousFolder_);
        home_.reset();
        configHome_.reset();
        fs::remove_all(root_);
    }

    // "work", "user", "admin" or "data".
    fs::path Folder(const std::string& name) const { return name == "user" ? root_ / "config/belvane" : root_ / name; }
    std::string UserFolder() const { return Folder("user").string(); }
    // The path the lookup gives for name in a folder: the working folder's is relative.
    std::string FoundPath(const std::string& folder, const char* name) const {
        return folder == "work" ? std::string("./") + name : (Folder(folder) / name).string();
    }

    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // The folder must exist already: a failed open goes unnoticed here.
    void Place(const char* folder, const char* name) const { std::ofstream(Folder(folder) / name) << "x\n"; }

    // What the lookups reported since the last call, as the log receives it.
    static std::string Report() {
        // LogFileReport writes to the global logFile, so a temporary file takes its place, is
        // rewound and read back, and the old log returns afterwards. The call also uses up the
        // pending entries.
        FILE* saved = logFile;
        logFile = std::tmpfile();
        LogFileReport();
        std::rewind(logFile);
        std::string text;
        // An int, since EOF lies outside the range of a byte.
        for (int c; (c = std::fgetc(logFile)) != EOF;) text += static_cast<char>(c);
        std::fclose(logFile);
        logFile = saved;
        return text;
    }

    static void ForgetReport() { Report(); }

    fs::path root_;

private:
    // Pointers, because the variables are set in SetUp and not when the fixture is constructed.
    std::unique_ptr<ScopedEnvironment> home_;
    std::unique_ptr<ScopedEnvironment> configHome_;
    fs::path previousFolder_;
    const char* previousDataFolder_ = nullptr;
    const char* previousAdminFolder_ = nullptr;
    std::string dataText_;
    std::string adminText_;
};

TEST_F(FileLookup, TakesTheFirstFolderThatHoldsTheFile) {
    struct Case {
        const char* why;
        std::vector<const char*> holders;  // "work", "user", "admin", "data"
        const char* expected;              // the folder whose copy is used; null: none
    } cases[] = {
        {"all four", {"work", "user", "admin", "data"}, "work"},
        {"user, admin and data", {"user", "admin", "data"}, "user"},
        {"user and admin", {"user", "admin"}, "user"},
        {"admin and data", {"admin", "data"}, "admin"},
        {"work and data", {"work", "data"}, "work"},
        {"admin only", {"admin"}, "admin"},
        {"data only", {"data"}, "data"},
        {"none", {}, nullptr},
    };
    for (const Case& c : cases) {
        // Clears what the case before placed; removing an absent file is no error.
        for (const char* folder : {"work", "user", "admin", "data"}) fs::remove(Folder(folder) / "Belvane.ini");
        for (const char* folder : c.holders) Place(folder, "Belvane.ini");
        char path[PATH_SIZE];
        int found = FindEngineFile("Belvane.ini", path);
        EXPECT_EQ(found, c.expected != nullptr) << c.why;
        // Without any copy the path is still filled in, with the place in the working folder.
        EXPECT_EQ(path, FoundPath(c.expected != nullptr ? c.expected : "work", "Belvane.ini")) << c.why;
    }
}

TEST_F(FileLookup, LooksUpEachFileOnItsOwnAndReportsIt) {
    Place("user", "Belvane.ini");
    Place("admin", "Belvane.ini");
    Place("work", "random1.bin");
    Place("admin", "random2.bin");
    Place("data", "random2.bin");
    fs::create_directory(root_ / "work" / "mainbook.bin");  // a folder is not the file
    fs::create_directory(root_ / "admin" / "mainbook.bin");
    Place("data", "mainbook.bin");
    char path[PATH_SIZE];
    for (const char* name : {"Belvane.ini", "random1.bin", "random2.bin", "tourbook.bin", "mainbook.bin"}) {
        FindEngineFile(name, path);
    }
    // path holds the last lookup, where two folders named mainbook.bin were passed over.
    EXPECT_EQ(path, (root_ / "data/mainbook.bin").string());
    const std::string admin = (root_ / "admin").string();
    const std::string data = (root_ / "data").string();
    // One line per lookup, in the order of the calls; a miss names all four folders in search
    // order.
    EXPECT_EQ(Report(), "found Belvane.ini at " + UserFolder() + "/Belvane.ini\n"
                        "found random1.bin at ./random1.bin\n"
                        "found random2.bin at " + admin + "/random2.bin\n"
                        "missed tourbook.bin in ., " + UserFolder() + ", " + admin + ", " + data + "\n"
                        "found mainbook.bin at " + data + "/mainbook.bin\n");
    // The first report used up the entries.
    EXPECT_EQ(Report(), "");
}

// HOME is home/ of the root throughout, so the last three cases show that an unset, empty or
// relative XDG_CONFIG_HOME falls back to .config below it.
TEST_F(FileLookup, UserFolderFollowsXdgConfigHomeElseTheHomeFolder) {
    const std::string absolute = (root_ / "config").string();
    struct Case {
        const char* why;
        const char* configHome;  // null: unset
        const char* userFolder;  // below the root
    } cases[] = {
        {"absolute", absolute.c_str(), "config/belvane"},
        {"unset", nullptr, "home/.config/belvane"},
        {"empty", "", "home/.config/belvane"},
        {"relative", "relative/folder", "home/.config/belvane"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment variable("XDG_CONFIG_HOME", c.configHome);
        fs::create_directories(root_ / c.userFolder);
        std::ofstream(root_ / c.userFolder / "tourbook.bin") << "x\n";
        char path[PATH_SIZE];
        EXPECT_EQ(FindEngineFile("tourbook.bin", path), 1) << c.why;
        EXPECT_EQ(path, (root_ / c.userFolder / "tourbook.bin").string()) << c.why;
        // Three cases share one folder, so the copy must go for each round to find only its own.
        fs::remove(root_ / c.userFolder / "tourbook.bin");
    }
}

// A plain file where a folder is needed stops that folder from being made, even for a user whom
// permissions would not stop. No folder can be made in /proc either.
TEST_F(FileLookup, LogGoesToTheWorkingFolderElseTheUserFolder) {
    struct Case {
        const char* why;
        const char* workingFolder;  // null: work/ of the root
        bool logsIsAFile;           // work/logs is a plain file, so no log folder can be made there
        bool userFolderUsable;
        const char* expected;       // "work", "user" or null for no log at all
    } cases[] = {
        {"writable working folder", nullptr, false, true, "work"},
        {"no log folder possible in the working folder", nullptr, true, true, "user"},
        {"read-only working folder", "/proc", false, true, "user"},
        {"neither folder usable", nullptr, true, false, nullptr},
    };
    for (const Case& c : cases) {
        fs::remove_all(root_ / "work" / "logs");
        // Removes the user's folder with its parent, so a log that lands there shows that
        // CreateLogFile makes the missing folders itself.
        fs::remove_all(root_ / "config");
        if (c.logsIsAFile) std::ofstream(root_ / "work" / "logs") << "x\n";
        if (!c.userFolderUsable) std::ofstream(root_ / "config") << "a file, not a folder\n";
        if (c.workingFolder != nullptr) fs::current_path(c.workingFolder);
        FILE* file = CreateLogFile("Belvane-1.log");
        // Back before the next case, which takes work/ as given when its workingFolder is null.
        fs::current_path(root_ / "work");
        std::string report = Report();
        // Closed before the checks, since a failing ASSERT leaves the function at once.
        if (file != nullptr) std::fclose(file);
        if (c.expected == nullptr) {
            EXPECT_EQ(file, nullptr) << c.why;
            EXPECT_EQ(report, "") << c.why;
            continue;
        }
        ASSERT_NE(file, nullptr) << c.why;
        // For the working folder this is ./logs/Belvane-1.log.
        EXPECT_EQ(report, "log at " + FoundPath(c.expected, "logs/Belvane-1.log") + "\n") << c.why;
        EXPECT_TRUE(fs::is_regular_file(Folder(c.expected) / "logs/Belvane-1.log")) << c.why;
    }
}

}  // namespace
