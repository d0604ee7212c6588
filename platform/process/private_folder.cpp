#include "platform/process/private_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace rectifier::platform {

namespace {

std::string temporaryFolder() {
    const char* temporary = std::getenv("TMPDIR");
    return temporary != nullptr && *temporary == '/' ? temporary : "/tmp";
}

// The process number in a folder name "NAME-PID-XXXXXX", or 0 when it is not such a name.
pid_t ownerOf(std::string_view entry, std::string_view name) {
    if (!entry.starts_with(name) || entry.size() < name.size() + 9 || entry[name.size()] != '-') return 0;
    const std::string_view rest = entry.substr(name.size() + 1);
    pid_t pid = 0;
    const auto [end, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    const bool suffixFollows = failure == std::errc{} && rest.data() + rest.size() - end == 7 && *end == '-';
    return suffixFollows && pid > 0 ? pid : 0;
}

bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Whether `folder` is this user's and holds nothing but empty regular files named in `files`.
bool holdsOnlyEmpty(const std::string& folder, const std::vector<std::string>& files) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        return false;
    }
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) return false;
    bool only = true;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat file {};
        only = only && std::find(files.begin(), files.end(), name) != files.end() &&
               ::lstat((folder + "/" + name).c_str(), &file) == 0 && S_ISREG(file.st_mode) && file.st_size == 0;
    }
    ::closedir(entries);
    return only;
}

void removeEmptyFolder(const std::string& folder, const std::vector<std::string>& files) {
    for (const std::string& name : files) ::unlink((folder + "/" + name).c_str());
    ::rmdir(folder.c_str());
}

// Removes the folders NAME-PID-* in `parent` left by processes that are gone.
void removeStale(const std::string& parent, std::string_view name, const std::vector<std::string>& files) {
    DIR* entries = ::opendir(parent.c_str());
    if (entries == nullptr) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(entries)) {
        const pid_t owner = ownerOf(entry->d_name, name);
        if (owner != 0 && owner != ::getpid() && processGone(owner)) stale.push_back(parent + "/" + entry->d_name);
    }
    ::closedir(entries);
    for (const std::string& folder : stale) {
        if (holdsOnlyEmpty(folder, files)) removeEmptyFolder(folder, files);
    }
}

}  // namespace

PrivateFolder::PrivateFolder(std::string_view name, std::vector<std::string> emptyFiles)
    : emptyFiles_(std::move(emptyFiles)) {
    const std::string parent = temporaryFolder();
    removeStale(parent, name, emptyFiles_);
    std::string pattern = parent + "/" + std::string(name) + "-" + std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        failure_ = "no private folder in " + parent + ": " + std::strerror(errno);
        return;
    }
    path_ = pattern;
    for (const std::string& file : emptyFiles_) {
        const int empty = ::open((path_ + "/" + file).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0400);
        if (empty < 0) {
            failure_ = "no empty " + file + " in " + path_ + ": " + std::strerror(errno);
            remove();
            return;
        }
        ::close(empty);
    }
}

PrivateFolder::~PrivateFolder() { remove(); }

void PrivateFolder::remove() {
    if (path_.empty()) return;
    removeEmptyFolder(path_, emptyFiles_);
    path_.clear();
}

}  // namespace rectifier::platform
