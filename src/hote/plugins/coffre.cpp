#include "hote/plugins/coffre.hpp"

#include <cstring>
#include <system_error>
#include <utility>

#include <sodium.h>

#include "lib/texte_erreur.hpp"
#include "plateforme/fichier_atomique.hpp"
#include "plateforme/mise_de_cote.hpp"

namespace coffre {
namespace {

static_assert(ParametresDerivation{}.operations == crypto_pwhash_OPSLIMIT_INTERACTIVE);
static_assert(std::size_t(ParametresDerivation{}.memoire_kio) * 1024 == crypto_pwhash_MEMLIMIT_INTERACTIVE);
static_assert(ParametresDerivation::minimaux().operations == crypto_pwhash_OPSLIMIT_MIN);
static_assert(std::size_t(ParametresDerivation::minimaux().memoire_kio) * 1024 == crypto_pwhash_MEMLIMIT_MIN);
static_assert(std::tuple_size_v<Sel> == crypto_pwhash_SALTBYTES);

namespace fs = std::filesystem;

constexpr std::string_view magie{"QIVCOFFRE\x01", 10};
constexpr std::size_t taille_entete = magie.size() + 8;
constexpr std::size_t taille_nonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t taille_tag = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::uint32_t memoire_max_kio = 1024 * 1024;  // 1 GiB: a crafted header cannot ask for more
constexpr std::uint32_t operations_max = 16;

std::unexpected<std::string> illisible(std::string_view raison) {
    return echec("Coffre illisible (" + std::string(texte_mauvaise_cle) + ") : " + std::string(raison));
}

void ajouter_u32(OctetsSecrets& sortie, std::uint32_t valeur) {
    for (int i = 0; i < 4; ++i) sortie.push_back(static_cast<unsigned char>(valeur >> (8 * i)));
}

std::uint32_t lire_u32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void ajouter_bloc(OctetsSecrets& sortie, std::span<const unsigned char> octets) {
    ajouter_u32(sortie, static_cast<std::uint32_t>(octets.size()));
    sortie.insert(sortie.end(), octets.begin(), octets.end());
}

std::span<const unsigned char> octets_de(std::string_view texte) {
    return {reinterpret_cast<const unsigned char*>(texte.data()), texte.size()};
}

// Reads the length-prefixed plaintext back; every length is checked against what is left.
class Lecteur {
public:
    explicit Lecteur(std::span<const unsigned char> octets) : reste_(octets) {}
    bool u32(std::uint32_t& valeur) {
        if (reste_.size() < 4) return false;
        valeur = lire_u32(reste_.data());
        reste_ = reste_.subspan(4);
        return true;
    }
    bool bloc(std::span<const unsigned char>& bloc) {
        std::uint32_t taille = 0;
        if (!u32(taille) || reste_.size() < taille) return false;
        bloc = reste_.first(taille);
        reste_ = reste_.subspan(taille);
        return true;
    }
    bool fini() const { return reste_.empty(); }

private:
    std::span<const unsigned char> reste_;
};

std::string texte_de(std::span<const unsigned char> octets) {
    return {reinterpret_cast<const char*>(octets.data()), octets.size()};
}

// A salt file written by someone else (any content) still gives a stable salt: its hash.
Sel sel_depuis(std::string_view contenu) {
    Sel sel{};
    crypto_generichash(sel.data(), sel.size(), reinterpret_cast<const unsigned char*>(contenu.data()), contenu.size(),
                       nullptr, 0);
    return sel;
}

std::string sel_aleatoire() {
    Sel aleatoire{};
    randombytes_buf(aleatoire.data(), aleatoire.size());
    std::string hex(aleatoire.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), aleatoire.data(), aleatoire.size());
    hex.pop_back();
    return hex;
}

// The content of a salt file, created with `contenu` when absent (the first creator wins).
Resultat<std::string> creer_ou_lire_sel(const fs::path& fichier_sel, std::string_view contenu) {
    if (!fichier_sel.parent_path().empty()) {
        if (auto r = plateforme::creer_dossier_prive(fichier_sel.parent_path()); !r) {
            return echec("Fichier de sel " + fichier_sel.string() + " : " + r.error());
        }
    }
    auto lu = plateforme::creer_fichier_exclusif(fichier_sel, contenu);
    if (!lu) return echec("Fichier de sel " + fichier_sel.string() + " : " + lu.error());
    return lu;
}

// Nothing when the file does not exist.
Resultat<std::optional<std::string>> lire_sel_existant(const fs::path& fichier_sel) {
    std::error_code ec;
    if (!fs::exists(fichier_sel, ec) && !ec) return std::optional<std::string>();
    auto lu = plateforme::lire_fichier_borne(fichier_sel, 64 * 1024);
    if (!lu) return echec("Fichier de sel " + fichier_sel.string() + " : " + lu.error());
    return std::optional<std::string>(std::move(*lu));
}

}  // namespace

Resultat<Sel> lire_ou_creer_sel(const fs::path& fichier_sel) {
    if (sodium_init() < 0) return echec("libsodium indisponible");
    auto contenu = creer_ou_lire_sel(fichier_sel, sel_aleatoire());
    if (!contenu) return echec(contenu.error());
    return sel_depuis(*contenu);
}

Resultat<Sel> sel_du_coffre(const fs::path& fichier_coffre, const fs::path& ancien_sel) {
    if (sodium_init() < 0) return echec("libsodium indisponible");
    const fs::path fichier_sel = fichier_coffre.parent_path() / nom_fichier_sel;
    auto contenu = lire_sel_existant(fichier_sel);
    if (!contenu) return echec(contenu.error());
    if (!*contenu) {
        auto ancien = lire_sel_existant(ancien_sel);
        if (!ancien) return echec(ancien.error());
        std::string a_ecrire;
        if (*ancien) {
            a_ecrire = std::move(**ancien);
        } else {
            std::error_code ec;
            if (fs::exists(fs::symlink_status(fichier_coffre, ec))) return illisible(raison_sel_absent);
            a_ecrire = sel_aleatoire();
        }
        auto ecrit = creer_ou_lire_sel(fichier_sel, a_ecrire);
        if (!ecrit) return echec(ecrit.error());
        *contenu = std::move(*ecrit);
    }
    // Earlier versions look only there; a failure there costs this version nothing.
    (void)creer_ou_lire_sel(ancien_sel, **contenu);
    return sel_depuis(**contenu);
}

Resultat<CleCoffre> CleCoffre::deriver(std::string_view mot_de_passe, const Sel& sel, ParametresDerivation parametres) {
    if (sodium_init() < 0) return echec("libsodium indisponible");
    auto* octets = static_cast<unsigned char*>(plateforme::allouer_protege(crypto_aead_xchacha20poly1305_ietf_KEYBYTES));
    if (octets == nullptr) return echec("mémoire protégée indisponible");
    CleCoffre cle(octets);
    if (crypto_pwhash(octets, crypto_aead_xchacha20poly1305_ietf_KEYBYTES, mot_de_passe.data(), mot_de_passe.size(),
                      sel.data(), parametres.operations, std::size_t(parametres.memoire_kio) * 1024,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return echec("dérivation de la clé impossible (mémoire insuffisante)");
    }
    return cle;
}

CleCoffre::CleCoffre(CleCoffre&& autre) noexcept : octets_(std::exchange(autre.octets_, nullptr)) {}

CleCoffre& CleCoffre::operator=(CleCoffre&& autre) noexcept {
    if (this != &autre) {
        plateforme::liberer_protege(octets_);
        octets_ = std::exchange(autre.octets_, nullptr);
    }
    return *this;
}

CleCoffre::~CleCoffre() { plateforme::liberer_protege(octets_); }

Resultat<Coffre> Coffre::ouvrir(const fs::path& fichier, std::string_view mot_de_passe, const Sel& sel,
                                ParametresDerivation pour_un_nouveau) {
    std::error_code ec;
    const auto statut = fs::symlink_status(fichier, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return echec("Coffre " + fichier.string() + " : " + texte_erreur(ec));
    if (!fs::exists(statut)) {
        auto cle = CleCoffre::deriver(mot_de_passe, sel, pour_un_nouveau);
        if (!cle) return echec(cle.error());
        return Coffre(std::move(*cle), pour_un_nouveau);
    }

    auto lu = plateforme::lire_fichier_borne(fichier, taille_max_coffre);
    if (!lu) return echec("Coffre " + fichier.string() + " : " + lu.error());
    const auto octets = octets_de(*lu);
    if (octets.size() < taille_entete + taille_nonce + taille_tag) return illisible("fichier tronqué");
    if (std::memcmp(octets.data(), magie.data(), magie.size()) != 0) return illisible("ce n'est pas un coffre");
    const ParametresDerivation parametres{lire_u32(octets.data() + magie.size()),
                                          lire_u32(octets.data() + magie.size() + 4)};
    if (parametres.operations < crypto_pwhash_OPSLIMIT_MIN || parametres.operations > operations_max ||
        std::size_t(parametres.memoire_kio) * 1024 < crypto_pwhash_MEMLIMIT_MIN ||
        parametres.memoire_kio > memoire_max_kio) {
        return illisible("paramètres de dérivation invalides");
    }
    auto cle = CleCoffre::deriver(mot_de_passe, sel, parametres);
    if (!cle) return echec(cle.error());

    const auto nonce = octets.subspan(taille_entete, taille_nonce);
    const auto chiffre = octets.subspan(taille_entete + taille_nonce);
    OctetsSecrets clair(chiffre.size() - taille_tag);
    unsigned long long taille_clair = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(clair.data(), &taille_clair, nullptr, chiffre.data(), chiffre.size(),
                                                   octets.data(), taille_entete, nonce.data(), cle->octets()) != 0) {
        // A wrong password and an altered file are the same to the cipher.
        return illisible(raison_cle_ou_alteration);
    }
    clair.resize(taille_clair);

    Coffre coffre(std::move(*cle), parametres);
    Lecteur lecteur(clair);
    std::uint32_t nombre_clients = 0;
    if (!lecteur.u32(nombre_clients)) return illisible("contenu invalide");
    for (std::uint32_t i = 0; i < nombre_clients; ++i) {
        std::span<const unsigned char> nom;
        std::uint32_t nombre = 0;
        if (!lecteur.bloc(nom) || !lecteur.u32(nombre)) return illisible("contenu invalide");
        Client& client = coffre.client(texte_de(nom));
        for (std::uint32_t k = 0; k < nombre; ++k) {
            std::span<const unsigned char> cle_enregistrement, valeur;
            if (!lecteur.bloc(cle_enregistrement) || !lecteur.bloc(valeur)) return illisible("contenu invalide");
            client[texte_de(cle_enregistrement)] = OctetsSecrets(valeur.begin(), valeur.end());
        }
    }
    if (!lecteur.fini()) return illisible("contenu invalide");
    return coffre;
}

Resultat<void> Coffre::enregistrer(const fs::path& fichier) const {
    OctetsSecrets clair;
    ajouter_u32(clair, static_cast<std::uint32_t>(clients_.size()));
    for (const auto& [nom, client] : clients_) {
        ajouter_bloc(clair, octets_de(nom));
        ajouter_u32(clair, static_cast<std::uint32_t>(client.size()));
        for (const auto& [cle, valeur] : client) {
            ajouter_bloc(clair, octets_de(cle));
            ajouter_bloc(clair, valeur);
        }
    }

    std::string sortie(magie);
    sortie.resize(taille_entete + taille_nonce + clair.size() + taille_tag);
    auto* p = reinterpret_cast<unsigned char*>(sortie.data());
    for (int i = 0; i < 4; ++i) {
        p[magie.size() + i] = static_cast<unsigned char>(parametres_.operations >> (8 * i));
        p[magie.size() + 4 + i] = static_cast<unsigned char>(parametres_.memoire_kio >> (8 * i));
    }
    unsigned char* nonce = p + taille_entete;
    randombytes_buf(nonce, taille_nonce);
    unsigned long long taille_chiffre = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + taille_nonce, &taille_chiffre, clair.data(), clair.size(), p,
                                               taille_entete, nullptr, nonce, cle_.octets());
    if (!fichier.parent_path().empty()) {
        if (auto r = plateforme::creer_dossier_prive(fichier.parent_path()); !r) {
            return echec("Enregistrement du coffre " + fichier.string() + " : " + r.error());
        }
    }
    if (auto r = plateforme::ecrire_fichier_atomique(fichier, sortie, 0600); !r) {
        return echec("Enregistrement du coffre " + fichier.string() + " : " + r.error());
    }
    return {};
}

Client& Coffre::client(std::string_view nom) {
    auto it = clients_.find(nom);
    if (it == clients_.end()) it = clients_.emplace(std::string(nom), Client{}).first;
    return it->second;
}

const Client* Coffre::trouver_client(std::string_view nom) const {
    const auto it = clients_.find(nom);
    return it == clients_.end() ? nullptr : &it->second;
}

Client* Coffre::trouver_client(std::string_view nom) {
    const auto it = clients_.find(nom);
    return it == clients_.end() ? nullptr : &it->second;
}

Resultat<std::optional<OctetsSecrets>> lire_enregistrement(const fs::path& fichier, const fs::path& ancien_sel,
                                                           std::string_view mot_de_passe, std::string_view client,
                                                           std::string_view enregistrement) {
    std::error_code ec;
    if (!fs::exists(fichier, ec)) return std::optional<OctetsSecrets>{};
    auto sel = sel_du_coffre(fichier, ancien_sel);
    if (!sel) return echec(sel.error());
    auto coffre = Coffre::ouvrir(fichier, mot_de_passe, *sel);
    if (!coffre) return echec(coffre.error());
    const Client* trouve = coffre->trouver_client(client);
    if (trouve == nullptr) return std::optional<OctetsSecrets>{};
    const auto it = trouve->find(enregistrement);
    if (it == trouve->end()) return std::optional<OctetsSecrets>{};
    return std::optional<OctetsSecrets>(it->second);
}

}  // namespace coffre
