#pragma once
// The HTML element and attribute names and the CSS properties with their known values that context
// completion offers, read from the generated data files of the program's vocabulary folder.
//
// files (UTF-8, one entry a line, '#' starts a comment line):
//   html-elements.txt    element names
//   html-attributes.txt  "element<TAB>attribute"; the element "*" holds the global attributes
//   css-properties.txt   "property<TAB>value value ..." (the values may be missing)

#include "completion/core/WebContext.h"

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace qf::completion {

class WebVocabulary {
public:
    // Reads the three files from `folder`. A missing or damaged file leaves its lists empty and adds a
    // line to `errors` naming the file and the fault; the rest still loads.
    static WebVocabulary load(const QString &folder, QStringList *errors = nullptr);

    // The sorted entries that fit `context` (attribute names: the element's own and the global ones).
    std::vector<std::string> candidates(const WebContext &context) const;

    bool isEmpty() const { return m_elements.empty() && m_properties.empty(); }

private:
    std::vector<std::string> m_elements;
    std::map<std::string, std::vector<std::string>> m_attributes;  // by lower-case element, "*" global
    std::vector<std::string> m_properties;
    std::map<std::string, std::vector<std::string>> m_values;  // by property
};

}  // namespace qf::completion
