#pragma once
// Files that the command line writes (a picture, netlists), replaced whole: the new
// bytes go to a temporary file beside the old one, which takes its name only once
// every byte is written, so a failed write leaves the old file as it was. A symbolic
// link is followed to the file it names, as the shell's `>` and cp do, and a dangling
// one is refused, as cp refuses it; a file that is not a regular one (a FIFO, a device
// such as /dev/null) is written in place, since it cannot be replaced.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rectifier::platform {

class ReplacedFile {
public:
    // Opens the temporary file, or the file in place; failure() tells why it cannot.
    explicit ReplacedFile(const std::string& path);
    // Removes the temporary file unless it has taken the name.
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // Adds `bytes`; after a failure nothing more is written.
    void write(std::string_view bytes);
    // Gives the written bytes the file's name. Returns failure().
    const std::string& commit();
    // Why the file could not be written ("No such file or directory"), or empty.
    const std::string& failure() const { return failure_; }

private:
    void open(const std::string& path);
    void fail(const std::string& reason);

    std::string target_;     // the file that takes the bytes, links followed
    std::string temporary_;  // empty when the target is written in place
    int fd_ = -1;
    mode_t mode_ = 0;  // the old file's permissions, or those of a new one
    std::string failure_;
};

// Writes `bytes` as the whole of the file at `path`; returns why it could not, or
// nothing.
std::string replaceFile(const std::string& path, std::string_view bytes);

// The temporary files that a program killed while it replaced a file (by SIGKILL, which
// leaves it no time to remove them) left beside it: ".NAME.PID-N.tmp", this user's,
// whose process is gone. Each folder is read once.
class StaleTemporaries {
public:
    // Removes those left beside the file at `path` (a link followed to its file).
    void removeBeside(const std::string& path);

private:
    // By folder, the stale temporaries found there, each under its file's name.
    std::map<std::string, std::multimap<std::string, std::string>> byFolder_;
};

// What a path names, for telling outputs that would write the same file: the file
// itself (device and inode) when it exists, else its folder's and its name.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name{};  // of a file not yet there
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the regular file that writing `path` would replace or create;
// nothing for a file written in place (a device, a FIFO), which outputs may share,
// and for a path that cannot be written at all.
std::optional<FileIdentity> replacedFileIdentity(const std::string& path);

// What `path` names when it is there and not a regular file, links followed:
// "folder" (a name ending in '/' too), "device", "FIFO" or "socket"; empty for a
// regular file or one not yet there.
std::string specialFileKind(const std::string& path);

// The identity of the regular file open at `fd`, if it is one.
std::optional<FileIdentity> regularFileIdentity(int fd);

}  // namespace rectifier::platform
