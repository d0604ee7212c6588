#include "engine/parts_catalogue.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/printable_text.hpp"
#include "engine/request_error.hpp"

namespace rectifier::engine {

namespace {

[[noreturn]] void refuseFile(const std::string& path, const std::string& why) {
    throw RequestError(printableText("--catalogue " + path + ": " + why));
}

}  // namespace

std::shared_ptr<const parts::Catalogue> readCatalogueFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) refuseFile(path, std::string("cannot read: ") + std::strerror(errno));
    std::string text;
    char buffer[64 * 1024];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (text.size() > maximumCatalogueBytes) refuseFile(path, "larger than 16 MiB");
    }
    if (file.bad()) refuseFile(path, std::string("cannot read: ") + std::strerror(errno));
    return readCatalogueText(path, text);
}

std::shared_ptr<const parts::Catalogue> readCatalogueText(const std::string& name, const std::string& text) {
    if (text.size() > maximumCatalogueBytes) refuseFile(name, "larger than 16 MiB");
    try {
        return std::make_shared<const parts::Catalogue>(parts::readCatalogue(text));
    } catch (const parts::CatalogueError& error) {
        refuseFile(name, "line " + std::to_string(error.line()) + ", column " + std::to_string(error.column()) + ": " +
                             error.what());
    }
}

}  // namespace rectifier::engine
