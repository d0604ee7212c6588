#pragma once
// A private working folder for child processes, made afresh in the temporary folder
// and removed with its object; one that a killed program left behind is removed by
// the next that makes one of the same name.

#include <string>
#include <string_view>
#include <vector>

namespace rectifier::platform {

class PrivateFolder {
public:
    // Makes NAME-PID-XXXXXX in $TMPDIR (an absolute path), else /tmp, holding an empty
    // file of each of `emptyFiles`, and no other. Before that it removes each folder
    // NAME-PID-* there of this user whose process is gone and that holds nothing but
    // those empty files: what a program killed by SIGKILL left behind.
    PrivateFolder(std::string_view name, std::vector<std::string> emptyFiles);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& path() const { return path_; }        // empty when none could be made
    const std::string& failure() const { return failure_; }  // why not, then

private:
    void remove();

    std::vector<std::string> emptyFiles_;
    std::string path_;
    std::string failure_;
};

}  // namespace rectifier::platform
