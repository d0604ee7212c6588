#pragma once
// Whether a text is one well-formed XML document, as libxml2 reads it: no network,
// no messages. libxml2 leaves floating-point exception flags raised; a caller that
// computes a design afterwards resets them first.

#include <libxml/parser.h>

#include <string_view>

namespace rectifier::test_support {

inline bool isWellFormedXml(std::string_view text) {
    xmlDoc* document = xmlReadMemory(text.data(), static_cast<int>(text.size()), "document.xml", nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == nullptr) return false;
    xmlFreeDoc(document);
    return true;
}

}  // namespace rectifier::test_support
