#include "ui/ErrorWording.h"

#include "analysis/ProjectStatus.h"
#include "platform/MareldoError.h"
#include "ui/LocalizedTexts.h"

#include <utility>

namespace ErrorWording {

QString shown(const QString& error)
{
    // Each starts an error when it is one: "not a VB6 project file Arq: PATH".
    const std::pair<QString, int> phrases[] = {
        {ProjectStatus::notAProjectText(), LocalizedTexts::NotAProjectFile},
        {MareldoError::fileNotFoundText(), LocalizedTexts::FileNotFoundAlone},
    };
    for (const auto& [english, id] : phrases) {
        if (error.startsWith(english) &&
            (error.size() == english.size() || error.at(english.size()) == QLatin1Char(' ')))
            return LocalizedTexts::text(id) + error.mid(english.size());
    }
    return error;
}

} // namespace ErrorWording
