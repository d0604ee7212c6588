#include "engine/output_files.hpp"

#include <unistd.h>

#include <utility>

#include "engine/design_exports.hpp"
#include "engine/request_error.hpp"
#include "platform/replaced_file.hpp"

namespace rectifier::engine {

namespace {

std::optional<std::string> keyOf(const std::optional<platform::FileIdentity>& identity) {
    if (!identity) return std::nullopt;
    return std::to_string(identity->device) + ":" + std::to_string(identity->inode) + "/" + identity->name;
}

// An output that has a file key, and how the user named it.
struct NamedOutput {
    std::optional<std::string> key;
    std::string name;
};

void requireApart(const NamedOutput& first, const NamedOutput& second) {
    if (first.key && first.key == second.key)
        throw RequestError(first.name + " and " + second.name + ": the same file");
}

}  // namespace

std::string DiskFiles::write(const std::string& path, const std::string& text) {
    const auto opened = opened_.find(path);
    if (opened == opened_.end()) {
        stale_.removeBeside(path);
        return platform::replaceFile(path, text);
    }
    const std::unique_ptr<platform::ReplacedFile> file = std::move(opened->second);
    opened_.erase(opened);
    file->write(text);
    return file->commit();
}

std::string DiskFiles::open(const std::string& path) {
    stale_.removeBeside(path);
    auto file = std::make_unique<platform::ReplacedFile>(path);
    std::string failure = file->failure();
    if (failure.empty()) opened_[path] = std::move(file);
    return failure;
}

std::optional<std::string> DiskFiles::fileKey(const std::string& path) {
    return keyOf(platform::replacedFileIdentity(path));
}

std::optional<std::string> DiskFiles::standardOutputKey() {
    return keyOf(platform::regularFileIdentity(STDOUT_FILENO));
}

std::optional<std::string> DiskFiles::standardErrorKey() { return keyOf(platform::regularFileIdentity(STDERR_FILENO)); }

std::string DiskFiles::specialKind(const std::string& path) { return platform::specialFileKind(path); }

void requireDistinctOutputs(const DesignRequest& sweep, OutputFiles& files) {
    // Standard output and standard error may share a file (2>&1): both append to it.
    const NamedOutput output{files.standardOutputKey(), "standard output"};
    const NamedOutput error{files.standardErrorKey(), "standard error"};
    NamedOutput plot{};
    if (!sweep.plotFile.empty()) {
        plot = {files.fileKey(sweep.plotFile), "--plot " + sweep.plotFile};
        requireApart(plot, output);
        requireApart(plot, error);
    }
    if (sweep.spiceFile.empty()) return;
    const std::size_t count = designCount(sweep);
    if (const std::string kind = files.specialKind(sweep.spiceFile); count > 1 && !kind.empty()) {
        throw RequestError("--spice " + sweep.spiceFile + ": a " + kind + "; the netlists of a sweep are files " +
                           "numbered after a file's name (FILE-1.cir, FILE-2.cir, ...)");
    }
    if (!plot.key && !output.key && !error.key) return;
    for (std::size_t number = 1; number <= count; ++number) {
        const std::string path = netlistPath(sweep.spiceFile, number, count);
        const NamedOutput netlist{files.fileKey(path), "--spice " + path};
        requireApart(plot, netlist);
        requireApart(netlist, output);
        requireApart(netlist, error);
    }
}

}  // namespace rectifier::engine
