#pragma once
// Where the files of a design run go (the plot, the netlists): each written whole,
// at the path the command line names.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/design_request.hpp"
#include "platform/replaced_file.hpp"

namespace rectifier::engine {

class OutputFiles {
public:
    virtual ~OutputFiles() = default;
    // Writes `text` as the whole file at `path`; returns why it could not (for the
    // user's error line), or nothing when it was written.
    virtual std::string write(const std::string& path, const std::string& text) = 0;
    // Makes ready the file at `path` that a later write of it fills, so that one that
    // cannot be written is told before anything is computed; returns why it cannot,
    // or nothing.
    virtual std::string open(const std::string& /*path*/) { return {}; }
    // What writing `path` would replace, as a key that every path of the same file
    // shares; nothing for a file that outputs may share (a device). By default the
    // path itself.
    virtual std::optional<std::string> fileKey(const std::string& path) { return path; }
    // The key of the file standard output writes, when it is such a file.
    virtual std::optional<std::string> standardOutputKey() { return std::nullopt; }
    // The same for standard error, whose lines a file replaced whole would lose.
    virtual std::optional<std::string> standardErrorKey() { return std::nullopt; }
    // What `path` names when it is not a file that numbered names can go beside
    // ("folder", "device", "FIFO", "socket"), or nothing.
    virtual std::string specialKind(const std::string& /*path*/) { return {}; }
};

// The files of the file system, each replaced whole: a failed write leaves the old
// file as it was, and the temporary files a killed run left beside it are removed. A symbolic link is followed to its
// file. A file opened and never written is left as it was.
class DiskFiles final : public OutputFiles {
public:
    std::string write(const std::string& path, const std::string& text) override;
    std::string open(const std::string& path) override;
    std::optional<std::string> fileKey(const std::string& path) override;
    std::optional<std::string> standardOutputKey() override;
    std::optional<std::string> standardErrorKey() override;
    std::string specialKind(const std::string& path) override;

private:
    std::map<std::string, std::unique_ptr<platform::ReplacedFile>> opened_;  // by path, until written
    platform::StaleTemporaries stale_;  // what killed runs left beside the files written
};

// Raises RequestError when two outputs of `sweep` (the plot, a netlist, standard
// output, standard error) would write the same file, through the same path or another,
// and when the netlists of a sweep of several designs are to be numbered beside a
// name that is not a file's (a folder, a device).
void requireDistinctOutputs(const DesignRequest& sweep, OutputFiles& files);

}  // namespace rectifier::engine
