// Files replaced whole: a failed write leaves the old file, a link is followed to
// its file, and outputs that name one file through different paths are told apart.

#include "platform/replaced_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/program_paths.hpp"
#include "testing/text_files.hpp"

namespace rectifier::platform {
namespace {

namespace fs = std::filesystem;

class ReplacedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test_support::scratchPath("replaced");
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return folder + "/" + name; }
    static void put(const std::string& at, const std::string& bytes) { std::ofstream(at, std::ios::binary) << bytes; }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    std::string folder;
};

TEST_F(ReplacedFileTest, NewAndOldFilesGetTheBytesAndTheOldKeepsItsPermissions) {
    EXPECT_EQ(replaceFile(path("new.cir"), "new"), "");
    EXPECT_EQ(test_support::fileBytes(path("new.cir")), "new");
    put(path("old.cir"), "a longer old text");
    ::chmod(path("old.cir").c_str(), 0640);
    EXPECT_EQ(replaceFile(path("old.cir"), "short"), "");
    EXPECT_EQ(test_support::fileBytes(path("old.cir")), "short");
    EXPECT_EQ(fs::status(path("old.cir")).permissions(), fs::perms(0640));
    EXPECT_EQ(entries(), 2U);  // no temporary file left
}

// The bytes beyond the file size limit fail with EFBIG (SIGXFSZ ignored, as the
// command line does): the old file stays whole and the temporary file goes.
TEST_F(ReplacedFileTest, AFailedWriteLeavesTheOldFileWhole) {
    put(path("plot.svg"), "old picture");
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const std::string failure = replaceFile(path("plot.svg"), "a new picture, longer than the limit");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(failure, "File too large");
    EXPECT_EQ(test_support::fileBytes(path("plot.svg")), "old picture");
    EXPECT_EQ(entries(), 1U);
}

TEST_F(ReplacedFileTest, ALinkIsFollowedAndADanglingOneRefused) {
    put(path("target.svg"), "old");
    fs::create_symlink("target.svg", path("link.svg"));
    EXPECT_EQ(replaceFile(path("link.svg"), "new"), "");
    EXPECT_TRUE(fs::is_symlink(path("link.svg")));
    EXPECT_EQ(test_support::fileBytes(path("target.svg")), "new");
    fs::create_symlink("missing.svg", path("dangling.svg"));
    EXPECT_EQ(replaceFile(path("dangling.svg"), "new"), "not writing through dangling symlink");
    EXPECT_FALSE(fs::exists(path("missing.svg")));
}

TEST_F(ReplacedFileTest, FoldersAndMissingFoldersAreRefusedAndDevicesWrittenInPlace) {
    EXPECT_EQ(replaceFile(folder, "x"), "Is a directory");
    EXPECT_EQ(replaceFile(path("no-folder/x.cir"), "x"), "No such file or directory");
    EXPECT_EQ(replaceFile("/dev/null", "x"), "");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(ReplacedFileTest, OneFileThroughDifferentPathsHasOneIdentity) {
    put(path("a.svg"), "");
    fs::create_symlink("a.svg", path("link.svg"));
    fs::create_directories(path("sub"));
    const auto a = replacedFileIdentity(path("a.svg"));
    ASSERT_TRUE(a);
    EXPECT_EQ(replacedFileIdentity(path("link.svg")), a);
    EXPECT_EQ(replacedFileIdentity(path("sub/../a.svg")), a);
    // A file not yet there: by its folder and name.
    EXPECT_EQ(replacedFileIdentity(path("new.svg")), replacedFileIdentity(path("sub/../new.svg")));
    EXPECT_NE(replacedFileIdentity(path("new.svg")), replacedFileIdentity(path("sub/new.svg")));
    EXPECT_NE(replacedFileIdentity(path("new.svg")), a);
    EXPECT_FALSE(replacedFileIdentity("/dev/null"));  // outputs may share a device
    const int fd = ::open(path("a.svg").c_str(), O_RDONLY);
    EXPECT_EQ(regularFileIdentity(fd), a);
    ::close(fd);
}

// What a run killed by SIGKILL left beside the file is removed when the file is next
// written; what may be another's (a live process's, another file's) stays.
TEST_F(ReplacedFileTest, TemporariesLeftByAKilledRunAreRemovedBesideTheirFile) {
    const pid_t gone = ::fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    const std::string alive = std::to_string(::getppid());
    for (const std::string& name :
         {".p.svg." + dead + "-1.tmp", ".p.svg." + dead + "-7.tmp", ".p.svg." + alive + "-1.tmp",
          ".q.svg." + dead + "-1.tmp", std::string(".p.svg.x-1.tmp")}) {
        put(path(name), "partly written");
    }
    StaleTemporaries stale;
    stale.removeBeside(path("p.svg"));
    EXPECT_FALSE(fs::exists(path(".p.svg." + dead + "-1.tmp")));
    EXPECT_FALSE(fs::exists(path(".p.svg." + dead + "-7.tmp")));
    EXPECT_TRUE(fs::exists(path(".p.svg." + alive + "-1.tmp")));
    EXPECT_TRUE(fs::exists(path(".q.svg." + dead + "-1.tmp")));
    EXPECT_TRUE(fs::exists(path(".p.svg.x-1.tmp")));
    stale.removeBeside(path("q.svg"));  // the folder read once serves its other files
    EXPECT_FALSE(fs::exists(path(".q.svg." + dead + "-1.tmp")));
}

}  // namespace
}  // namespace rectifier::platform
