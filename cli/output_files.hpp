#pragma once
// Where the files of a design run go (the plot, the netlists): each written whole,
// at the path the command line names.

#include <string>

namespace rectifier::cli {

class OutputFiles {
public:
    virtual ~OutputFiles() = default;
    // Writes `text` as the whole file at `path`; returns why it could not (for the
    // user's error line), or nothing when it was written.
    virtual std::string write(const std::string& path, const std::string& text) = 0;
};

// The files of the file system.
class DiskFiles final : public OutputFiles {
public:
    std::string write(const std::string& path, const std::string& text) override;
};

}  // namespace rectifier::cli
