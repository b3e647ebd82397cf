#pragma once
// Failures travel as values: a result or the French text the page shows or compares.

#include <expected>
#include <string>

template <class T>
using Resultat = std::expected<T, std::string>;

// `return echec("...")` reads better than spelling the unexpected type each time.
inline std::unexpected<std::string> echec(std::string texte) { return std::unexpected(std::move(texte)); }
