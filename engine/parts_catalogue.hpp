#pragma once
// The user's catalogue of parts (--catalogue FILE.csv) read whole before anything is
// computed: a file that cannot be read, is too large or has a malformed row is a
// refusal naming the file, and the row's line and column.

#include <memory>
#include <string>

#include "parts/catalogue.hpp"

namespace rectifier::engine {

// A catalogue is a list of parts to choose from, not a data set: larger is a mistake.
inline constexpr std::size_t maximumCatalogueBytes = 16 * 1024 * 1024;

// The parts of the catalogue at `path`; raises RequestError.
std::shared_ptr<const parts::Catalogue> readCatalogueFile(const std::string& path);

// The parts of a catalogue's `text`, its refusal naming it as `name`.
std::shared_ptr<const parts::Catalogue> readCatalogueText(const std::string& name, const std::string& text);

}  // namespace rectifier::engine
