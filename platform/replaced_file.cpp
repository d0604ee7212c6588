#include "platform/replaced_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/blocking_io.hpp"

namespace rectifier::platform {

namespace {

struct SplitPath {
    std::string folder;  // "." for a bare name
    std::string name;    // empty for a path ending in '/'
};

SplitPath split(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The file a path names: itself, or the file a symbolic link leads to. Empty, with
// `why` set, for a dangling link or one that cannot be followed.
std::optional<std::string> followed(const std::string& path, std::string& why) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return std::string(resolved);
    why = errno == ENOENT ? "not writing through dangling symlink" : std::strerror(errno);
    return std::nullopt;
}

// A new file beside `target`, hidden and named after it, which only this process has
// created; -1 with errno set when the folder takes none.
int createBeside(const std::string& target, std::string& temporary) {
    const SplitPath parts = split(target);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A part of the name only, so that a name near the longest a folder takes fits.
        temporary = parts.folder + "/." + parts.name.substr(0, 200) + "." + std::to_string(::getpid()) + "-" +
                    std::to_string(++counter) + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

ReplacedFile::ReplacedFile(const std::string& path) { open(path); }

void ReplacedFile::open(const std::string& path) {
    std::string why;
    const std::optional<std::string> target = followed(path, why);
    if (!target) return fail(why);
    target_ = *target;
    if (split(target_).name.empty()) return fail(std::strerror(EISDIR));
    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return fail(std::strerror(EISDIR));
    if (exists && !S_ISREG(old.st_mode)) {
        fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) fail(std::strerror(errno));
        return;
    }
    fd_ = createBeside(target_, temporary_);
    if (fd_ < 0) {
        temporary_.clear();
        return fail(std::strerror(errno));
    }
    // The old file's permissions and owner go to the new one, as far as they may.
    if (exists) {
        ::fchmod(fd_, old.st_mode & 07777);
        const bool ownerKept = ::fchown(fd_, old.st_uid, old.st_gid) == 0;  // else this user's
        (void)ownerKept;
    }
}

ReplacedFile::~ReplacedFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void ReplacedFile::fail(const std::string& reason) {
    if (failure_.empty()) failure_ = reason;
}

void ReplacedFile::write(std::string_view bytes) {
    if (!failure_.empty()) return;
    if (const int error = writeAll(fd_, bytes); error != 0) fail(std::strerror(error));
}

const std::string& ReplacedFile::commit() {
    if (fd_ >= 0) {
        if (::close(fd_) != 0) fail(std::strerror(errno));
        fd_ = -1;
    }
    if (failure_.empty() && !temporary_.empty()) {
        if (::rename(temporary_.c_str(), target_.c_str()) == 0) {
            temporary_.clear();
        } else {
            fail(std::strerror(errno));
        }
    }
    return failure_;
}

std::string replaceFile(const std::string& path, std::string_view bytes) {
    ReplacedFile file(path);
    file.write(bytes);
    return file.commit();
}

std::optional<FileIdentity> replacedFileIdentity(const std::string& path) {
    std::string why;
    const std::optional<std::string> target = followed(path, why);
    if (!target) return std::nullopt;
    struct stat file {};
    if (::stat(target->c_str(), &file) == 0) {
        if (!S_ISREG(file.st_mode)) return std::nullopt;
        return FileIdentity{.device = file.st_dev, .inode = file.st_ino};
    }
    const SplitPath parts = split(*target);
    struct stat folder {};
    if (parts.name.empty() || ::stat(parts.folder.c_str(), &folder) != 0) return std::nullopt;
    return FileIdentity{.device = folder.st_dev, .inode = folder.st_ino, .name = parts.name};
}

std::optional<FileIdentity> regularFileIdentity(int fd) {
    struct stat file {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
    return FileIdentity{.device = file.st_dev, .inode = file.st_ino};
}

}  // namespace rectifier::platform
