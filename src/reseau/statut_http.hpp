#pragma once
// HTTP statuses as error texts show them: the three-digit code, a blank and the standard reason phrase.

#include <optional>
#include <string>
#include <string_view>

namespace reseau {

// The registry's phrase of a status ("Forbidden" for 403); nothing for a code without one.
std::optional<std::string_view> phrase_statut(long statut) noexcept;

// "403 Forbidden"; "499 <unknown status code>" for a code without a standard phrase.
std::string texte_statut(long statut);

}  // namespace reseau
