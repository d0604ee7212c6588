#include "platform/replaced_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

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
    // A link to an open descriptor that has no path (/dev/stdout to a pipe) leads to a
    // file all the same, which is written in place.
    struct stat led {};
    if (errno == ENOENT && ::stat(path.c_str(), &led) == 0 && !S_ISREG(led.st_mode) && !S_ISDIR(led.st_mode)) {
        return path;
    }
    why = errno == ENOENT ? "not writing through dangling symlink" : std::strerror(errno);
    return std::nullopt;
}

// A part of the file's name only, so that a name near the longest a folder takes fits.
std::string temporaryStem(const std::string& name) { return name.substr(0, 200); }

// A new file beside `target`, hidden and named after it, which only this process has
// created; -1 with errno set when the folder takes none.
int createBeside(const std::string& target, std::string& temporary) {
    const SplitPath parts = split(target);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = parts.folder + "/." + temporaryStem(parts.name) + "." + std::to_string(::getpid()) + "-" +
                    std::to_string(++counter) + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The stem and the process of a temporary's name ".STEM.PID-N.tmp"; no stem when the
// name is not one.
struct TemporaryName {
    std::string stem;
    pid_t pid = 0;
};

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

TemporaryName temporaryNameOf(std::string_view entry) {
    if (!entry.starts_with('.') || !entry.ends_with(".tmp")) return {};
    const std::string_view inner = entry.substr(1, entry.size() - 5);
    const std::size_t dot = inner.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    const std::string_view number = inner.substr(dot + 1);
    const std::size_t dash = number.find('-');
    if (dash == std::string_view::npos || !allDigits(number.substr(0, dash)) || !allDigits(number.substr(dash + 1))) {
        return {};
    }
    const long pid = std::strtol(std::string(number.substr(0, dash)).c_str(), nullptr, 10);
    if (pid <= 0 || pid > INT_MAX) return {};
    return {std::string(inner.substr(0, dot)), static_cast<pid_t>(pid)};
}

// Whether the temporary at `path` is this user's regular file and its process is gone.
bool isStale(const std::string& path, pid_t pid) {
    struct stat file {};
    if (pid == ::getpid() || ::lstat(path.c_str(), &file) != 0) return false;
    return S_ISREG(file.st_mode) && file.st_uid == ::geteuid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

void StaleTemporaries::removeBeside(const std::string& path) {
    std::string why;
    const std::optional<std::string> target = followed(path, why);
    if (!target) return;
    const SplitPath parts = split(*target);
    auto found = byFolder_.find(parts.folder);
    if (found == byFolder_.end()) {
        found = byFolder_.emplace(parts.folder, std::multimap<std::string, std::string>{}).first;
        if (DIR* entries = ::opendir(parts.folder.c_str())) {
            while (const dirent* entry = ::readdir(entries)) {
                const TemporaryName name = temporaryNameOf(entry->d_name);
                const std::string file = parts.folder + "/" + entry->d_name;
                if (!name.stem.empty() && isStale(file, name.pid)) found->second.emplace(name.stem, file);
            }
            ::closedir(entries);
        }
    }
    const auto [first, last] = found->second.equal_range(temporaryStem(parts.name));
    for (auto stale = first; stale != last; ++stale) ::unlink(stale->second.c_str());
    found->second.erase(first, last);
}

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

std::string specialFileKind(const std::string& path) {
    if (path.ends_with('/')) return "folder";
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0 || S_ISREG(file.st_mode)) return {};
    if (S_ISDIR(file.st_mode)) return "folder";
    if (S_ISFIFO(file.st_mode)) return "FIFO";
    if (S_ISSOCK(file.st_mode)) return "socket";
    return "device";
}

std::optional<FileIdentity> regularFileIdentity(int fd) {
    struct stat file {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
    return FileIdentity{.device = file.st_dev, .inode = file.st_ino};
}

}  // namespace rectifier::platform
