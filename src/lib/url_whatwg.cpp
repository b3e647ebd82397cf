#include "lib/url_whatwg.hpp"

#include <arpa/inet.h>

#include <array>
#include <cstdlib>
#include <limits>
#include <vector>

#include <fmt/format.h>
#include <idn2.h>

#include "lib/pourcent.hpp"

namespace url_whatwg {

namespace {

constexpr std::string_view relative_sans_base = "relative URL without a base";
constexpr std::string_view hote_vide = "empty host";
constexpr std::string_view port_invalide = "invalid port number";
constexpr std::string_view ipv4_invalide = "invalid IPv4 address";
constexpr std::string_view ipv6_invalide = "invalid IPv6 address";
constexpr std::string_view caractere_domaine = "invalid domain character";
constexpr std::string_view domaine_international = "invalid international domain name";

bool alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool chiffre(char c) { return c >= '0' && c <= '9'; }
char minuscule(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<std::uint16_t> port_par_defaut(std::string_view schema) {
    if (schema == "http" || schema == "ws") return 80;
    if (schema == "https" || schema == "wss") return 443;
    if (schema == "ftp") return 21;
    return std::nullopt;
}

bool special(std::string_view schema) {
    return schema == "http" || schema == "https" || schema == "ws" || schema == "wss" || schema == "ftp" ||
           schema == "file";
}

enum class Jeu { controle, fragment, requete, requete_speciale, chemin, info_utilisateur };

bool a_encoder(unsigned char c, Jeu jeu) {
    if (c < 0x20 || c > 0x7e) return true;
    if (jeu == Jeu::controle) return false;
    const bool fragment = c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    if (jeu == Jeu::fragment) return fragment;
    const bool requete = c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    if (jeu == Jeu::requete) return requete;
    if (jeu == Jeu::requete_speciale) return requete || c == '\'';
    const bool chemin = requete || c == '?' || c == '`' || c == '{' || c == '}' || c == '^';
    if (jeu == Jeu::chemin) return chemin;
    return chemin || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || c == '[' || c == '\\' || c == ']' ||
           c == '|';
}

std::string encoder(std::string_view texte, Jeu jeu) {
    std::string sortie;
    sortie.reserve(texte.size());
    for (const char c : texte) {
        const auto u = static_cast<unsigned char>(c);
        if (a_encoder(u, jeu)) sortie += fmt::format("%{:02X}", u);
        else sortie += c;
    }
    return sortie;
}

int valeur_hexa(char c) {
    if (chiffre(c)) return c - '0';
    c = minuscule(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// ---- IPv4 ----

std::optional<std::uint64_t> nombre_ipv4(std::string_view partie) {
    if (partie.empty()) return std::nullopt;
    int base = 10;
    if (partie.size() >= 2 && partie[0] == '0' && (partie[1] == 'x' || partie[1] == 'X')) {
        base = 16;
        partie.remove_prefix(2);
    } else if (partie.size() >= 2 && partie[0] == '0') {
        base = 8;
        partie.remove_prefix(1);
    }
    if (partie.empty()) return 0;
    std::uint64_t valeur = 0;
    for (const char c : partie) {
        int chiffre_lu = valeur_hexa(c);
        if (chiffre_lu < 0 || chiffre_lu >= base) return std::nullopt;
        valeur = valeur * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(chiffre_lu);
        if (valeur > (1ull << 40)) valeur = 1ull << 40;  // far beyond any valid part
    }
    return valeur;
}

std::vector<std::string_view> decouper(std::string_view texte, char separateur) {
    std::vector<std::string_view> parties;
    std::size_t debut = 0;
    for (;;) {
        const auto fin = texte.find(separateur, debut);
        parties.push_back(texte.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut));
        if (fin == std::string_view::npos) break;
        debut = fin + 1;
    }
    return parties;
}

bool finit_par_un_nombre(std::string_view domaine) {
    auto parties = decouper(domaine, '.');
    if (parties.back().empty()) {
        if (parties.size() == 1) return false;
        parties.pop_back();
    }
    const auto derniere = parties.back();
    if (!derniere.empty() && derniere.find_first_not_of("0123456789") == std::string_view::npos) return true;
    return nombre_ipv4(derniere).has_value() && derniere.size() >= 2 && derniere[0] == '0' &&
           (derniere[1] == 'x' || derniere[1] == 'X');
}

Resultat<std::string> analyser_ipv4(std::string_view domaine) {
    auto parties = decouper(domaine, '.');
    if (parties.back().empty() && parties.size() > 1) parties.pop_back();
    if (parties.size() > 4) return echec(std::string(ipv4_invalide));
    std::vector<std::uint64_t> nombres;
    for (const auto partie : parties) {
        auto n = nombre_ipv4(partie);
        if (!n) return echec(std::string(ipv4_invalide));
        nombres.push_back(*n);
    }
    for (std::size_t i = 0; i + 1 < nombres.size(); ++i) {
        if (nombres[i] > 255) return echec(std::string(ipv4_invalide));
    }
    const std::uint64_t limite = 1ull << (8 * (5 - nombres.size()));
    if (nombres.back() >= limite) return echec(std::string(ipv4_invalide));
    std::uint64_t adresse = nombres.back();
    for (std::size_t i = 0; i + 1 < nombres.size(); ++i) adresse += nombres[i] << (8 * (3 - i));
    return fmt::format("{}.{}.{}.{}", (adresse >> 24) & 255, (adresse >> 16) & 255, (adresse >> 8) & 255, adresse & 255);
}

// ---- IPv6 ----

Resultat<std::string> analyser_ipv6(std::string_view texte) {
    in6_addr adresse{};
    const std::string copie(texte);
    if (inet_pton(AF_INET6, copie.c_str(), &adresse) != 1) return echec(std::string(ipv6_invalide));
    std::array<unsigned, 8> morceaux{};
    for (int i = 0; i < 8; ++i) morceaux[i] = (adresse.s6_addr[2 * i] << 8) | adresse.s6_addr[2 * i + 1];
    // The longest run of two or more zero pieces is compressed.
    int debut_max = -1, longueur_max = 1;
    for (int i = 0; i < 8;) {
        if (morceaux[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && morceaux[j] == 0) ++j;
        if (j - i > longueur_max) {
            debut_max = i;
            longueur_max = j - i;
        }
        i = j;
    }
    std::string sortie = "[";
    for (int i = 0; i < 8; ++i) {
        if (i == debut_max) {
            sortie += i == 0 ? "::" : ":";
            i += longueur_max - 1;
            continue;
        }
        sortie += fmt::format("{:x}", morceaux[i]);
        if (i < 7) sortie += ':';
    }
    return sortie + "]";
}

// ---- Hosts ----

bool interdit_hote(unsigned char c) {
    return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == '/' || c == ':' || c == '<' ||
           c == '>' || c == '?' || c == '@' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '|';
}
bool interdit_domaine(unsigned char c) { return interdit_hote(c) || c <= 0x1f || c == '%' || c == 0x7f; }

Resultat<std::string> domaine_vers_ascii(const std::string& domaine) {
    bool ascii = true;
    for (const char c : domaine) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    std::string minuscules;
    for (const char c : domaine) minuscules += minuscule(c);
    const bool punycode = minuscules.starts_with("xn--") || minuscules.find(".xn--") != std::string::npos;
    if (ascii && !punycode) return minuscules;
    char* sortie = nullptr;
    const int code = idn2_to_ascii_8z(minuscules.c_str(), &sortie, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
    if (code != IDN2_OK || !sortie) {
        if (sortie) idn2_free(sortie);
        return echec(std::string(domaine_international));
    }
    std::string resultat(sortie);
    idn2_free(sortie);
    if (resultat.empty()) return echec(std::string(domaine_international));
    return resultat;
}

Resultat<std::string> analyser_hote(std::string_view entree, bool non_special) {
    if (!entree.empty() && entree.front() == '[') {
        if (entree.back() != ']') return echec(std::string(ipv6_invalide));
        return analyser_ipv6(entree.substr(1, entree.size() - 2));
    }
    if (non_special) {
        for (const char c : entree) {
            if (interdit_hote(static_cast<unsigned char>(c))) return echec(std::string(caractere_domaine));
        }
        return encoder(entree, Jeu::controle);
    }
    auto ascii = domaine_vers_ascii(pourcent::decoder(entree));
    if (!ascii) return ascii;
    for (const char c : *ascii) {
        if (interdit_domaine(static_cast<unsigned char>(c))) return echec(std::string(caractere_domaine));
    }
    if (finit_par_un_nombre(*ascii)) return analyser_ipv4(*ascii);
    return ascii;
}

// ---- Paths ----

bool segment_point(std::string_view s) {
    return s == "." || s == "%2e" || s == "%2E";
}
bool segment_double_point(std::string_view s) {
    std::string bas;
    for (const char c : s) bas += minuscule(c);
    return bas == ".." || bas == ".%2e" || bas == "%2e." || bas == "%2e%2e";
}

std::string analyser_chemin(std::string_view chemin, bool est_special) {
    std::vector<std::string> segments;
    std::size_t debut = 0;
    // The leading separator is not a segment.
    if (!chemin.empty() && (chemin[0] == '/' || (est_special && chemin[0] == '\\'))) debut = 1;
    for (;;) {
        std::size_t fin = debut;
        while (fin < chemin.size() && !(chemin[fin] == '/' || (est_special && chemin[fin] == '\\'))) ++fin;
        const auto segment = chemin.substr(debut, fin - debut);
        const bool dernier = fin >= chemin.size();
        if (segment_double_point(segment)) {
            if (!segments.empty()) segments.pop_back();
            if (dernier) segments.emplace_back();
        } else if (segment_point(segment)) {
            if (dernier) segments.emplace_back();
        } else {
            segments.push_back(encoder(segment, Jeu::chemin));
        }
        if (dernier) break;
        debut = fin + 1;
    }
    std::string sortie;
    for (const auto& s : segments) sortie += "/" + s;
    return sortie.empty() ? "/" : sortie;
}

std::string nettoyer(std::string_view entree) {
    std::size_t debut = 0, fin = entree.size();
    while (debut < fin && static_cast<unsigned char>(entree[debut]) <= 0x20) ++debut;
    while (fin > debut && static_cast<unsigned char>(entree[fin - 1]) <= 0x20) --fin;
    std::string sortie;
    for (std::size_t i = debut; i < fin; ++i) {
        if (entree[i] != '\t' && entree[i] != '\n' && entree[i] != '\r') sortie += entree[i];
    }
    return sortie;
}

}  // namespace

Resultat<UrlAnalysee> analyser_url(std::string_view brute) {
    if (brute.size() > std::numeric_limits<std::uint32_t>::max()) {
        return echec("URLs more than 4 GB are not supported");
    }
    const std::string entree = nettoyer(brute);
    std::string_view reste = entree;

    UrlAnalysee url;
    if (reste.empty() || !alpha(reste[0])) return echec(std::string(relative_sans_base));
    std::size_t i = 1;
    while (i < reste.size() && (alpha(reste[i]) || chiffre(reste[i]) || reste[i] == '+' || reste[i] == '-' ||
                                reste[i] == '.')) {
        ++i;
    }
    if (i >= reste.size() || reste[i] != ':') return echec(std::string(relative_sans_base));
    for (std::size_t k = 0; k < i; ++k) url.schema += minuscule(reste[k]);
    reste.remove_prefix(i + 1);
    const bool est_special = special(url.schema);

    // Fragment and query come off the end first.
    std::optional<std::string> fragment, requete;
    if (const auto diese = reste.find('#'); diese != std::string_view::npos) {
        fragment = encoder(reste.substr(diese + 1), Jeu::fragment);
        reste = reste.substr(0, diese);
    }
    if (const auto interrogation = reste.find('?'); interrogation != std::string_view::npos) {
        requete = encoder(reste.substr(interrogation + 1), est_special ? Jeu::requete_speciale : Jeu::requete);
        reste = reste.substr(0, interrogation);
    }

    auto barre = [&](char c) { return c == '/' || (est_special && c == '\\'); };
    std::string autorite_texte;
    std::string chemin;
    bool a_autorite = false;
    if (est_special && url.schema != "file") {
        while (!reste.empty() && barre(reste.front())) reste.remove_prefix(1);
        a_autorite = true;
    } else if (reste.size() >= 2 && barre(reste[0]) && barre(reste[1])) {
        reste.remove_prefix(2);
        a_autorite = true;
    }

    if (a_autorite) {
        std::size_t fin = 0;
        while (fin < reste.size() && !barre(reste[fin])) ++fin;
        std::string_view autorite = reste.substr(0, fin);
        reste.remove_prefix(fin);
        std::string utilisateur, secret;
        if (const auto arobase = autorite.rfind('@'); arobase != std::string_view::npos) {
            const auto info = autorite.substr(0, arobase);
            const auto deux_points = info.find(':');
            utilisateur = encoder(info.substr(0, deux_points), Jeu::info_utilisateur);
            if (deux_points != std::string_view::npos) secret = encoder(info.substr(deux_points + 1), Jeu::info_utilisateur);
            autorite.remove_prefix(arobase + 1);
        }
        std::string_view hote_texte = autorite;
        std::optional<std::string_view> port_texte;
        bool crochets = false;
        for (std::size_t k = 0; k < autorite.size(); ++k) {
            if (autorite[k] == '[') crochets = true;
            else if (autorite[k] == ']') crochets = false;
            else if (autorite[k] == ':' && !crochets) {
                hote_texte = autorite.substr(0, k);
                port_texte = autorite.substr(k + 1);
                break;
            }
        }
        if (hote_texte.empty()) {
            if (est_special && url.schema != "file") return echec(std::string(hote_vide));
            if (port_texte || !utilisateur.empty()) return echec(std::string(hote_vide));
            url.hote = "";
        } else {
            auto hote = analyser_hote(hote_texte, !est_special);
            if (!hote) return echec(std::move(hote.error()));
            if (url.schema == "file" && *hote == "localhost") hote->clear();
            url.hote = std::move(*hote);
        }
        if (port_texte && !port_texte->empty()) {
            if (port_texte->find_first_not_of("0123456789") != std::string_view::npos) {
                return echec(std::string(port_invalide));
            }
            std::uint64_t valeur = 0;
            for (const char c : *port_texte) {
                valeur = valeur * 10 + static_cast<std::uint64_t>(c - '0');
                if (valeur > 65535) return echec(std::string(port_invalide));
            }
            if (port_par_defaut(url.schema) != static_cast<std::uint16_t>(valeur)) {
                url.port = static_cast<std::uint16_t>(valeur);
            }
        }
        autorite_texte = "//";
        if (!utilisateur.empty() || !secret.empty()) {
            autorite_texte += utilisateur;
            if (!secret.empty()) autorite_texte += ":" + secret;
            autorite_texte += "@";
        }
        autorite_texte += *url.hote;
        if (url.port) autorite_texte += fmt::format(":{}", *url.port);
        if (est_special || !reste.empty()) chemin = analyser_chemin(reste, est_special);
    } else if (est_special) {
        // "file:" without "//": a path with an empty host.
        url.hote = "";
        autorite_texte = "//";
        chemin = analyser_chemin(reste, true);
    } else if (!reste.empty() && reste.front() == '/') {
        chemin = analyser_chemin(reste, false);
    } else {
        chemin = encoder(reste, Jeu::controle);  // an opaque path
    }

    url.href = url.schema + ":" + autorite_texte + chemin;
    if (requete) url.href += "?" + *requete;
    if (fragment) url.href += "#" + *fragment;
    return url;
}

}  // namespace url_whatwg
