#pragma once
// The encrypted vault ("twitch.hold"): named clients holding named records of bytes, kept in one sealed
// snapshot file. The page reaches it through the host's vault plugin; the chat reads its tokens record
// directly. Format (all integers little-endian):
//   "QIVCOFFRE" 0x01 | opslimit u32 | memlimit KiB u32 | nonce (24) | XChaCha20-Poly1305 ciphertext
// The first 18 bytes are authenticated with the ciphertext. The plaintext lists the clients, each
// with its records, as length-prefixed (u32) names and bytes: no text parser ever sees a secret. The key is Argon2id over the password and the salt
// kept in "salt.txt" beside the vault (created once with random bytes). Keys and records live in wiped memory.
//
// Any failure to open an existing file (wrong password, a torn or altered file, its salt gone) answers a
// text that contains "BadFileKey" and the reason: the page then has the file moved aside (kept, never
// deleted) and starts a new vault instead of staying locked out.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/resultat.hpp"
#include "plateforme/memoire_protegee.hpp"

namespace coffre {

using plateforme::OctetsSecrets;
using Client = std::map<std::string, OctetsSecrets, std::less<>>;

inline constexpr std::string_view texte_mauvaise_cle = "BadFileKey";
// The reasons of a BadFileKey failure that the page tells apart.
inline constexpr std::string_view raison_sel_absent = "sel du coffre absent (salt.txt)";
inline constexpr std::string_view raison_cle_ou_alteration = "mot de passe incorrect ou fichier altéré";
inline constexpr std::uint64_t taille_max_coffre = 16ull << 20;
inline constexpr std::string_view nom_fichier_sel = "salt.txt";

// Argon2id's interactive cost (libsodium's OPSLIMIT and MEMLIMIT_INTERACTIVE; coffre.cpp checks them).
struct ParametresDerivation {
    std::uint32_t operations = 2;
    std::uint32_t memoire_kio = 64 * 1024;

    // The cheapest accepted values (tests).
    static constexpr ParametresDerivation minimaux() { return {1, 8}; }
};

using Sel = std::array<unsigned char, 16>;

// The salt of "salt.txt": created with random bytes (mode 0600) when absent, never replaced.
Resultat<Sel> lire_ou_creer_sel(const std::filesystem::path& fichier_sel);

// The salt of the vault `fichier_coffre`, kept beside it so that a cleaned-up state folder never takes it:
// read there; else read at `ancien_sel`, where earlier versions kept it, and copied beside the vault; else,
// for a vault that does not exist yet, created. Earlier versions read only `ancien_sel`: a copy is left
// there too. An existing vault whose salt is gone can never be opened again: a BadFileKey failure, and no
// salt is made for it.
Resultat<Sel> sel_du_coffre(const std::filesystem::path& fichier_coffre, const std::filesystem::path& ancien_sel);

// A 32-byte key in guarded memory, wiped on release.
class CleCoffre {
public:
    static Resultat<CleCoffre> deriver(std::string_view mot_de_passe, const Sel& sel, ParametresDerivation parametres);
    CleCoffre(CleCoffre&& autre) noexcept;
    CleCoffre& operator=(CleCoffre&& autre) noexcept;
    ~CleCoffre();
    const unsigned char* octets() const { return octets_; }

private:
    explicit CleCoffre(unsigned char* octets) : octets_(octets) {}
    unsigned char* octets_ = nullptr;
};

class Coffre {
public:
    // Opens the snapshot at `fichier`; a path where no file exists gives a new, empty vault.
    static Resultat<Coffre> ouvrir(const std::filesystem::path& fichier, std::string_view mot_de_passe,
                                   const Sel& sel, ParametresDerivation pour_un_nouveau = {});

    // Writes the snapshot atomically (temporary file, fsync, rename), mode 0600.
    Resultat<void> enregistrer(const std::filesystem::path& fichier) const;

    bool a_client(std::string_view nom) const { return clients_.contains(nom); }
    // Adds the client when absent (nothing when it exists already).
    Client& client(std::string_view nom);
    const Client* trouver_client(std::string_view nom) const;
    Client* trouver_client(std::string_view nom);

private:
    Coffre(CleCoffre cle, ParametresDerivation parametres) : cle_(std::move(cle)), parametres_(parametres) {}

    CleCoffre cle_;
    ParametresDerivation parametres_;
    std::map<std::string, Client, std::less<>> clients_;
};

// The bytes of one record of one client, for readers that only need that (the chat's tokens).
// Nothing when the file, the client or the record does not exist.
Resultat<std::optional<OctetsSecrets>> lire_enregistrement(const std::filesystem::path& fichier,
                                                           const std::filesystem::path& ancien_sel,
                                                           std::string_view mot_de_passe, std::string_view client,
                                                           std::string_view enregistrement);

}  // namespace coffre
