#pragma once
// The fixed word list both completion providers offer, shared by every editor.

#include <cstddef>
#include <span>
#include <string_view>

namespace qf::completion {

inline constexpr std::size_t kVocabularySize = 106;

// Every entry in the order a provider offers it; doubled words appear twice, side by side.
std::span<const std::string_view, kVocabularySize> vocabulary();

}  // namespace qf::completion
