#pragma once
// The vault password: a random secret kept in the user's Secret Service (libsecret), made on first use
// and read back afterwards. It is never written to a file or to the log (only the account name and the
// length are). The Secret Service is reached only from this module's own blocking thread, never from a
// runtime worker or the GTK thread; having a single thread also serialises the calls, so two first calls
// cannot store two different passwords.

#include <optional>
#include <string>
#include <string_view>

#include "lib/asio.hpp"
#include "lib/resultat.hpp"

namespace plateforme {

inline constexpr std::string_view SERVICE_COFFRE = "Tessaron";
inline constexpr std::string_view COMPTE_COFFRE = "xlqypk-ngnaf-npm";

// The stored password, or a new 44-character one stored first.
asio::awaitable<Resultat<std::string>> obtenir_ou_creer_cle_coffre(std::string_view service, std::string_view compte);

// The stored password; nothing when the entry does not exist (nothing is created). For readers of a vault
// that exists already: a new password could never open it.
asio::awaitable<Resultat<std::optional<std::string>>> lire_cle_coffre(std::string_view service, std::string_view compte);

// Removes the entry; an absent entry is a success.
asio::awaitable<Resultat<void>> supprimer_cle_coffre(std::string_view service, std::string_view compte);

// The blocking bodies that the two operations above run on the module's thread.
Resultat<std::string> obtenir_ou_creer_cle_coffre_bloquant(const std::string& service, const std::string& compte);
Resultat<std::optional<std::string>> lire_cle_coffre_bloquant(const std::string& service, const std::string& compte);
Resultat<void> supprimer_cle_coffre_bloquant(const std::string& service, const std::string& compte);

}  // namespace plateforme
